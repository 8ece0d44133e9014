#pragma once

#include <functional>

#include <QImage>
#include <QRect>
#include <QString>

class QObject;

// A picture of a monitor from what the session offers for it. Some desktops answer late (a
// portal takes a quarter of a second, or never answers while it waits on the user), so the
// answer comes through a callback and every request is bounded.
class IScreenGrabber {
public:
    using Done = std::function<void(const QImage& picture)>;

    virtual ~IScreenGrabber() = default;

    // Asks for a picture of area (a monitor in global logical coordinates, as Qt's screen
    // geometry), in the monitor's device pixels. done is called exactly once, on this thread
    // and after grab() has returned: with the picture, or with a null image when none came in
    // time (refused, failed, timed out). Never once context is gone.
    virtual void grab(const QRect& area, QObject* context, Done done) = 0;
    // The same for every monitor in one picture, each at its own device pixels where its device
    // area lies in the bounding box of them all, black where none is. By default one monitor
    // after the other through grab(); null when any of them brought none.
    virtual void grabDesktop(QObject* context, Done done);
    // What the pictures come from, for the log and the about panel.
    virtual QString mechanism() const = 0;
};

// How long a request may take before it is answered with no picture.
constexpr int kScreenGrabTimeoutMs = 2000;

#pragma once

#include <functional>
#include <memory>

#include <QAbstractNativeEventFilter>

#include <QWidget>

#include "platform/null/cnulloverlaywindows.h"

class IOverlayWindows;
class QRegion;
class QTimerEvent;

// A small notice over everything else that fades out by itself after each show and is reused
// rather than closed. It takes no focus and no input, and the window manager does not manage
// it: a managed window, "stays on top" or not, goes below the full-screen window in front.
// Without a compositing manager X11 ignores window opacity: there the notice stays solid for
// the time of the fade and then goes.
class NoticeWindow : public QWidget {
    Q_OBJECT
public:
    explicit NoticeWindow(QWidget* parent = nullptr, Qt::WindowFlags extraFlags = {},
                          const IOverlayWindows& windows = CNullOverlayWindows::shared());

    // Centred on its monitor at full opacity, fading in 60 ms steps.
    void showWithTimer();
    // Placed like showWithTimer but at opacity 0: present, and invisible.
    void showWithTransperent();

    // The monitor the notice shows on from now on (logical pixels); an empty area goes back to
    // the one the placement chooses at each show.
    void showOn(const QRect& monitor) { m_monitor = monitor; }
    // Where notices without a monitor of their own show: the placement's choice at each show
    // (the monitor of the slide show, say), the monitor under the pointer without one.
    using Placement = std::function<QRect()>;
    static void setPlacement(Placement placement);
    QRect monitor() const;

    double fadeOpacity() const { return opacity; }
    bool fadeRunning() const { return fadeTimerId != -1; }
    bool delayPending() const { return delayTimerId != -1; }

    // Where a notice of the given size goes: the middle of the screen, origin included.
    static QRect centredOn(const QRect& screen, QSize size);
    // The window's shape: a rectangle of that size with its corners rounded off.
    static QRegion roundedShape(QSize size, int radius);
    // Whether window opacity shows on this display: not on X11 without a compositing manager.
    bool opacityShows() const;
    // What the display server of the notice offers, when it was made before that was known.
    void setOverlayWindows(const IOverlayWindows& windows);
    // The fill of a notice: dark, so the white text reads, and light enough that the black pen
    // colour stands out on it.
    static QColor solidFill();

    // Our notices must never be in a picture of the screen: every notice and the banner are
    // hidden, and the display shows what was beneath them, when this returns. Called before
    // each grab.
    static void hideAllBeforeGrab(const IOverlayWindows& windows);

protected:
    void timerEvent(QTimerEvent* event) override;

    // Shows with showWithTimer 500 ms from now.
    void delayShow();
    // Stops the fade and makes the notice invisible at once; a pending delayed show stays.
    void hideWindow();
    // Full opacity, then a fade in steps of the given interval.
    void startFade(int intervalMs);
    void stopFade();
    void applyOpacity(double value);

    int fadeTimerId = -1;
    int delayTimerId = -1;
    double opacity = 1.0;
    // Of the window's shape.
    int cornerRadius = 8;
    const IOverlayWindows* overlayWindows;

private:
    void shapeToSize();

    QRect m_monitor;
    std::unique_ptr<QAbstractNativeEventFilter> m_keepAbove;
};

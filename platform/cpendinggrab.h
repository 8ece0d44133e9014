#pragma once

#include <memory>

#include <QPointer>

#include "platform/iscreengrabber.h"

// One request for a picture: answers its caller exactly once, with the picture or, at the
// deadline, with none, and never into a context that is gone. Late answers find it finished
// and go nowhere.
class CPendingGrab {
public:
    // A request whose deadline is armed now.
    static std::shared_ptr<CPendingGrab> start(QObject* context, IScreenGrabber::Done done,
                                               int timeoutMs);

    CPendingGrab(QObject* context, IScreenGrabber::Done done);
    CPendingGrab(const CPendingGrab&) = delete;
    CPendingGrab& operator=(const CPendingGrab&) = delete;

    // The first call answers; later ones do nothing.
    void finish(const QImage& picture);
    // The same, from the event loop: for answers known before grab() returns.
    static void finishLater(const std::shared_ptr<CPendingGrab>& pending, const QImage& picture);
    bool isFinished() const { return m_finished; }

private:
    QPointer<QObject> m_context;
    bool m_hadContext = false;
    IScreenGrabber::Done m_done;
    bool m_finished = false;
};

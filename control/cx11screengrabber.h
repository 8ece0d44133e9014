#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include "control/iscreengrabber.h"

typedef struct _XDisplay Display;

// Pictures of the X screen through shared memory: the server writes the pixels straight into a
// segment that becomes the picture, with no copy through the socket. Where the extension is
// missing (a remote display, a server without it) or fails, the plain grab of the platform.
// The answer is known before grab() returns and is delivered from the event loop.
class CX11ScreenGrabber : public IScreenGrabber {
public:
    // display: the connection to grab through; null takes the application's own, and none at
    // all (not on X) leaves only the plain grab.
    explicit CX11ScreenGrabber(Display* display = nullptr);

    void grab(const QRect& area, QObject* context, Done done) override;
    QString mechanism() const override;

    // The picture of area (global logical coordinates) in device pixels, now; null when the
    // screen could not be read.
    QImage grabNow(const QRect& area);
    // The same through shared memory only; null where that does not work.
    QImage grabShared(const QRect& devicePixels);
    // The same through the platform's plain grab only.
    static QImage grabPlain(const QRect& area);

private:
    Display* m_display = nullptr;
    bool m_sharedWorks = true;
};

#pragma once

#include <atomic>

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QRect>
#include <QString>
#include <QThread>
#include <QTimer>

#include "platform/iscreengrabber.h"

typedef struct _XDisplay Display;

// Pictures of the X screen through shared memory: the server writes the pixels straight into a
// segment that becomes the picture, with no copy through the socket. Where the extension is
// missing (a remote display, a server without it) or fails, the plain grab of the platform.
// grab() takes the picture on a thread and connection of its own, so that the caller builds
// what shows the picture while the server writes it.
class CX11ScreenGrabber : public IScreenGrabber {
public:
    // display: the connection whose server to grab; null takes the application's own, and none
    // at all (not on X) leaves only the plain grab.
    explicit CX11ScreenGrabber(Display* display = nullptr);
    ~CX11ScreenGrabber() override;

    void grab(const QRect& area, QObject* context, Done done) override;
    // One picture of the root's part that the monitors show.
    void grabDesktop(QObject* context, Done done) override;
    QString mechanism() const override;

    // The picture of area (global logical coordinates) in device pixels, now; null when the
    // screen could not be read.
    QImage grabNow(const QRect& area);
    // The same through shared memory only, on this thread's connection; null where that does
    // not work.
    QImage grabShared(const QRect& devicePixels);
    // The same through the platform's plain grab only.
    static QImage grabPlain(const QRect& area);

    // The picture thread and its connection go once no picture was asked for that long.
    static constexpr int kThreadIdleMs = 30000;
    void setThreadIdleMs(int ms) { m_idle.setInterval(ms); }
    bool threadRunning() const { return m_thread.isRunning(); }

private:
    // The picture of that part of the root (device pixels).
    void grabDevice(const QRect& devicePixels, QObject* context, Done done);
    static QImage grabPlainDevice(const QRect& devicePixels);
    static QImage grabShared(Display* display, const QRect& devicePixels);
    void stopThread();

    Display* m_display = nullptr;
    QByteArray m_displayName;
    std::atomic<bool> m_sharedWorks{true};
    // Lives in m_thread; the grabs there use m_threadDisplay, opened by the first of them.
    QThread m_thread;
    QObject* m_worker = nullptr;
    Display* m_threadDisplay = nullptr;
    // Lives here: the answers come back through it, and die with it.
    QObject m_receiver;
    QTimer m_idle;
};

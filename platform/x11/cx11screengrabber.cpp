#include "platform/x11/cx11screengrabber.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QX11Info>

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/cpendinggrab.h"
#include "platform/x11/cx11shmsegments.h"
#include "overlays/screengeometry.h"

// Last: Xlib's macros break Qt headers included after it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

namespace {

// The picture's pixels go back to be reused by the next picture.
void giveBackSegment(void* info) {
    auto* segment = static_cast<CX11ShmSegments::Segment*>(info);
    CX11ShmSegments::give(*segment);
    delete segment;
}

// Set while a shared grab runs: the server refuses a segment it cannot reach (a remote
// display), and Xlib's own handler would end the program for it.
bool sharedFailed = false;

int noteSharedError(Display*, XErrorEvent*) {
    sharedFailed = true;
    return 0;
}

// The grab threads' connections learn of their failures (a segment the server cannot reach)
// from the failed replies; Xlib's default handler would end the program for the errors that
// come with them. Errors of every other connection go where they went before.
std::mutex quietLock;
std::vector<Display*> quietDisplays;
XErrorHandler handlerBefore = nullptr;

int passOnOthersErrors(Display* display, XErrorEvent* event) {
    {
        const std::lock_guard<std::mutex> lock(quietLock);
        if (std::find(quietDisplays.begin(), quietDisplays.end(), display) != quietDisplays.end())
            return 0;
    }
    return handlerBefore ? handlerBefore(display, event) : 0;
}

void setQuiet(Display* display, bool quiet) {
    const std::lock_guard<std::mutex> lock(quietLock);
    if (quiet)
        quietDisplays.push_back(display);
    else
        quietDisplays.erase(std::remove(quietDisplays.begin(), quietDisplays.end(), display),
                            quietDisplays.end());
}

} // namespace

CX11ScreenGrabber::CX11ScreenGrabber(Display* display)
    : m_display(display) {
    if (!m_display && QX11Info::isPlatformX11())
        m_display = QX11Info::display();
    if (!m_display || !XShmQueryExtension(m_display)) {
        m_sharedWorks = false;
        return;
    }
    m_displayName = DisplayString(m_display);
    static std::once_flag installed;
    std::call_once(installed, [] { handlerBefore = XSetErrorHandler(passOnOthersErrors); });
    m_thread.setObjectName(QStringLiteral("screen grab"));
    m_worker = new QObject;
    m_worker->moveToThread(&m_thread);
    // An idle program keeps no thread, nor a connection, waiting for a picture that may never
    // be asked for again.
    m_idle.setSingleShot(true);
    m_idle.setInterval(kThreadIdleMs);
    QObject::connect(&m_idle, &QTimer::timeout, &m_receiver, [this] { stopThread(); });
}

CX11ScreenGrabber::~CX11ScreenGrabber() {
    stopThread();
    delete m_worker;
}

void CX11ScreenGrabber::stopThread() {
    m_thread.quit();
    m_thread.wait();
    if (m_threadDisplay) {
        XCloseDisplay(m_threadDisplay);
        setQuiet(m_threadDisplay, false);
        m_threadDisplay = nullptr;
    }
}

QString CX11ScreenGrabber::mechanism() const {
    return m_sharedWorks ? QStringLiteral("x11-shm") : QStringLiteral("x11");
}

void CX11ScreenGrabber::grab(const QRect& area, QObject* context, Done done) {
    grabDevice(logicalToDevice(monitorLayout(), area), context, std::move(done));
}

void CX11ScreenGrabber::grabDesktop(QObject* context, Done done) {
    // The root holds every monitor where the server shows it, at each one's own pixels.
    grabDevice(desktopDeviceArea(monitorLayout()), context, std::move(done));
}

void CX11ScreenGrabber::grabDevice(const QRect& device, QObject* context, Done done) {
    auto pending = CPendingGrab::start(context, std::move(done), kScreenGrabTimeoutMs);
    if (!m_sharedWorks) {
        CPendingGrab::finishLater(pending, grabPlainDevice(device));
        return;
    }
    // Started at the first picture: an idle program keeps no thread waiting for one.
    m_idle.stop();
    if (!m_thread.isRunning())
        m_thread.start();
    // What this connection has asked for (windows hidden before the grab) is done before the
    // other connection reads the screen.
    XSync(m_display, False);
    QMetaObject::invokeMethod(
        m_worker,
        [this, pending, device] {
            if (!m_threadDisplay) {
                m_threadDisplay = XOpenDisplay(m_displayName.constData());
                if (m_threadDisplay)
                    setQuiet(m_threadDisplay, true);
            }
            const QImage picture = m_threadDisplay ? grabShared(m_threadDisplay, device) : QImage();
            QMetaObject::invokeMethod(
                &m_receiver,
                [this, pending, device, picture] {
                    m_idle.start();
                    if (pending->isFinished())
                        return;
                    if (!picture.isNull()) {
                        pending->finish(picture);
                        return;
                    }
                    // Once it has failed it fails for good (no segment, a remote server): no
                    // second try.
                    m_sharedWorks = false;
                    pending->finish(grabPlainDevice(device));
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

QImage CX11ScreenGrabber::grabNow(const QRect& area) {
    if (m_sharedWorks) {
        QImage picture = grabShared(logicalToDevice(monitorLayout(), area));
        if (!picture.isNull())
            return picture;
        m_sharedWorks = false;
    }
    return grabPlain(area);
}

// On the application's own connection, whose errors must not reach its default handler: the
// error trap is set around the grab alone.
QImage CX11ScreenGrabber::grabShared(const QRect& device) {
    if (!m_display)
        return QImage();
    XSync(m_display, False);
    sharedFailed = false;
    const XErrorHandler before = XSetErrorHandler(noteSharedError);
    QImage picture = grabShared(m_display, device);
    XSync(m_display, False);
    XSetErrorHandler(before);
    return sharedFailed ? QImage() : picture;
}

QImage CX11ScreenGrabber::grabShared(Display* display, const QRect& device) {
    if (device.isEmpty())
        return QImage();
    const int screen = DefaultScreen(display);
    Visual* visual = DefaultVisual(display, screen);
    const int depth = DefaultDepth(display, screen);
    if (depth != 24 && depth != 32)
        return QImage();
    XShmSegmentInfo segment{};
    XImage* image = XShmCreateImage(display, visual, depth, ZPixmap, nullptr, &segment,
                                    device.width(), device.height());
    if (!image)
        return QImage();
    const int hostOrder = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? LSBFirst : MSBFirst;
    if (image->bits_per_pixel != 32 || image->byte_order != hostOrder ||
        visual->red_mask != 0xff0000 || visual->green_mask != 0xff00 || visual->blue_mask != 0xff) {
        XDestroyImage(image);
        return QImage();
    }
    const size_t bytes = size_t(image->bytes_per_line) * size_t(image->height);
    const CX11ShmSegments::Segment pixels = CX11ShmSegments::take(bytes);
    if (pixels.id < 0) {
        XDestroyImage(image);
        return QImage();
    }
    void* memory = pixels.memory;
    segment.shmid = pixels.id;
    segment.shmaddr = image->data = static_cast<char*>(memory);
    segment.readOnly = False;
    bool read = false;
    if (XShmAttach(display, &segment)) {
        read = XShmGetImage(display, RootWindow(display, screen), image, device.x(), device.y(),
                            AllPlanes);
        XShmDetach(display, &segment);
        XSync(display, False);
    }
    const int stride = image->bytes_per_line;
    // The pixels stay in the segment; the picture detaches it when it goes.
    image->data = nullptr;
    XDestroyImage(image);
    if (!read) {
        CX11ShmSegments::give(pixels);
        return QImage();
    }
    // The server leaves the fourth byte of each pixel undefined; the picture's format says
    // opaque there, and conversions copy it as alpha.
    for (int y = 0; y < device.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(static_cast<uchar*>(memory) + size_t(y) * stride);
        for (int x = 0; x < device.width(); ++x)
            line[x] |= 0xff000000u;
    }
    return QImage(static_cast<uchar*>(memory), device.width(), device.height(), stride,
                  QImage::Format_RGB32, giveBackSegment, new CX11ShmSegments::Segment(pixels));
}

QImage CX11ScreenGrabber::grabPlain(const QRect& area) {
    return grabPlainDevice(logicalToDevice(monitorLayout(), area));
}

QImage CX11ScreenGrabber::grabPlainDevice(const QRect& device) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || device.isEmpty())
        return QImage();
    QImage picture = screen->grabWindow(0).toImage();
    if (picture.isNull())
        return picture;
    picture.setDevicePixelRatio(1);
    if (picture.size() == device.size())
        return picture;
    // The platform grabs the whole X root for window 0, all monitors: the area's part, where the
    // root has it.
    if (!picture.rect().contains(device))
        return QImage();
    return picture.copy(device);
}

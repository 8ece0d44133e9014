#include "support/fakeshow.h"

#include "support/xkeys.h"
#include "support/xproperties.h"

#include <QDeadlineTimer>
#include <QTest>

#include <chrono>
#include <vector>

#include <poll.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

constexpr unsigned kModifiers = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;
constexpr int kDrawingMs = 30;

} // namespace

FakeShow::FakeShow(const QByteArray& instance, const QByteArray& className, unsigned long rgb,
                   Key start, Key end, Style style)
    : m_instance(instance)
    , m_class(className)
    , m_rgb(rgb)
    , m_start(start)
    , m_end(end)
    , m_style(style) {}

FakeShow::~FakeShow() {
    if (m_thread.joinable()) {
        const char stop = 0;
        (void)!write(m_stop[1], &stop, 1);
        m_thread.join();
    }
    for (int fd : m_stop) {
        if (fd >= 0)
            close(fd);
    }
    if (m_display)
        XCloseDisplay(m_display);
    if (m_query)
        XCloseDisplay(m_query);
}

bool FakeShow::open(bool fullScreen) {
    m_display = XOpenDisplay(nullptr);
    m_query = XOpenDisplay(nullptr);
    if (!m_display || !m_query || pipe(m_stop) != 0)
        return false;
    const Window root = DefaultRootWindow(m_display);
    // No background: like a real program's, the window is drawn by its client when exposed,
    // so what covered it stays on the screen until then.
    XSetWindowAttributes attributes = {};
    attributes.background_pixmap = None;
    attributes.event_mask = KeyPressMask | ButtonPressMask | ExposureMask;
    const int screen = DefaultScreen(m_display);
    if (m_area.isEmpty())
        m_area = QRect(0, 0, DisplayWidth(m_display, screen), DisplayHeight(m_display, screen));
    m_window = XCreateWindow(m_display, root, m_area.x(), m_area.y(), unsigned(m_area.width()),
                             unsigned(m_area.height()), 0, CopyFromParent, InputOutput,
                             CopyFromParent, CWBackPixmap | CWEventMask, &attributes);
    // Placed where it was made, as a program asks for its window on a monitor.
    XSizeHints position = {};
    position.flags = USPosition | PPosition;
    position.x = m_area.x();
    position.y = m_area.y();
    XSetWMNormalHints(m_display, m_window, &position);
    QByteArray instance = m_instance, className = m_class;
    XClassHint hint = {instance.data(), className.data()};
    XSetClassHint(m_display, m_window, &hint);
    XWMHints wmHints = {};
    wmHints.flags = InputHint;
    wmHints.input = True;
    XSetWMHints(m_display, m_window, &wmHints);
    if (m_style == Style::OwnWindow) {
        XSetWindowAttributes own = attributes;
        own.override_redirect = True;
        own.event_mask = ExposureMask;
        m_showWindow =
            XCreateWindow(m_display, root, m_area.x(), m_area.y(), unsigned(m_area.width()),
                          unsigned(m_area.height()), 0, CopyFromParent, InputOutput, CopyFromParent,
                          CWBackPixmap | CWEventMask | CWOverrideRedirect, &own);
    }
    if (fullScreen && m_style == Style::OwnWindow) {
        XMapRaised(m_display, m_showWindow);
    } else if (fullScreen) {
        const long state = long(XInternAtom(m_display, "_NET_WM_STATE_FULLSCREEN", False));
        XChangeProperty(m_display, m_window, XInternAtom(m_display, "_NET_WM_STATE", False),
                        XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&state), 1);
    }
    XMapWindow(m_display, m_window);
    XSync(m_display, False);
    m_thread = std::thread([this] { run(); });
    return true;
}

void FakeShow::run() {
    GC gc = XCreateGC(m_display, m_window, 0, nullptr);
    XSetForeground(m_display, gc, m_rgb);
    std::vector<XRectangle> exposed;
    for (;;) {
        while (XPending(m_display)) {
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type == KeyPress) {
                const unsigned state = event.xkey.state & kModifiers;
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_received << QStringLiteral("key %1 %2").arg(event.xkey.keycode).arg(state);
                }
                const bool isStart =
                    m_start.keycode == event.xkey.keycode && m_start.state == state;
                const bool isEnd = m_end.keycode == event.xkey.keycode && m_end.state == state;
                // One key for both switches the show on and off.
                if (isStart && isEnd)
                    switchShow(m_display, !showing(m_display));
                else if (isStart || isEnd)
                    switchShow(m_display, isStart);
            } else if (event.type == ButtonPress) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_received << QStringLiteral("press %1").arg(event.xbutton.button);
            } else if (event.type == Expose && event.xexpose.window == m_showWindow) {
                XFillRectangle(m_display, m_showWindow, gc, event.xexpose.x, event.xexpose.y,
                               unsigned(event.xexpose.width), unsigned(event.xexpose.height));
            } else if (event.type == Expose) {
                exposed.push_back({short(event.xexpose.x), short(event.xexpose.y),
                                   static_cast<unsigned short>(event.xexpose.width),
                                   static_cast<unsigned short>(event.xexpose.height)});
            }
        }
        if (!exposed.empty()) {
            // A presentation program takes its time to draw a slide again.
            std::this_thread::sleep_for(std::chrono::milliseconds(kDrawingMs));
            XFillRectangles(m_display, m_window, gc, exposed.data(), int(exposed.size()));
            XFlush(m_display);
            exposed.clear();
            continue;
        }
        pollfd fds[2] = {{ConnectionNumber(m_display), POLLIN, 0}, {m_stop[0], POLLIN, 0}};
        poll(fds, 2, -1);
        if (fds[1].revents)
            break;
    }
    XFreeGC(m_display, gc);
}

void FakeShow::requestFullScreen(Display* d, unsigned long window, bool on) {
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(d, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = on ? 1 : 0;
    event.xclient.data.l[1] = long(XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False));
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XFlush(d);
}

bool FakeShow::fullScreenOn(Display* d, unsigned long window) {
    const Atom wanted = XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False);
    for (long atom : XProperties::items(d, window, "_NET_WM_STATE", XA_ATOM)) {
        if (Atom(atom) == wanted)
            return true;
    }
    return false;
}

void FakeShow::switchShow(Display* d, bool on) {
    if (m_style == Style::FullScreenState) {
        requestFullScreen(d, m_window, on);
        return;
    }
    if (on)
        XMapRaised(d, m_showWindow);
    else
        XUnmapWindow(d, m_showWindow);
    XFlush(d);
}

bool FakeShow::showing(Display* d) {
    if (m_style == Style::FullScreenState)
        return fullScreenOn(d, m_window);
    XWindowAttributes a = {};
    return XGetWindowAttributes(d, m_showWindow, &a) && a.map_state == IsViewable;
}

bool FakeShow::fullScreen() {
    if (m_style == Style::OwnWindow)
        return showing(m_query);
    if (!fullScreenOn(m_query, m_window))
        return false;
    // The state alone is not enough: a window manager may take the state as asked and still
    // give the window another size, and a show then covers only part of the screen.
    Window root = None, child = None;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(m_query, m_window, &root, &x, &y, &width, &height, &border, &depth) ||
        !XTranslateCoordinates(m_query, m_window, root, 0, 0, &x, &y, &child))
        return false;
    return QRect(x, y, int(width), int(height)) == m_area;
}

bool FakeShow::active() {
    const auto active =
        XProperties::items(m_query, DefaultRootWindow(m_query), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    return !active.empty() && Window(active.front()) == m_window;
}

void FakeShow::setFullScreen(bool on) {
    switchShow(m_query, on);
    XSync(m_query, False);
}

void FakeShow::activate() {
    // From a pager, so that the window manager does not take it for focus stealing.
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = m_window;
    event.xclient.message_type = XInternAtom(m_query, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;
    XSendEvent(m_query, DefaultRootWindow(m_query), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(m_query, False);
}

bool FakeShow::bringToFront(int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!active()) {
        if (deadline.hasExpired())
            return false;
        activate();
        QTest::qWait(50);
    }
    return true;
}

QStringList FakeShow::received() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
}

QStringList FakeShow::unasked() {
    QStringList left;
    const unsigned chordState = ShiftMask | ControlMask | Mod1Mask;
    for (const QString& event : received()) {
        const QStringList parts = event.split(' ');
        if (parts.first() == "key") {
            const unsigned code = parts.at(1).toUInt();
            const unsigned state = parts.at(2).toUInt();
            if (code == XKeys::kCtrl || code == XKeys::kShift || code == XKeys::kAlt ||
                state == chordState)
                continue;
        }
        left << event;
    }
    return left;
}

void FakeShow::clearReceived() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_received.clear();
}

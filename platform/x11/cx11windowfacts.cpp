#include "platform/x11/cx11windowfacts.h"

#include <algorithm>
#include <vector>

// Qt's headers before X's, whose macros (None, Bool) they would trip over.
#include "overlays/screengeometry.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/x11/xclientwindows.h"

namespace {

// The 32-bit items of a window property, empty when it is not set or the window is gone.
std::vector<long> windowProperty(Display* d, Window window, Atom property, Atom type) {
    Atom actualType = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    if (XGetWindowProperty(d, window, property, 0, 1024, False, type, &actualType, &format, &items,
                           &after, &data) == Success &&
        data && format == 32) {
        // Xlib hands 32-bit items out as longs.
        const auto* longs = reinterpret_cast<const long*>(data);
        values.assign(longs, longs + items);
    }
    if (data)
        XFree(data);
    return values;
}

std::vector<long> rootProperty(Display* d, Atom property, Atom type) {
    return windowProperty(d, DefaultRootWindow(d), property, type);
}

// The monitor the window's own program covers with a window out of the window manager's hands,
// empty when none: some presentation programs show a slide show so (Impress does), while the
// window the manager calls active stays the editor under it.
QRect ownWindowOverAMonitor(Display* d, Window window) {
    const QVector<QRect> monitors = screensInDevicePixels();
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count))
        return QRect();
    QRect covered;
    for (unsigned i = 0; i < count && covered.isEmpty(); ++i) {
        if (!XClientWindows::sameClient(d, children[i], window))
            continue;
        XWindowAttributes a = {};
        if (!XGetWindowAttributes(d, children[i], &a) || !a.override_redirect ||
            a.map_state != IsViewable)
            continue;
        const QRect area(a.x, a.y, a.width, a.height);
        for (const QRect& monitor : monitors) {
            if (area.contains(monitor)) {
                covered = monitor;
                break;
            }
        }
    }
    if (children)
        XFree(children);
    return covered;
}

// Where the window is, in root coordinates; empty when it is gone.
QRect rootArea(Display* d, Window window) {
    XWindowAttributes a = {};
    Window child = None;
    int x = 0, y = 0;
    if (!XGetWindowAttributes(d, window, &a) ||
        !XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &x, &y, &child))
        return QRect();
    return QRect(x, y, a.width, a.height);
}

// Requests about another client's window, which may be gone by the time the server reads
// them: the error that follows is expected, and must not reach a handler that ends us.
class ErrorTrap {
public:
    explicit ErrorTrap(Display* d)
        : m_display(d) {
        XSync(d, False);
        m_previous = XSetErrorHandler(&ErrorTrap::ignore);
    }
    ~ErrorTrap() {
        XSync(m_display, False);
        XSetErrorHandler(m_previous);
    }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

private:
    static int ignore(Display*, XErrorEvent*) { return 0; }

    Display* m_display;
    int (*m_previous)(Display*, XErrorEvent*) = nullptr;
};

} // namespace

CX11WindowFacts::~CX11WindowFacts() {
    if (m_display && m_clockWindow)
        XDestroyWindow(m_display, m_clockWindow);
    if (m_display)
        XCloseDisplay(m_display);
}

Display* CX11WindowFacts::display() {
    if (!m_display && !m_openFailed) {
        m_display = XOpenDisplay(nullptr);
        m_openFailed = m_display == nullptr;
    }
    return m_display;
}

bool CX11WindowFacts::supports(const char* atomName) {
    Display* d = display();
    if (!d)
        return false;
    const Atom wanted = XInternAtom(d, atomName, False);
    const std::vector<long> supported =
        rootProperty(d, XInternAtom(d, "_NET_SUPPORTED", False), XA_ATOM);
    return std::find(supported.begin(), supported.end(), static_cast<long>(wanted)) !=
           supported.end();
}

void CX11WindowFacts::showDesktop() {
    Display* d = display();
    if (!d || !supports("_NET_SHOWING_DESKTOP"))
        return;
    const Atom showing = XInternAtom(d, "_NET_SHOWING_DESKTOP", False);
    const std::vector<long> current = rootProperty(d, showing, XA_CARDINAL);
    const bool shown = !current.empty() && current.front() != 0;

    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = DefaultRootWindow(d);
    event.xclient.message_type = showing;
    event.xclient.format = 32;
    event.xclient.data.l[0] = shown ? 0 : 1;
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XSync(d, False);
}

unsigned long CX11WindowFacts::activeWindow() {
    Display* d = display();
    if (!d)
        return 0;
    if (supports("_NET_ACTIVE_WINDOW")) {
        const std::vector<long> active =
            rootProperty(d, XInternAtom(d, "_NET_ACTIVE_WINDOW", False), XA_WINDOW);
        const Window window = active.empty() ? None : static_cast<Window>(active.front());
        if (window == None)
            return 0;
        // A window that has gone from the screen is no longer in front, whatever the property
        // still says: a compositor may leave it naming a hidden X window while a native one
        // has the keyboard.
        ErrorTrap trap(d);
        XWindowAttributes a = {};
        if (!XGetWindowAttributes(d, window, &a) || a.map_state != IsViewable)
            return 0;
        return window;
    }
    // Without a window manager that says, the focus is what a client set last.
    Window focus = None;
    int revertTo = 0;
    XGetInputFocus(d, &focus, &revertTo);
    return focus == None || focus == PointerRoot ? 0 : focus;
}

CX11WindowFacts::FullScreen CX11WindowFacts::fullScreen(unsigned long window) {
    Display* d = display();
    if (!d || !supports("_NET_WM_STATE_FULLSCREEN"))
        return FullScreen::Unknown;
    if (window == 0)
        return FullScreen::No;
    const long full = static_cast<long>(XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False));
    ErrorTrap trap(d);
    const std::vector<long> state =
        windowProperty(d, window, XInternAtom(d, "_NET_WM_STATE", False), XA_ATOM);
    // Windows of other clients come and go while the tree is read.
    const bool shows = std::find(state.begin(), state.end(), full) != state.end() ||
                       !ownWindowOverAMonitor(d, window).isEmpty();
    return shows ? FullScreen::Yes : FullScreen::No;
}

QRect CX11WindowFacts::slideShowArea(unsigned long window) {
    Display* d = display();
    if (!d || window == 0)
        return QRect();
    ErrorTrap trap(d);
    const long full = static_cast<long>(XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False));
    const Atom state = XInternAtom(d, "_NET_WM_STATE", False);
    const auto fullScreenState = [&](Window w) {
        const std::vector<long> states = windowProperty(d, w, state, XA_ATOM);
        return std::find(states.begin(), states.end(), full) != states.end();
    };
    // With a second monitor a presentation program shows its presenter console full screen
    // too, on the presenter's monitor, and that one has the keyboard: the show is the other
    // window of the program over a whole monitor, where there is one.
    const QRect own = ownWindowOverAMonitor(d, window);
    if (!own.isEmpty())
        return own;
    const std::vector<long> clients =
        rootProperty(d, XInternAtom(d, "_NET_CLIENT_LIST", False), XA_WINDOW);
    for (long client : clients) {
        const Window w = static_cast<Window>(client);
        if (w != window && XClientWindows::sameClient(d, w, window) && fullScreenState(w)) {
            const QRect area = rootArea(d, w);
            if (!area.isEmpty())
                return area;
        }
    }
    return fullScreenState(window) ? rootArea(d, window) : QRect();
}

std::vector<std::string> CX11WindowFacts::programNames(unsigned long window) {
    Display* d = display();
    std::vector<std::string> names;
    if (!d || window == 0)
        return names;
    ErrorTrap trap(d);
    XClassHint hint = {};
    if (XGetClassHint(d, window, &hint)) {
        for (const char* name : {hint.res_name, hint.res_class}) {
            if (name)
                names.emplace_back(name);
        }
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    return names;
}

unsigned long CX11WindowFacts::serverTime() {
    Display* d = display();
    if (!d)
        return CurrentTime;
    const Window root = DefaultRootWindow(d);
    if (!m_clockWindow) {
        XSetWindowAttributes attributes = {};
        attributes.event_mask = PropertyChangeMask;
        m_clockWindow = XCreateWindow(d, root, -1, -1, 1, 1, 0, CopyFromParent, InputOnly,
                                      CopyFromParent, CWEventMask, &attributes);
    }
    // Appending nothing changes nothing but still tells us the time of the change.
    const Atom clock = XInternAtom(d, "_TAVRIO_TIMESTAMP", False);
    XChangeProperty(d, m_clockWindow, clock, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent event;
    XWindowEvent(d, m_clockWindow, PropertyChangeMask, &event);
    return event.xproperty.time;
}

void CX11WindowFacts::activate(unsigned long window) {
    Display* d = display();
    if (!d || window == 0)
        return;
    const unsigned long now = serverTime();
    if (supports("_NET_ACTIVE_WINDOW")) {
        XEvent event = {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2; // from a pager: the user asked for it, so no focus stealing
        event.xclient.data.l[1] = static_cast<long>(now);
        event.xclient.data.l[2] = 0; // none of our windows is active
        XSendEvent(d, DefaultRootWindow(d), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XSync(d, False);
        return;
    }
    ErrorTrap trap(d);
    XSetInputFocus(d, window, RevertToParent, now);
}

#include "platform/x11/cxtestinjector.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Qt's headers before X's, whose macros (None, Bool) they would trip over.
#include "overlays/screengeometry.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput.h>
#include <X11/extensions/XTest.h>

#include "input/keycodemap.h"
#include "platform/x11/xclientwindows.h"

namespace {

bool isDown(const char keys[32], int keycode) {
    return keycode > 0 && keycode < 256 && (keys[keycode / 8] & (1 << (keycode % 8)));
}

enum class Devices { Physical, XTest };

// Whether a keyboard of the given kind holds the key. The core state mixes every device and
// our own fake releases; each slave device keeps its own. All XTest clients (remote desktops
// among them) share the server's one XTest keyboard.
bool heldBy(Display* d, int keycode, Devices kind) {
    int count = 0;
    XDeviceInfo* devices = XListInputDevices(d, &count);
    bool down = false;
    for (int i = 0; i < count && !down; ++i) {
        const XDeviceInfo& info = devices[i];
        const bool xtest = info.name && std::strstr(info.name, "XTEST");
        if (info.use != IsXExtensionKeyboard || xtest != (kind == Devices::XTest))
            continue;
        XDevice* device = XOpenDevice(d, info.id);
        if (!device)
            continue;
        if (XDeviceState* state = XQueryDeviceState(d, device)) {
            XInputClass* cls = state->data;
            for (int c = 0; c < state->num_classes; ++c) {
                if (cls->c_class == KeyClass) {
                    const auto* keys = reinterpret_cast<XKeyState*>(cls);
                    down = down || isDown(keys->keys, keycode);
                }
                cls = reinterpret_cast<XInputClass*>(reinterpret_cast<char*>(cls) + cls->length);
            }
            XFreeDeviceState(state);
        }
        XCloseDevice(d, device);
    }
    if (devices)
        XFreeDeviceList(devices);
    return down;
}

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

// Whether the window's own program shows a window over a whole monitor out of the window
// manager's hands: some presentation programs show a slide show so (Impress does), while the
// window the manager calls active stays the editor under it.
bool showsOwnWindowOverAMonitor(Display* d, Window window) {
    const QVector<QRect> monitors = screensInDevicePixels();
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count))
        return false;
    bool shows = false;
    for (unsigned i = 0; i < count && !shows; ++i) {
        if (!XClientWindows::sameClient(d, children[i], window))
            continue;
        XWindowAttributes a = {};
        if (!XGetWindowAttributes(d, children[i], &a) || !a.override_redirect ||
            a.map_state != IsViewable)
            continue;
        const QRect area(a.x, a.y, a.width, a.height);
        shows = std::any_of(monitors.begin(), monitors.end(),
                            [&](const QRect& monitor) { return area.contains(monitor); });
    }
    if (children)
        XFree(children);
    return shows;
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

CXTestInjector::~CXTestInjector() {
    releaseAll();
    if (m_display && m_clockWindow)
        XDestroyWindow(m_display, m_clockWindow);
    if (m_display)
        XCloseDisplay(m_display);
}

Display* CXTestInjector::display() {
    if (!m_display && !m_openFailed) {
        m_display = XOpenDisplay(nullptr);
        int eventBase = 0, errorBase = 0, major = 0, minor = 0;
        if (m_display && !XTestQueryExtension(m_display, &eventBase, &errorBase, &major, &minor)) {
            XCloseDisplay(m_display);
            m_display = nullptr;
        }
        m_openFailed = m_display == nullptr;
    }
    return m_display;
}

void CXTestInjector::moveTo(int x, int y) {
    if (Display* d = display()) {
        XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
        XSync(d, False);
    }
}

void CXTestInjector::leftButton(bool down) {
    if (Display* d = display()) {
        XTestFakeButtonEvent(d, Button1, down ? True : False, CurrentTime);
        XSync(d, False);
        m_buttonDown = down;
    }
}

void CXTestInjector::leftClick() {
    if (Display* d = display()) {
        XTestFakeButtonEvent(d, Button1, True, CurrentTime);
        XTestFakeButtonEvent(d, Button1, False, CurrentTime);
        XSync(d, False);
        m_buttonDown = false;
    }
}

void CXTestInjector::fakeKey(int xKeycode, bool down) {
    Display* d = display();
    if (!d || xKeycode <= 0)
        return;
    XTestFakeKeyEvent(d, static_cast<unsigned>(xKeycode), down ? True : False, CurrentTime);
    if (down)
        m_heldKeys.insert(xKeycode);
    else
        m_heldKeys.erase(xKeycode);
}

void CXTestInjector::key(int macKeyCode, bool down) {
    fakeKey(KeyCodeMap::xFromMac(macKeyCode), down);
    if (m_display)
        XSync(m_display, False);
}

void CXTestInjector::tap(int macKeyCode) {
    const int code = KeyCodeMap::xFromMac(macKeyCode);
    Display* d = display();
    if (!d || code <= 0)
        return;
    // Both requests wait in Xlib's buffer and leave in one write: there is no moment at which
    // the server has the press and not the release.
    XTestFakeKeyEvent(d, static_cast<unsigned>(code), True, CurrentTime);
    XTestFakeKeyEvent(d, static_cast<unsigned>(code), False, CurrentTime);
    XSync(d, False);
}

void CXTestInjector::tapWithExactly(const std::vector<int>& modifierMacCodes, int macKeyCode) {
    Display* d = display();
    const int target = KeyCodeMap::xFromMac(macKeyCode);
    std::vector<int> wanted;
    for (int mac : modifierMacCodes)
        wanted.push_back(KeyCodeMap::xFromMac(mac));
    if (!d || target <= 0 || std::find(wanted.begin(), wanted.end(), 0) != wanted.end())
        return;
    const auto isWanted = [&](int code) {
        return std::find(wanted.begin(), wanted.end(), code) != wanted.end();
    };

    // The application must see the key with those modifiers alone, whatever is held: lift every
    // other held modifier key for the tap and put back afterwards the ones we lifted.
    struct Lifted {
        int code;
        bool viaXTest; // held through XTest, e.g. by a remote desktop
    };
    char keys[32] = {};
    XQueryKeymap(d, keys);
    std::vector<Lifted> lifted;
    if (XModifierKeymap* map = XGetModifierMapping(d)) {
        for (int i = 0; i < 8 * map->max_keypermod; ++i) {
            const int code = map->modifiermap[i];
            if (isDown(keys, code) && !isWanted(code)) {
                // Once each: one key can serve several modifiers.
                lifted.push_back({code, heldBy(d, code, Devices::XTest)});
                keys[code / 8] &= static_cast<char>(~(1 << (code % 8)));
            }
        }
        XFreeModifiermap(map);
    }
    for (const Lifted& l : lifted)
        XTestFakeKeyEvent(d, static_cast<unsigned>(l.code), False, CurrentTime);
    // The whole tap leaves in one write, so no key of ours can be left held. A modifier the
    // user already holds stays as it is.
    std::vector<int> pressed;
    for (int code : wanted) {
        if (!isDown(keys, code) &&
            std::find(pressed.begin(), pressed.end(), code) == pressed.end()) {
            XTestFakeKeyEvent(d, static_cast<unsigned>(code), True, CurrentTime);
            pressed.push_back(code);
        }
    }
    XTestFakeKeyEvent(d, static_cast<unsigned>(target), True, CurrentTime);
    XTestFakeKeyEvent(d, static_cast<unsigned>(target), False, CurrentTime);
    for (auto it = pressed.rbegin(); it != pressed.rend(); ++it)
        XTestFakeKeyEvent(d, static_cast<unsigned>(*it), False, CurrentTime);
    XFlush(d);

    // A key a real keyboard let go of meanwhile must not come back stuck, so those are checked
    // again. An XTest client cannot be asked: its keys stay held until it says otherwise, and
    // our own lift is all its device state shows now.
    for (const Lifted& l : lifted) {
        if (l.viaXTest || heldBy(d, l.code, Devices::Physical))
            XTestFakeKeyEvent(d, static_cast<unsigned>(l.code), True, CurrentTime);
    }
    XSync(d, False);
}

bool CXTestInjector::supports(const char* atomName) {
    Display* d = display();
    if (!d)
        return false;
    const Atom wanted = XInternAtom(d, atomName, False);
    const std::vector<long> supported =
        rootProperty(d, XInternAtom(d, "_NET_SUPPORTED", False), XA_ATOM);
    return std::find(supported.begin(), supported.end(), static_cast<long>(wanted)) !=
           supported.end();
}

void CXTestInjector::showDesktop() {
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

unsigned long CXTestInjector::activeWindow() {
    Display* d = display();
    if (!d)
        return 0;
    if (supports("_NET_ACTIVE_WINDOW")) {
        const std::vector<long> active =
            rootProperty(d, XInternAtom(d, "_NET_ACTIVE_WINDOW", False), XA_WINDOW);
        return active.empty() ? 0 : static_cast<unsigned long>(active.front());
    }
    // Without a window manager that says, the focus is what a client set last.
    Window focus = None;
    int revertTo = 0;
    XGetInputFocus(d, &focus, &revertTo);
    return focus == None || focus == PointerRoot ? 0 : focus;
}

CXTestInjector::FullScreen CXTestInjector::fullScreen(unsigned long window) {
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
                       showsOwnWindowOverAMonitor(d, window);
    return shows ? FullScreen::Yes : FullScreen::No;
}

std::vector<std::string> CXTestInjector::programNames(unsigned long window) {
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

unsigned long CXTestInjector::serverTime() {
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

void CXTestInjector::activate(unsigned long window) {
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

void CXTestInjector::releaseAll() {
    if (!m_display)
        return;
    const std::set<int> held = m_heldKeys;
    for (int code : held)
        fakeKey(code, false);
    if (m_buttonDown)
        XTestFakeButtonEvent(m_display, Button1, False, CurrentTime);
    m_buttonDown = false;
    XSync(m_display, False);
}

#include "platform/x11/cxtestinjector.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <X11/Xlib.h>
#include <X11/extensions/XInput.h>
#include <X11/extensions/XTest.h>

#include "input/keycodemap.h"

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

} // namespace

CXTestInjector::~CXTestInjector() {
    releaseAll();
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

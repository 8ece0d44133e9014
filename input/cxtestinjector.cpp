#include "input/cxtestinjector.h"

#include <cstring>
#include <vector>

#include <X11/Xlib.h>
#include <X11/extensions/XInput.h>
#include <X11/extensions/XTest.h>

#include "input/keycodemap.h"

namespace {

constexpr int kCommandMac = 55; // left Super stands for Command

bool isDown(const char keys[32], int keycode) {
    return keycode > 0 && keycode < 256 && (keys[keycode / 8] & (1 << (keycode % 8)));
}

// Whether a real keyboard still holds the key. Our own fake release changed the core state, but
// every physical slave device keeps its own; XTest's virtual devices are left out.
bool physicallyDown(Display* d, int keycode) {
    int count = 0;
    XDeviceInfo* devices = XListInputDevices(d, &count);
    bool down = false;
    for (int i = 0; i < count && !down; ++i) {
        const XDeviceInfo& info = devices[i];
        if (info.use != IsXExtensionKeyboard || (info.name && std::strstr(info.name, "XTEST")))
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

void CXTestInjector::tapWithExactlyCommand(int macKeyCode) {
    Display* d = display();
    const int target = KeyCodeMap::xFromMac(macKeyCode);
    const int command = KeyCodeMap::xFromMac(kCommandMac);
    if (!d || target <= 0)
        return;

    // The application must see the key with Command alone, whatever the user holds: lift every
    // held modifier key for the tap and put back afterwards the ones we lifted.
    char keys[32] = {};
    XQueryKeymap(d, keys);
    std::vector<int> lifted;
    if (XModifierKeymap* map = XGetModifierMapping(d)) {
        for (int i = 0; i < 8 * map->max_keypermod; ++i) {
            const int code = map->modifiermap[i];
            if (isDown(keys, code) && code != command) {
                // Once each: one key can serve several modifiers.
                lifted.push_back(code);
                keys[code / 8] &= static_cast<char>(~(1 << (code % 8)));
            }
        }
        XFreeModifiermap(map);
    }
    for (int code : lifted)
        XTestFakeKeyEvent(d, static_cast<unsigned>(code), False, CurrentTime);

    fakeKey(command, true);
    fakeKey(target, true);
    fakeKey(target, false);
    fakeKey(command, false);

    // Re-checked just before: a modifier the user let go of meanwhile must not come back stuck.
    for (int code : lifted) {
        if (physicallyDown(d, code))
            XTestFakeKeyEvent(d, static_cast<unsigned>(code), True, CurrentTime);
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

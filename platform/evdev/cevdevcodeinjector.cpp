#include "platform/evdev/cevdevcodeinjector.h"

#include <algorithm>
#include <vector>

#include <linux/input-event-codes.h>

#include "input/keycodemap.h"

namespace {

// X keycodes under the evdev rules are the Linux codes plus this.
constexpr int kXOffset = 8;

} // namespace

int CEvdevCodeInjector::linuxFromMac(int macKeyCode) {
    const int x = KeyCodeMap::xFromMac(macKeyCode);
    return x > kXOffset ? x - kXOffset : 0;
}

bool CEvdevCodeInjector::isModifier(int linuxCode) {
    switch (linuxCode) {
    case KEY_LEFTSHIFT:
    case KEY_RIGHTSHIFT:
    case KEY_LEFTCTRL:
    case KEY_RIGHTCTRL:
    case KEY_LEFTALT:
    case KEY_RIGHTALT:
    case KEY_LEFTMETA:
    case KEY_RIGHTMETA:
        return true;
    default:
        return false;
    }
}

void CEvdevCodeInjector::press(int code, bool down) {
    // A release of what is not held, or a second press, would be a lie to the compositor.
    if (down == (m_held.count(code) != 0))
        return;
    emitCode(code, down);
    if (down)
        m_held.insert(code);
    else
        m_held.erase(code);
}

void CEvdevCodeInjector::sendCode(int code, bool down) {
    if (code <= 0)
        return;
    press(code, down);
    endBatch();
}

void CEvdevCodeInjector::leftButton(bool down) {
    sendCode(BTN_LEFT, down);
}

void CEvdevCodeInjector::leftClick() {
    press(BTN_LEFT, false);
    press(BTN_LEFT, true);
    press(BTN_LEFT, false);
    endBatch();
}

void CEvdevCodeInjector::key(int macKeyCode, bool down) {
    sendCode(linuxFromMac(macKeyCode), down);
}

void CEvdevCodeInjector::tap(int macKeyCode) {
    const int code = linuxFromMac(macKeyCode);
    if (code <= 0)
        return;
    press(code, false);
    press(code, true);
    press(code, false);
    endBatch();
}

void CEvdevCodeInjector::tapWithExactly(const std::vector<int>& modifierMacCodes, int macKeyCode) {
    const int code = linuxFromMac(macKeyCode);
    std::vector<int> wanted;
    for (int mac : modifierMacCodes)
        wanted.push_back(linuxFromMac(mac));
    if (code <= 0 || std::find(wanted.begin(), wanted.end(), 0) != wanted.end())
        return;
    const auto isWanted = [&](int held) {
        return std::find(wanted.begin(), wanted.end(), held) != wanted.end();
    };
    std::vector<int> lifted;
    for (int held : m_held) {
        if (isModifier(held) && !isWanted(held))
            lifted.push_back(held);
    }
    for (int held : lifted)
        press(held, false);
    std::vector<int> pressed;
    for (int modifier : wanted) {
        if (m_held.count(modifier) == 0) {
            press(modifier, true);
            pressed.push_back(modifier);
        }
    }
    press(code, false);
    press(code, true);
    press(code, false);
    for (auto it = pressed.rbegin(); it != pressed.rend(); ++it)
        press(*it, false);
    for (int held : lifted)
        press(held, true);
    endBatch();
}

void CEvdevCodeInjector::releaseAll() {
    if (m_held.empty())
        return;
    const std::set<int> held = m_held;
    for (int code : held)
        press(code, false);
    endBatch();
}

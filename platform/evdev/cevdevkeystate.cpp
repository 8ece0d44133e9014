#include "platform/evdev/cevdevkeystate.h"

void CEvdevKeyState::resync(const Keys& now, std::vector<Change>* changes) {
    const Keys released = m_held & ~now;
    const Keys pressed = now & ~m_held;
    for (std::size_t code = 0; code < released.size(); ++code) {
        if (released.test(code))
            changes->push_back({int(code), 0});
    }
    for (std::size_t code = 0; code < pressed.size(); ++code) {
        if (pressed.test(code))
            changes->push_back({int(code), 1});
    }
    m_held = now;
}

bool CEvdevKeyState::feed(const input_event& event, std::vector<Change>* changes) {
    if (event.type == EV_SYN) {
        if (event.code == SYN_DROPPED) {
            m_dropping = true;
            return false;
        }
        if (event.code == SYN_REPORT && m_dropping) {
            m_dropping = false;
            return true;
        }
        return false;
    }
    if (m_dropping || event.type != EV_KEY || event.code >= KEY_CNT)
        return false;
    // Value 2 is the kernel's auto-repeat of a held key: one more press, as X reports it.
    const bool down = event.value != 0;
    m_held.set(event.code, down);
    changes->push_back({int(event.code), down ? 1 : 0});
    return false;
}

void CEvdevKeyState::releaseAll(std::vector<Change>* changes) {
    resync(Keys(), changes);
}

CEvdevKeyState::Keys CEvdevKeyState::fromBits(const unsigned char* bits, std::size_t bytes) {
    Keys keys;
    for (std::size_t code = 0; code < keys.size() && code / 8 < bytes; ++code)
        keys.set(code, (bits[code / 8] >> (code % 8)) & 1);
    return keys;
}

#pragma once

#include <linux/input.h>

// One evdev event with no time: the kernel stamps what uinput is sent, and nothing here reads
// the time of what a node gives.
inline input_event inputEvent(int type, int code, int value) {
    input_event e{};
    e.type = static_cast<__u16>(type);
    e.code = static_cast<__u16>(code);
    e.value = value;
    return e;
}

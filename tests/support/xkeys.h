#pragma once

#include <X11/Xlib.h>

// Keys pressed on an X display through XTest, as the tests driving the real program press them.
namespace XKeys {

// X keycodes of the left Control, Shift and Alt.
constexpr unsigned kCtrl = 37, kShift = 50, kAlt = 64;

// Control+Shift+Alt+key pressed and let go, modifiers first down and last up.
void chord(Display* display, unsigned key);
// One key pressed and let go, with no modifier.
void tap(Display* display, unsigned key);

} // namespace XKeys

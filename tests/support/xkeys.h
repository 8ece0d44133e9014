#pragma once

#include "input/penchords.h"

typedef struct _XDisplay Display;

// Keys pressed on an X display through XTest, as the tests driving the real program press them.
namespace XKeys {

// X keycodes of the left Control, Shift and Alt.
constexpr unsigned kCtrl = 37, kShift = 50, kAlt = 64;

// The X keycode of one of the pen's keys.
unsigned keycode(PenChords::Key key);
// The pen's chord of that press as the receiver sends it: Control, Shift, Alt and the letter
// pressed and let go, modifiers first down and last up.
void chord(Display* display, PenChords::Key press);
// Its keys pressed and held (Key 2 held), and let go again.
void hold(Display* display, PenChords::Key press);
void release(Display* display, PenChords::Key press);
// One key pressed and let go, with no modifier.
void tap(Display* display, unsigned key);

} // namespace XKeys

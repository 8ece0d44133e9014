#pragma once

// Where synthetic input goes. The presentation actions speak only this interface; the X11
// implementation turns it into XTest events, and tests put a recorder in its place.
class IInputInjector {
public:
    virtual ~IInputInjector() = default;

    // Moves the pointer to global screen coordinates.
    virtual void moveTo(int x, int y) = 0;
    // Presses or releases the left button where the pointer is.
    virtual void leftButton(bool down) = 0;
    // Presses or releases one key, given as a macOS virtual key code.
    virtual void key(int macKeyCode, bool down) = 0;
    // Taps one key (macOS code) with exactly Command held: other held modifiers are lifted
    // for the tap and restored afterwards.
    virtual void tapWithExactlyCommand(int macKeyCode) = 0;
};

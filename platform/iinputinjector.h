#pragma once

#include <vector>

// Where synthetic input goes: keys, the left button and the pointer, as programs receive them
// from real devices. Key codes are macOS virtual key codes, as the listeners report them. The
// presentation actions speak only this interface; tests put a recorder in its place.
class IInputInjector {
public:
    virtual ~IInputInjector() = default;

    // Moves the pointer to global screen coordinates.
    virtual void moveTo(int x, int y) = 0;
    // Presses or releases the left button where the pointer is.
    virtual void leftButton(bool down) = 0;
    // Presses and releases the left button where the pointer is, sent as one batch: stopped
    // half way, we must not leave the button held.
    virtual void leftClick() = 0;
    // Presses or releases one key.
    virtual void key(int macKeyCode, bool down) = 0;
    // Presses and releases one key, sent as one batch, so that nothing can leave the key held.
    virtual void tap(int macKeyCode) = 0;
    // Taps one key with exactly these modifiers held, none for an empty list: other held
    // modifiers are lifted for the tap and restored afterwards.
    virtual void tapWithExactly(const std::vector<int>& modifierMacCodes, int macKeyCode) = 0;
};

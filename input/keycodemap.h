#pragma once

// Translation between X keycodes (evdev rules: Linux KEY_* code + 8) and the macOS virtual key
// numbering that the dispatcher and the settings speak. Translated by keycode, never by keysym,
// so keyboard layouts and AltGr do not move the pen's keys.
namespace KeyCodeMap {

// Codes of keys without a macOS counterpart: 0x1000 + X keycode, outside the macOS range, so they
// never alias a key the dispatcher knows.
constexpr int kUnmappedBase = 0x1000;

// macOS virtual key code of an X keycode, or kUnmappedBase + keycode when there is none.
int macFromX(int xKeycode);

// X keycode of a macOS virtual key code, or 0 when the key has no X counterpart.
int xFromMac(int macKeyCode);

} // namespace KeyCodeMap

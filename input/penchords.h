#pragma once

// The keys the pen's receiver sends, in the macOS numbering every listener reports: a press of
// a pen key is Control, Shift and Option held with one letter, a letter per key and kind of
// press; Key 3's and Key 4's single presses are plain Page Down and Page Up.
namespace PenChords {

enum Key : int {
    KeyA = 0,
    KeyS = 1,
    KeyD = 2,
    KeyG = 5,
    KeyY = 16,
    KeyI = 34,
    KeyL = 37,
    KeyJ = 38,
    KeyK = 40,
    KeyM = 46,
    KeyShift = 56,
    KeyOption = 58,
    KeyControl = 59,
    KeyPageUp = 116,
    KeyPageDown = 121,
};

// The chord's modifiers, in the order the receiver presses them.
constexpr Key kModifiers[] = {KeyControl, KeyShift, KeyOption};

// The letter of each press.
constexpr Key Key1Single = KeyY;
constexpr Key Key1Long = KeyI;
constexpr Key Key2Single = KeyD;
constexpr Key Key2Double = KeyK;
constexpr Key Key2LongStart = KeyG;
constexpr Key Key2LongEnd = KeyS;
constexpr Key Key3Single = KeyPageDown;
constexpr Key Key3Long = KeyJ;
constexpr Key Key4Single = KeyPageUp;
constexpr Key Key4Long = KeyA;
constexpr Key QButtonSingle = KeyL;
constexpr Key QButtonLong = KeyM;

} // namespace PenChords

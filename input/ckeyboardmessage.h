#pragma once

#include <string>

#include <QMetaType>

// One key or mouse event, copied from the listener thread to the GUI thread.
struct CKeyboardMessage {
    CKeyboardMessage() = default;
    explicit CKeyboardMessage(const char* text);
    CKeyboardMessage(int keyCode, int keyState);
    CKeyboardMessage(int mouseAction, int x, int y);

    std::string text;
    int keyCode = 0;     // macOS virtual key code
    int keyState = 0;    // 1 down, 0 up
    int mouseAction = 0; // 5: mouse moved
    int x = 0;           // global screen position, fraction truncated toward zero
    int y = 0;
};

// One listener failure.
struct CKeyboardExceptionMessage {
    CKeyboardExceptionMessage() = default;
    explicit CKeyboardExceptionMessage(const char* text);

    std::string text;
};

Q_DECLARE_METATYPE(CKeyboardMessage)
Q_DECLARE_METATYPE(CKeyboardExceptionMessage)

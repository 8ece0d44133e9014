#include "input/ckeyboardmessage.h"

CKeyboardMessage::CKeyboardMessage(const char* text)
    : text(text ? text : "") {}

CKeyboardMessage::CKeyboardMessage(int keyCode, int keyState)
    : keyCode(keyCode)
    , keyState(keyState) {}

CKeyboardMessage::CKeyboardMessage(int mouseAction, int x, int y)
    : mouseAction(mouseAction)
    , x(x)
    , y(y) {}

CKeyboardExceptionMessage::CKeyboardExceptionMessage(const char* text)
    : text(text ? text : "") {}

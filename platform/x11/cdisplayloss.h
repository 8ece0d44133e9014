#pragma once

class CKeyboardHandler;

// Ends the program cleanly when the X server goes away, as it does at every logout: the
// listener is stopped and joined on the GUI thread, then the process ends with status 0 before
// anything else touches the dead connection. Xlib's default and Qt's own reaction both call
// exit() with other threads running, which crashes in the exit handlers.
class CDisplayLoss {
public:
    // Watches the GUI thread's connection and the listener of handler. GUI thread, once.
    static void watch(CKeyboardHandler& handler);
    // The end itself; GUI thread. Never returns.
    [[noreturn]] static void endNow();
};

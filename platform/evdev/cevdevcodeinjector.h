#pragma once

#include <set>
#include <vector>

#include "platform/iinputinjector.h"

// Synthetic keys and buttons spoken as Linux input event codes (KEY_*, BTN_*), the language of
// uinput and of the Wayland compositors' virtual devices. The logic shared by all of them lives
// here: a tap or click leaves as one batch, press before release; what is held is tracked so that
// it can be let go. Such a device is one more keyboard of the seat and cannot lift keys another
// keyboard holds, so "exactly these modifiers" means that this device holds nothing else.
class CEvdevCodeInjector : public IInputInjector {
public:
    void leftButton(bool down) override;
    void leftClick() override;
    void key(int macKeyCode, bool down) override;
    void tap(int macKeyCode) override;
    void tapWithExactly(const std::vector<int>& modifierMacCodes, int macKeyCode) override;

    // Presses or releases one key or button given as its Linux code, as one batch.
    void sendCode(int code, bool down);
    // Lets go of every key and button still held, as one batch. The implementations call it
    // while their device still exists, before it goes.
    void releaseAll();

    // The Linux KEY_* code of a macOS virtual key code, 0 when there is none.
    static int linuxFromMac(int macKeyCode);
    static bool isModifier(int linuxCode);

protected:
    // One event of the current batch: a key (KEY_*) or a button (BTN_*, 0x100 and up).
    virtual void emitCode(int code, bool down) = 0;
    // Delivers the batch's events together.
    virtual void endBatch() = 0;

private:
    void press(int code, bool down);

    std::set<int> m_held;
};

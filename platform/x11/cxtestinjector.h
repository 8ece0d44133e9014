#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/iinputinjector.h"

typedef struct _XDisplay Display;

// Synthetic input through XTest on a connection of its own. The events are not marked synthetic,
// so applications take them for real input. Everything it holds down is released when it goes.
// Each operation ends with a round trip: the server queues fake input and may leave it there
// until its next request, so a flush alone can leave a key tap undelivered for seconds.
class CXTestInjector : public IInputInjector {
public:
    CXTestInjector() = default;
    ~CXTestInjector() override;
    CXTestInjector(const CXTestInjector&) = delete;
    CXTestInjector& operator=(const CXTestInjector&) = delete;

    void moveTo(int x, int y) override;
    void leftButton(bool down) override;
    void leftClick() override;
    void key(int macKeyCode, bool down) override;
    void tap(int macKeyCode) override;
    void tapWithExactly(const std::vector<int>& modifierMacCodes, int macKeyCode) override;
    // The EWMH request: toggles _NET_SHOWING_DESKTOP where the window manager supports it.
    void showDesktop() override;

    // _NET_ACTIVE_WINDOW where the window manager keeps it, else the X input focus.
    unsigned long activeWindow() override;
    // _NET_WM_STATE_FULLSCREEN, where the window manager supports it.
    FullScreen fullScreen(unsigned long window) override;
    // WM_CLASS: instance, then class.
    std::vector<std::string> programNames(unsigned long window) override;
    // The EWMH activation request (source: a pager) where the window manager supports it,
    // else the X input focus set directly.
    void activate(unsigned long window) override;

    // Lifts every key and button this injector still holds.
    void releaseAll();

private:
    // The connection, opened on first use; null when there is no X display (nothing is sent).
    Display* display();
    void fakeKey(int xKeycode, bool down);
    // Whether the window manager lists the atom in _NET_SUPPORTED.
    bool supports(const char* atomName);
    // The server's time now, read from a property change on a window of our own: requests
    // that carry it count as the user's latest action, where CurrentTime may be refused.
    unsigned long serverTime();

    Display* m_display = nullptr;
    bool m_openFailed = false;
    bool m_buttonDown = false;
    unsigned long m_clockWindow = 0;
    std::set<int> m_heldKeys;
};

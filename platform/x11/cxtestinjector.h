#pragma once

#include <set>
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

    // Lifts every key and button this injector still holds.
    void releaseAll();

private:
    // The connection, opened on first use; null when there is no X display (nothing is sent).
    Display* display();
    void fakeKey(int xKeycode, bool down);

    Display* m_display = nullptr;
    bool m_openFailed = false;
    bool m_buttonDown = false;
    std::set<int> m_heldKeys;
};

#pragma once

#include "platform/iinputinjector.h"
#include "platform/iwindowfacts.h"
#include "platform/null/cnullinputinjector.h"
#include "platform/null/cnullwindowfacts.h"

// The synthetic input of the presentation actions: the slide-show start and end with the keys
// of the program in front, Page Up, the pointer moved and clicked. It sends through the
// session's injector and asks the session's window facts; until they are set, nothing is sent
// and nothing is known of the windows.
class CSyntheticInput {
public:
    CSyntheticInput() = default;
    CSyntheticInput(const CSyntheticInput&) = delete;
    CSyntheticInput& operator=(const CSyntheticInput&) = delete;

    void setInjector(IInputInjector& injector) { m_injector = &injector; }
    void setWindowFacts(IWindowFacts& windows) { m_windows = &windows; }
    IInputInjector& injector() const { return *m_injector; }
    IWindowFacts& windowFacts() const { return *m_windows; }

    // True between the slide-show start this program sent and the end it sent.
    bool EnterPPT = false;

    // Ends the slide show when one is running, else starts one, with the keys of the program in
    // front.
    void SetPPTFullScreen();
    // Whether the window shows a slide show: full screen, as the window manager reports it;
    // where it reports no such state, whether this program started one (EnterPPT).
    bool slideShowRunning(unsigned long window) const;
    void SetPageUp();
    void SetMouseMove(int x, int y);
    void SetMouseClick(int x, int y);

private:
    CNullInputInjector m_noInjector;
    CNullWindowFacts m_noWindows;
    IInputInjector* m_injector = &m_noInjector;
    IWindowFacts* m_windows = &m_noWindows;
};

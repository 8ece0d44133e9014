#include "input/csyntheticinput.h"

#include "input/penchords.h"
#include "input/slideshowkeys.h"

bool CSyntheticInput::slideShowRunning(unsigned long window) const {
    switch (m_windows->fullScreen(window)) {
    case IWindowFacts::FullScreen::Yes:
        return true;
    case IWindowFacts::FullScreen::No:
        return false;
    case IWindowFacts::FullScreen::Unknown:
        break;
    }
    return EnterPPT;
}

// Start or end as the screen shows it, so that a show ended by its own Escape or click does not
// cost the next press. The keys go out alone: a modifier another client holds (a remote
// desktop through XTest, say) would turn Escape into another shortcut.
void CSyntheticInput::SetPPTFullScreen() {
    const unsigned long window = m_windows->activeWindow();
    const SlideShowKeys::Keys& keys = SlideShowKeys::of(m_windows->programNames(window));
    if (slideShowRunning(window)) {
        EnterPPT = false;
        m_injector->tapWithExactly({}, keys.endKey);
    } else {
        EnterPPT = true;
        m_injector->tapWithExactly(keys.startModifiers, keys.startKey);
    }
}

void CSyntheticInput::SetPageUp() {
    m_injector->tap(PenChords::KeyPageUp);
}

void CSyntheticInput::SetMouseMove(int x, int y) {
    m_injector->moveTo(x, y);
}

void CSyntheticInput::SetMouseClick(int x, int y) {
    m_injector->moveTo(x, y);
    m_injector->leftClick();
}

#include "platform/csessionwindowfacts.h"

#include "platform/null/cnullwindowfacts.h"

namespace {

CNullWindowFacts g_none;

} // namespace

CSessionWindowFacts::CSessionWindowFacts(std::unique_ptr<IWindowFacts> x,
                                         std::unique_ptr<IWindowFacts> native)
    : m_x(std::move(x))
    , m_native(std::move(native)) {}

CSessionWindowFacts::~CSessionWindowFacts() = default;

IWindowFacts& CSessionWindowFacts::sideOf(unsigned long window, unsigned long* own) const {
    *own = window & ~kNativeBit;
    IWindowFacts* side = (window & kNativeBit) ? m_native.get() : m_x.get();
    return side ? *side : g_none;
}

unsigned long CSessionWindowFacts::activeWindow() {
    if (m_x) {
        if (const unsigned long window = m_x->activeWindow())
            return window;
    }
    if (m_native) {
        if (const unsigned long window = m_native->activeWindow())
            return window | kNativeBit;
    }
    return 0;
}

CSessionWindowFacts::FullScreen CSessionWindowFacts::fullScreen(unsigned long window) {
    // With no window named, only the compositor can tell that none is in front: without it, a
    // native window may be.
    if (window == 0)
        return m_native ? m_native->fullScreen(0) : FullScreen::Unknown;
    unsigned long own = 0;
    return sideOf(window, &own).fullScreen(own);
}

QRect CSessionWindowFacts::slideShowArea(unsigned long window) {
    if (window == 0)
        return QRect();
    unsigned long own = 0;
    return sideOf(window, &own).slideShowArea(own);
}

std::vector<std::string> CSessionWindowFacts::programNames(unsigned long window) {
    unsigned long own = 0;
    return sideOf(window, &own).programNames(own);
}

void CSessionWindowFacts::activate(unsigned long window) {
    if (window == 0)
        return;
    unsigned long own = 0;
    sideOf(window, &own).activate(own);
}

void CSessionWindowFacts::showDesktop() {
    if (m_x)
        m_x->showDesktop();
}

#include "platform/wayland/cwaylandsessioninjector.h"

#include <X11/Xlib.h>

CWaylandSessionInjector::CWaylandSessionInjector(std::unique_ptr<CEvdevCodeInjector> device,
                                                 std::unique_ptr<IInputInjector> windows,
                                                 Display* display)
    : m_device(std::move(device))
    , m_windows(std::move(windows))
    , m_display(display) {}

CWaylandSessionInjector::~CWaylandSessionInjector() = default;

void CWaylandSessionInjector::moveTo(int x, int y) {
    if (!m_display) {
        m_device->moveTo(x, y);
        return;
    }
    XWarpPointer(m_display, None, DefaultRootWindow(m_display), 0, 0, 0, 0, x, y);
    XFlush(m_display);
}

void CWaylandSessionInjector::leftButton(bool down) {
    m_device->leftButton(down);
}

void CWaylandSessionInjector::leftClick() {
    m_device->leftClick();
}

void CWaylandSessionInjector::key(int macKeyCode, bool down) {
    m_device->key(macKeyCode, down);
}

void CWaylandSessionInjector::tap(int macKeyCode) {
    m_device->tap(macKeyCode);
}

void CWaylandSessionInjector::tapWithExactly(const std::vector<int>& modifierMacCodes,
                                             int macKeyCode) {
    m_device->tapWithExactly(modifierMacCodes, macKeyCode);
}

void CWaylandSessionInjector::showDesktop() {
    if (m_windows)
        m_windows->showDesktop();
}

unsigned long CWaylandSessionInjector::activeWindow() {
    return m_windows ? m_windows->activeWindow() : 0;
}

IInputInjector::FullScreen CWaylandSessionInjector::fullScreen(unsigned long window) {
    return m_windows ? m_windows->fullScreen(window) : FullScreen::Unknown;
}

std::vector<std::string> CWaylandSessionInjector::programNames(unsigned long window) {
    return m_windows ? m_windows->programNames(window) : std::vector<std::string>();
}

void CWaylandSessionInjector::activate(unsigned long window) {
    if (m_windows)
        m_windows->activate(window);
}

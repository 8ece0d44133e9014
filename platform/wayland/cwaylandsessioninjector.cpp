#include "platform/wayland/cwaylandsessioninjector.h"

#include "platform/ipointer.h"

#include <X11/Xlib.h>

CWaylandSessionInjector::CWaylandSessionInjector(std::unique_ptr<CEvdevCodeInjector> device,
                                                 Display* display, IPointer* pointer)
    : m_device(std::move(device))
    , m_display(display)
    , m_pointer(pointer) {}

CWaylandSessionInjector::~CWaylandSessionInjector() = default;

void CWaylandSessionInjector::moveTo(int x, int y) {
    if (m_display) {
        XWarpPointer(m_display, None, DefaultRootWindow(m_display), 0, 0, 0, 0, x, y);
        XFlush(m_display);
    }
    if (m_pointer && m_pointer->warp(QPoint(x, y)))
        return;
    if (!m_display)
        m_device->moveTo(x, y);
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

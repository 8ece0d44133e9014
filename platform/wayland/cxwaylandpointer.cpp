#include "platform/wayland/cxwaylandpointer.h"

// Qt's headers before X's, whose macros (None, Bool) they would trip over.
#include "overlays/screengeometry.h"

#include <X11/Xlib.h>

std::optional<QPoint> CXwaylandPointer::position() {
    if (m_compositor) {
        if (const std::optional<QPoint> at = m_compositor->position())
            return at;
    }
    if (!m_display)
        return std::nullopt;
    Window root = None, child = None;
    int x = 0, y = 0, windowX = 0, windowY = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(m_display, DefaultRootWindow(m_display), &root, &child, &x, &y, &windowX,
                       &windowY, &mask) ||
        child == None)
        return std::nullopt;
    return deviceToLogical(monitorLayout(), QPoint(x, y));
}

bool CXwaylandPointer::warp(QPoint to) {
    return m_compositor && m_compositor->warp(to);
}

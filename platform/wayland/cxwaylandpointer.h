#pragma once

#include "platform/ipointer.h"

typedef struct _XDisplay Display;

// Where the pointer is when a tool opens in a Wayland session: the compositor's own pointer
// where it tells (our GNOME Shell extension); else Xwayland's, but only while the pointer is
// over an X window. Over a native window Xwayland keeps the position where the pointer left
// its windows, and names no window under it, so nothing is known until the next motion.
class CXwaylandPointer : public IPointer {
public:
    // compositor: null where it tells nothing; display: Xwayland, null without it.
    CXwaylandPointer(IPointer* compositor, Display* display)
        : m_compositor(compositor)
        , m_display(display) {}

    std::optional<QPoint> position() override;
    // The compositor's warp; the X warp is the injector's.
    bool warp(QPoint to) override;

private:
    IPointer* m_compositor;
    Display* m_display;
};

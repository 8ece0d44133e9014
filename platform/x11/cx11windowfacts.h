#pragma once

#include "platform/iwindowfacts.h"

typedef struct _XDisplay Display;

// The windows as the X window manager reports them (EWMH), on a connection of its own: in an
// X11 session, and for the X windows of a Wayland session under Xwayland, whose window manager
// is the compositor.
class CX11WindowFacts : public IWindowFacts {
public:
    CX11WindowFacts() = default;
    ~CX11WindowFacts() override;
    CX11WindowFacts(const CX11WindowFacts&) = delete;
    CX11WindowFacts& operator=(const CX11WindowFacts&) = delete;

    // _NET_ACTIVE_WINDOW where the window manager keeps it, else the X input focus.
    unsigned long activeWindow() override;
    // _NET_WM_STATE_FULLSCREEN, where the window manager supports it.
    FullScreen fullScreen(unsigned long window) override;
    // The monitor its program's own window covers, else another window of its program in the
    // full-screen state (beside a presenter console), else the window itself in that state.
    QRect slideShowArea(unsigned long window) override;
    // WM_CLASS: instance, then class.
    std::vector<std::string> programNames(unsigned long window) override;
    // The EWMH activation request (source: a pager) where the window manager supports it,
    // else the X input focus set directly.
    void activate(unsigned long window) override;
    // The EWMH request: toggles _NET_SHOWING_DESKTOP where the window manager supports it.
    void showDesktop() override;

private:
    // The connection, opened on first use; null when there is no X display.
    Display* display();
    // Whether the window manager lists the atom in _NET_SUPPORTED.
    bool supports(const char* atomName);
    // The server's time now, read from a property change on a window of our own: requests
    // that carry it count as the user's latest action, where CurrentTime may be refused.
    unsigned long serverTime();

    Display* m_display = nullptr;
    bool m_openFailed = false;
    unsigned long m_clockWindow = 0;
};

#pragma once

#include <string>
#include <vector>

#include <QRect>

// What the desktop says of its windows, which the presentation keys depend on: the window in
// front, whether it shows a slide show, which program it belongs to; and the two requests a
// pager makes. Windows are named by ids the same object hands out (an X window's own id, or
// one of its own for a native Wayland window). Where a platform cannot tell, the answers are
// "none" and "unknown", and the requests do nothing.
class IWindowFacts {
public:
    enum class FullScreen { Unknown, No, Yes };

    virtual ~IWindowFacts() = default;

    // The top-level window that has the keyboard; 0 when there is none or nobody says.
    virtual unsigned long activeWindow() = 0;
    // Whether the window covers the screen in the window manager's full-screen state, or its
    // program shows a window of its own over a whole monitor out of the window manager's hands
    // (a slide show's, over its editor); Unknown where the window manager keeps no such state.
    // No window (0) is not full screen.
    virtual FullScreen fullScreen(unsigned long window) = 0;
    // Where the window's slide show is, in the display server's device pixels: the window
    // itself in the full-screen state, or the window its program shows over a whole monitor;
    // empty when it shows none, or where nobody says.
    virtual QRect slideShowArea(unsigned long window) {
        (void)window;
        return QRect();
    }
    // The names the window's program gives its windows: an X window's WM_CLASS (both parts), a
    // native window's app id; empty when unknown.
    virtual std::vector<std::string> programNames(unsigned long window) = 0;
    // Gives the keyboard back to the window as a pager would, through the window manager,
    // without any click or key reaching it. Does nothing for 0.
    virtual void activate(unsigned long window) = 0;
    // Switches the desktop's show-desktop mode: windows out of the way, or back.
    virtual void showDesktop() = 0;
};

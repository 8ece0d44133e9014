#pragma once

#include <string>
#include <vector>

// Where synthetic input goes. The presentation actions speak only this interface; the X11
// implementation turns it into XTest events, and tests put a recorder in its place.
// It also answers what the window manager says of the windows, since the presentation keys
// depend on the window in front.
class IInputInjector {
public:
    virtual ~IInputInjector() = default;

    // Moves the pointer to global screen coordinates.
    virtual void moveTo(int x, int y) = 0;
    // Presses or releases the left button where the pointer is.
    virtual void leftButton(bool down) = 0;
    // Presses and releases the left button where the pointer is, sent as one batch: stopped
    // half way, we must not leave the button held.
    virtual void leftClick() = 0;
    // Presses or releases one key, given as a macOS virtual key code.
    virtual void key(int macKeyCode, bool down) = 0;
    // Presses and releases one key (macOS code), sent as one batch, so that nothing can leave
    // the key held in the server.
    virtual void tap(int macKeyCode) = 0;
    // Taps one key (macOS code) with exactly these modifiers (macOS codes) held, none for an
    // empty list: other held modifiers are lifted for the tap and restored afterwards.
    virtual void tapWithExactly(const std::vector<int>& modifierMacCodes, int macKeyCode) = 0;
    // Switches the desktop's show-desktop mode: windows out of the way, or back. Does nothing
    // where the desktop offers no such mode.
    virtual void showDesktop() = 0;

    // ---- Windows, as the window manager reports them ----
    // Where a platform cannot tell, the answers below are "none" and "unknown".

    enum class FullScreen { Unknown, No, Yes };

    // The top-level window that has the keyboard; 0 when there is none or nobody says.
    virtual unsigned long activeWindow() { return 0; }
    // Whether the window covers the screen in the window manager's full-screen state, or its
    // program shows a window of its own over a whole monitor out of the window manager's hands
    // (a slide show's, over its editor); Unknown where the window manager keeps no such state.
    // No window (0) is not full screen.
    virtual FullScreen fullScreen(unsigned long window) {
        (void)window;
        return FullScreen::Unknown;
    }
    // The names the window's program gives its windows (X11: both parts of WM_CLASS), empty
    // when unknown.
    virtual std::vector<std::string> programNames(unsigned long window) {
        (void)window;
        return {};
    }
    // Gives the keyboard back to the window as a pager would, through the window manager,
    // without any click or key reaching it. Does nothing for 0.
    virtual void activate(unsigned long window) { (void)window; }
};

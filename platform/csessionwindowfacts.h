#pragma once

#include <memory>

#include "platform/iwindowfacts.h"

// The windows of a Wayland session with both kinds in it: X windows under Xwayland, which the
// X window manager (the compositor) describes in full, and native windows, which only the
// compositor's own interface knows. While a native window has the keyboard, Xwayland names no
// active window; the compositor is asked then. Its windows get ids apart from any X window's,
// so every request goes back to the side its window came from.
class CSessionWindowFacts : public IWindowFacts {
public:
    // Either may be null: no X server, or a compositor that tells nothing of its windows.
    CSessionWindowFacts(std::unique_ptr<IWindowFacts> x, std::unique_ptr<IWindowFacts> native);
    ~CSessionWindowFacts() override;

    unsigned long activeWindow() override;
    FullScreen fullScreen(unsigned long window) override;
    QRect slideShowArea(unsigned long window) override;
    std::vector<std::string> programNames(unsigned long window) override;
    void activate(unsigned long window) override;
    // The X window manager's; a compositor's list has no such request.
    void showDesktop() override;

    // X resource ids use 29 bits, so the native windows' ids carry this bit.
    static constexpr unsigned long kNativeBit = 1UL << 30;

private:
    IWindowFacts& sideOf(unsigned long window, unsigned long* own) const;

    std::unique_ptr<IWindowFacts> m_x;
    std::unique_ptr<IWindowFacts> m_native;
};

#pragma once

#include <string>
#include <vector>

#include "platform/iwindowfacts.h"

// The windows as a compositor lists them to a task bar (each with its program's id, whether it
// has the keyboard and whether it is full screen), and the window facts that follow from that
// list. The back ends that speak a compositor's protocol keep the list up to date and carry out
// the activation; the rules live here, the same for every compositor.
class CToplevelList : public IWindowFacts {
public:
    struct Toplevel {
        unsigned long id = 0; // ours, never 0; the compositor's own handles stay in the back end
        std::string appId;    // the Wayland app_id (or the X class the compositor gives)
        unsigned pid = 0;     // 0 where the compositor does not say
        bool active = false;
        bool fullScreen = false;
    };

    // The window that has the keyboard, 0 for none.
    unsigned long activeWindow() override;
    // Full screen itself, or its program has another window full screen: a slide show in a
    // window of its own while the editor keeps the keyboard. Windows of one program share their
    // process where the compositor names it, else their app id. No window (0) is not full
    // screen: the list knows every window.
    FullScreen fullScreen(unsigned long window) override;
    // The app id, as the only name.
    std::vector<std::string> programNames(unsigned long window) override;
    void activate(unsigned long window) override;
    // No such request: the X window manager's, where there is one, is asked instead.
    void showDesktop() override {}

    // For the back ends: a new window gets an id; the rest find it by that id.
    Toplevel& add();
    Toplevel* find(unsigned long id);
    void remove(unsigned long id);
    const std::vector<Toplevel>& toplevels() const { return m_toplevels; }

protected:
    // Brings the list up to date with what the compositor said meanwhile; false when it cannot.
    virtual bool refresh() { return true; }
    // Asks the compositor to give the keyboard to that window.
    virtual void requestActivation(unsigned long) {}

private:
    const Toplevel* findConst(unsigned long id) const;

    std::vector<Toplevel> m_toplevels;
    unsigned long m_nextId = 1;
};

#pragma once

#include <set>
#include <string>
#include <vector>

#include <QRect>
#include <QStringList>

#include "platform/iinputinjector.h"
#include "platform/iwindowfacts.h"

// Writes down every synthetic event instead of sending it, one line each:
// "move X,Y", "button down", "button up", "key CODE down", "key CODE up",
// "tap CODE with exactly MODIFIER+MODIFIER" ("none" for no modifier), "show desktop",
// "activate WINDOW". A click is written as its button down and up, a tap as its key down and
// up. It plays the window manager too, answering from the fields below.
class RecordingInjector : public IInputInjector, public IWindowFacts {
public:
    void moveTo(int x, int y) override;
    void leftButton(bool down) override;
    void leftClick() override;
    void key(int macKeyCode, bool down) override;
    void tap(int macKeyCode) override;
    void tapWithExactly(const std::vector<int>& modifierMacCodes, int macKeyCode) override;
    void showDesktop() override;
    unsigned long activeWindow() override { return active; }
    FullScreen fullScreen(unsigned long window) override;
    std::vector<std::string> programNames(unsigned long) override { return program; }
    void activate(unsigned long window) override;
    QRect slideShowArea(unsigned long) override { return showArea; }

    QStringList events;

    // The window manager it plays: the window in front, the windows it reports full screen
    // (the state is unknown unless reportsFullScreen), and the program of every window.
    unsigned long active = 0;
    bool reportsFullScreen = false;
    std::set<unsigned long> fullScreenWindows;
    std::vector<std::string> program;
    // Where the slide show is, device pixels; empty for none.
    QRect showArea;
};

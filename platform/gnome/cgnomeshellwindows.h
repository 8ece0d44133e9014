#pragma once

#include <string>
#include <vector>

#include "platform/iwindowfacts.h"

class CGnomeShell;

// The windows as our GNOME Shell extension tells them: the focused one, native or X, with its
// program's names and whether it shows full screen; activation through the shell. The shell's
// window ids are kept in a small table of our own ids, so that they fit beside X ids.
class CGnomeShellWindows : public IWindowFacts {
public:
    explicit CGnomeShellWindows(CGnomeShell& shell)
        : m_shell(shell) {}

    unsigned long activeWindow() override;
    // For no window (0): No when the extension said none is in front, Unknown when it did not
    // answer.
    FullScreen fullScreen(unsigned long window) override;
    std::vector<std::string> programNames(unsigned long window) override;
    void activate(unsigned long window) override;
    void showDesktop() override {}

private:
    struct Known {
        unsigned long id = 0;
        unsigned long long shellId = 0;
        std::vector<std::string> names;
        bool showing = false;
    };
    const Known* find(unsigned long id) const;

    CGnomeShell& m_shell;
    // The windows named lately; a few suffice, as each question is about the window in front.
    std::vector<Known> m_known;
    unsigned long m_nextId = 1;
    // Whether the extension answered the last question: its "none in front" is an answer.
    bool m_answered = false;
};

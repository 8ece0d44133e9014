#pragma once

#include "platform/iwindowfacts.h"

// Where nothing says anything of the windows: no window in front, full screen unknown, and the
// requests do nothing.
class CNullWindowFacts : public IWindowFacts {
public:
    unsigned long activeWindow() override { return 0; }
    FullScreen fullScreen(unsigned long) override { return FullScreen::Unknown; }
    std::vector<std::string> programNames(unsigned long) override { return {}; }
    void activate(unsigned long) override {}
    void showDesktop() override {}
};

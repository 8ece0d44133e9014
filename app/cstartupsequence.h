#pragma once

#include <functional>

class CSessionFacts;
class IOverlayWindows;

// The decisions of start-up that do not need a running program, kept apart from main() so they
// can be tried one by one.
class CStartupSequence {
public:
    // When the settings ask for it, runs the first-start dialog; result 1 means "don't ask
    // again" and is stored at once. Nothing is opened afterwards: no Linux desktop has privacy
    // settings for what the pen needs. Returns whether the dialog ran.
    static bool runPrivacyStep(const std::function<int()>& runDialog);
    // The same with the real dialog, showing the facts of this session on its display.
    static bool runPrivacyStep(const CSessionFacts& facts, const IOverlayWindows& windows);
};

#pragma once

#include <functional>

// The decisions of start-up that do not need a running program, kept apart from main() so they
// can be tried one by one.
class CStartupSequence {
public:
    // When the settings ask for it, runs the privacy dialog and opens the privacy settings;
    // result 1 means "don't ask again" and is stored at once. Returns whether it ran.
    static bool runPrivacyStep(const std::function<int()>& runDialog,
                               const std::function<void()>& openPane);
    // The same with the real dialog and the real privacy settings.
    static bool runPrivacyStep();
};

#include "input/slideshowkeys.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

namespace {

// macOS key codes.
constexpr int kP = 35;
constexpr int kEscape = 53;
constexpr int kShift = 56;
constexpr int kControl = 59;
constexpr int kF5 = 96;
constexpr int kF11 = 103;
constexpr int kF12 = 111;

struct Program {
    // Lower case: the X WM_CLASS names and the Wayland app ids the program's windows carry.
    std::initializer_list<const char*> names;
    SlideShowKeys::Keys keys;
};

// Each was tried with the program itself: the start shows the current page full screen, Page
// Up and Page Down turn the pages during the show, and the end brings the window back.
const Program kPrograms[] = {
    // LibreOffice Impress: Shift+F5 starts from the current slide (F5 from the first).
    {{"libreoffice", "soffice", "libreoffice-impress", "org.libreoffice.libreoffice",
      "org.libreoffice.libreoffice.impress"},
     {{kShift}, kF5, kEscape}},
    {{"okular", "org.kde.okular"}, {{kControl, kShift}, kP, kEscape}},
    {{"evince", "org.gnome.evince", "papers", "org.gnome.papers"}, {{}, kF5, kEscape}},
    {{"atril", "org.mate.atril"}, {{}, kF5, kEscape}},
    // F5 switches the presentation on and off; Escape does not leave it.
    {{"org.pwmt.zathura", "zathura"}, {{}, kF5, kF5}},
    {{"qpdfview"}, {{}, kF12, kEscape}},
    // Slides in a browser: its full screen, on and off.
    {{"firefox", "navigator", "org.mozilla.firefox", "firefox-esr", "chromium", "chromium-browser",
      "org.chromium.chromium", "google-chrome"},
     {{}, kF11, kF11}},
};

const SlideShowKeys::Keys kCommonKeys = {{kShift}, kF5, kEscape};

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

namespace SlideShowKeys {

const Keys& of(const std::vector<std::string>& programNames) {
    for (const Program& program : kPrograms) {
        for (const std::string& name : programNames) {
            const std::string lower = lowerCase(name);
            for (const char* known : program.names) {
                if (lower == known)
                    return program.keys;
            }
        }
    }
    return kCommonKeys;
}

} // namespace SlideShowKeys

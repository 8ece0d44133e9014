#include "platform/x11/ckeyboardlistenerx11.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>

#include "platform/x11/cxtestinjector.h"

namespace {

// macOS key codes.
constexpr int kP = 35;
constexpr int kEscape = 53;
constexpr int kShift = 56;
constexpr int kControl = 59;
constexpr int kF5 = 96;
constexpr int kF12 = 111;
constexpr int kPageUp = 116;

struct ShowKeys {
    std::initializer_list<const char*> programs; // WM_CLASS names, lower case
    std::initializer_list<int> startModifiers;
    int startKey;
    int endKey;
};

// How each presentation program starts and ends its show, by the names its windows carry.
// Each was tried with the program itself: the start shows the current page full screen, Page
// Up and Page Down turn the pages during the show, and the end brings the window back.
const ShowKeys kShowKeys[] = {
    // LibreOffice Impress: Shift+F5 starts from the current slide (F5 from the first).
    {{"libreoffice", "soffice"}, {kShift}, kF5, kEscape},
    {{"okular"}, {kControl, kShift}, kP, kEscape},
    {{"evince"}, {}, kF5, kEscape},
    {{"atril"}, {}, kF5, kEscape},
    // F5 switches the presentation on and off; Escape does not leave it.
    {{"org.pwmt.zathura", "zathura"}, {}, kF5, kF5},
    {{"qpdfview"}, {}, kF12, kEscape},
};

// Programs the table does not know get the keys most presentation programs share.
const ShowKeys kCommonShowKeys = {{}, {kShift}, kF5, kEscape};

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

const ShowKeys& showKeysOf(const std::vector<std::string>& programNames) {
    for (const ShowKeys& keys : kShowKeys) {
        for (const std::string& name : programNames) {
            const std::string lower = lowerCase(name);
            for (const char* program : keys.programs) {
                if (lower == program)
                    return keys;
            }
        }
    }
    return kCommonShowKeys;
}

IInputInjector* g_injector = nullptr;

std::unique_ptr<CXTestInjector>& processInjector() {
    static std::unique_ptr<CXTestInjector> xtest = [] {
        // Its connection is closed with the application object at the latest, while the X
        // server is still there, not among the static destructors after main.
        qAddPostRoutine(&CKeyboardListenerX11::shutdownInjector);
        return std::make_unique<CXTestInjector>();
    }();
    return xtest;
}

} // namespace

bool CKeyboardListenerX11::EnterPPT = false;

IInputInjector& CKeyboardListenerX11::injector() {
    if (g_injector)
        return *g_injector;
    auto& xtest = processInjector();
    if (!xtest)
        xtest = std::make_unique<CXTestInjector>();
    return *xtest;
}

void CKeyboardListenerX11::shutdownInjector() {
    processInjector().reset();
}

void CKeyboardListenerX11::setInjector(IInputInjector* injector) {
    g_injector = injector;
}

bool CKeyboardListenerX11::slideShowRunning(unsigned long window) {
    switch (injector().fullScreen(window)) {
    case IInputInjector::FullScreen::Yes:
        return true;
    case IInputInjector::FullScreen::No:
        return false;
    default:
        return EnterPPT;
    }
}

// Start or end as the screen shows it, so that a show ended by its own Escape or click does not
// cost the next press. The keys go out alone: a modifier another client holds (a remote
// desktop through XTest, say) would turn Escape into another shortcut.
void CKeyboardListenerX11::SetPPTFullScreen() {
    IInputInjector& in = injector();
    const unsigned long window = in.activeWindow();
    const ShowKeys& keys = showKeysOf(in.programNames(window));
    if (slideShowRunning(window)) {
        EnterPPT = false;
        in.tapWithExactly({}, keys.endKey);
    } else {
        EnterPPT = true;
        in.tapWithExactly(std::vector<int>(keys.startModifiers), keys.startKey);
    }
}

void CKeyboardListenerX11::SetPageUp() {
    injector().tap(kPageUp);
}

void CKeyboardListenerX11::SetMouseMove(int x, int y) {
    injector().moveTo(x, y);
}

void CKeyboardListenerX11::SetMouseClick(int x, int y) {
    IInputInjector& in = injector();
    in.moveTo(x, y);
    in.leftClick();
}

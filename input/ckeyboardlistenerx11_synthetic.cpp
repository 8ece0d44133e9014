#include "input/ckeyboardlistenerx11.h"

#include <memory>

#include "input/cxtestinjector.h"

namespace {

constexpr int kReturn = 36;
constexpr int kEscape = 53;
constexpr int kPageUp = 116;

IInputInjector* g_injector = nullptr;

std::unique_ptr<CXTestInjector>& processInjector() {
    static std::unique_ptr<CXTestInjector> xtest = std::make_unique<CXTestInjector>();
    return xtest;
}

// A real keyboard always releases; a fake key-down left alone would stay held in the server and
// auto-repeat after we are gone.
void tap(IInputInjector& in, int macKeyCode) {
    in.key(macKeyCode, true);
    in.key(macKeyCode, false);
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

void CKeyboardListenerX11::SetPPTFullScreen() {
    if (EnterPPT) {
        EnterPPT = false;
        tap(injector(), kEscape);
    } else {
        EnterPPT = true;
        injector().tapWithExactlyCommand(kReturn);
    }
}

void CKeyboardListenerX11::SetPageUp() {
    tap(injector(), kPageUp);
}

void CKeyboardListenerX11::SetMouseMove(int x, int y) {
    injector().moveTo(x, y);
}

void CKeyboardListenerX11::SetMouseClick(int x, int y) {
    IInputInjector& in = injector();
    in.moveTo(x, y);
    in.leftButton(true);
    in.leftButton(false);
}

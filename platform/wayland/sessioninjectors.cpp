#include "platform/wayland/sessioninjectors.h"

#include "platform/gnome/cgnomeshellinjector.h"
#include "platform/kde/ckdefakeinputinjector.h"
#include "platform/evdev/cuinputinjector.h"
#include "platform/wayland/cwlrvirtualinjector.h"

namespace SessionInjectors {

Choice open(CGnomeShell* gnomeShell) {
    if (auto uinput = CUInputInjector::create())
        return {std::move(uinput), QStringLiteral("uinput")};
    if (auto wlr = CWlrVirtualInjector::create())
        return {std::move(wlr), QStringLiteral("wlr-virtual-input")};
    if (auto kde = CKdeFakeInputInjector::create())
        return {std::move(kde), QStringLiteral("kde-fake-input")};
    if (gnomeShell) {
        if (auto shell = CGnomeShellInjector::create(*gnomeShell))
            return {std::move(shell), QStringLiteral("gnome-shell-extension")};
    }
    return {nullptr, QString()};
}

} // namespace SessionInjectors

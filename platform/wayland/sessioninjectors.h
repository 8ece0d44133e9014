#pragma once

#include <memory>

#include <QString>

#include "platform/evdev/cevdevcodeinjector.h"

class CGnomeShell;

// The keys-and-clicks device of a Wayland session, the best one it allows: the kernel's uinput
// (every desktop; needs /dev/uinput writable), else the wlroots virtual devices (sway and other
// wlroots desktops, no privilege), else KWin's fake input (the installed desktop file names it),
// else our GNOME Shell extension's (it serves the installed binary).
namespace SessionInjectors {

struct Choice {
    std::unique_ptr<CEvdevCodeInjector> injector; // null: no way to send input in this session
    // "uinput", "wlr-virtual-input", "kde-fake-input", "gnome-shell-extension"
    QString mechanism;
};

// gnomeShell: the extension's client in a GNOME session, else null.
Choice open(CGnomeShell* gnomeShell = nullptr);

} // namespace SessionInjectors

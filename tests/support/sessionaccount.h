#pragma once

#include <QString>

// The account a desktop session's clients run under in a test. GNOME's portal and KWin's
// interfaces for trusted programs serve only processes they may look into (their /proc entries),
// so a test run as root goes on as nobody, with a home, runtime and temporary folder of that
// account's own, before it starts the session; the program under test then runs as nobody too.
namespace SessionAccount {

// As root: forks; the test goes on in the child, as nobody for good, while the parent stays root
// only to wait for it, copy the pictures it saved to TAVRIO_SCREENSHOT_DIR (which nobody may
// not write), remove the account's folder and exit with the child's status. Elsewhere the
// account stays. False, with the reason, when the switch failed.
bool enter(QString* why);

// A file of the build (the program, a test tool) where the account can read it: the build
// folder may be private to root, so enter() copies them into the account's folder; elsewhere
// the file itself.
QString reachable(const QString& path);

// The build as a package installs it (cmake --install), in a prefix of the account's folder that
// the account can read, made by enter(): the program there is the installed binary that KWin and
// our GNOME Shell extension serve. Empty where enter() did not make one.
QString installedPrefix();

} // namespace SessionAccount

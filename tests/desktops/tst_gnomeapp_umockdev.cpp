// GLib first: Qt's "signals" keyword would break its headers.
#include "umockdev/desktopapptest.h"

#include <QApplication>
#include <QtTest>

#include <unistd.h>

#include "platform/portal/cportalscreengrabber.h"
#include "support/gnomesession.h"
#include "support/sessionaccount.h"

// The real program in a GNOME session (headless GNOME Shell, Xwayland), as the package installs
// it (with our GNOME Shell extension) and as it starts at login there: the same checks as on
// sway, the screen seen through the Screenshot portal. No /dev/uinput here: the program's keys
// and clicks, its pointer and its pictures go through the extension.
int main(int argc, char** argv) {
    constexpr int kWidth = 1024, kHeight = 768;
    GnomeSession session;
    QString why;
    bool tried = false;
    // The session runs as nobody, started from root, as in CI; elsewhere the test is skipped.
    if (geteuid() != 0) {
        why = QStringLiteral("needs root: the session and the program run as nobody");
    } else if (!GnomeSession::available()) {
        why = QStringLiteral("GNOME Shell, Xwayland or python3-dbusmock is not installed");
    } else {
        tried = true;
        if (SessionAccount::enter(&why)) {
            // The extension as the package installs it, which serves the installed binary.
            session.addInstalledData(SessionAccount::installedPrefix() + QStringLiteral("/share"));
            session.startBeforeApplication(true, kWidth, kHeight, &why);
        }
    }
    QApplication app(argc, argv);
    DesktopAppTest::Desktop gnome;
    gnome.name = QStringLiteral("gnome");
    gnome.said = {"session Wayland (GNOME), X windows under Xwayland; input ",
                  "; pictures gnome-shell-extension, screenshot-portal; "
                  "windows ewmh, gnome-shell-extension"};
    // No /dev/uinput here: keys and clicks go through our extension.
    gnome.inputs = {"input uinput;", "input gnome-shell-extension;"};
    gnome.installedBinary = SessionAccount::installedPrefix() + QStringLiteral("/bin/tavrio");
    gnome.shellExtension = true;
    gnome.drivesImpress = true;
    gnome.drivesNativePrograms = true;
    // The extension tells where the pointer is.
    gnome.pointerNeedsMotion = false;
    // The test's own eyes: this process is not the installed binary, so it has the portal's.
    gnome.grabber = [] {
        return std::make_unique<CPortalScreenGrabber>();
    };
    DesktopAppTest test(tried ? &session : nullptr, why, gnome, kWidth, kHeight);
    return QTest::qExec(&test, argc, argv);
}

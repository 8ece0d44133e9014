// GLib first: Qt's "signals" keyword would break its headers.
#include "umockdev/desktopapptest.h"

#include <QApplication>
#include <QtTest>

#include <unistd.h>

#include "platform/portal/cportalscreengrabber.h"
#include "support/gnomesession.h"
#include "support/sessionaccount.h"

// The real program in a GNOME session (headless GNOME Shell, Xwayland), as it starts at login
// there, the same checks as on sway; the screen is seen through the Screenshot portal, as the
// program sees it. No /dev/uinput here: the program has no way to send keys, and its tools,
// annotation and screenshot must work without one.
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
        if (SessionAccount::enter(&why))
            session.startBeforeApplication(true, kWidth, kHeight, &why);
    }
    QApplication app(argc, argv);
    DesktopAppTest::Desktop gnome;
    gnome.name = QStringLiteral("gnome");
    gnome.said = {"session Wayland (GNOME), X windows under Xwayland; input ",
                  "; pictures screenshot-portal"};
    gnome.inputs = {"input uinput;", "input none;"};
    gnome.grabber = [] {
        return std::make_unique<CPortalScreenGrabber>();
    };
    gnome.warpMovesThePointer = false;
    gnome.warpMovesThePointerNot = QStringLiteral(
        "mutter's pointer stays where it was: Xwayland carries a warp over through a pointer "
        "lock, which mutter seems to grant only to the focused window, never the overlay");
    DesktopAppTest test(tried ? &session : nullptr, why, gnome, kWidth, kHeight);
    return QTest::qExec(&test, argc, argv);
}

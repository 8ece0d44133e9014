// GLib first: Qt's "signals" keyword would break its headers.
#include "umockdev/desktopapptest.h"

#include <QApplication>
#include <QtTest>

#include "platform/wayland/cwlrscreencopygrabber.h"
#include "support/swaysession.h"

// The real program in a Wayland session (headless sway, Xwayland), as it starts at login there:
// it picks its platform itself, hears the pen through the receiver's own node (simulated), and
// shows its tools over a full-screen window, as the compositor's screen copy sees the screen.
int main(int argc, char** argv) {
    constexpr int kWidth = 1024, kHeight = 768;
    // The session comes first: Qt connects to its Xwayland when the application starts.
    SwaySession session;
    QString error;
    const bool installed = session.startBeforeApplication(kWidth, kHeight, &error);
    QApplication app(argc, argv);
    DesktopAppTest::Desktop sway;
    sway.name = QStringLiteral("sway");
    sway.said = {"session Wayland (sway), X windows under Xwayland; input ",
                 "; pictures wlr-screencopy; windows ewmh, wlr-foreign-toplevel"};
    // The compositor's own virtual devices where /dev/uinput cannot be opened.
    sway.inputs = {"input uinput;", "input wlr-virtual-input;"};
    sway.drivesImpress = true;
    sway.drivesNativePrograms = true;
    sway.grabber = [] {
        return CWlrScreencopyGrabber::create();
    };
    DesktopAppTest test(installed ? &session : nullptr, error, sway, kWidth, kHeight);
    return QTest::qExec(&test, argc, argv);
}

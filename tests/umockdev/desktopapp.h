#pragma once

// GLib first: Qt's "signals" keyword would break its headers.
#include "input/penchords.h"
#include "umockdev/evdevtestbed.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <QColor>
#include <QList>
#include <QPoint>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include "support/appsandbox.h"

class DesktopSession;

// The presentation the desktop tests show the program's tools over: one colour over the whole
// screen, and the keys that reach it.
class DesktopShow : public QWidget {
public:
    static const QColor kColour;

    DesktopShow();
    // Full screen and the active window, within the tests' wait.
    bool open();

    QList<int> keys;
    QColor colour = kColour;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// The real program in a desktop session, as it starts at login there: it picks its platform
// itself and hears the pen through the receiver's own node, simulated by umockdev. The process
// must run under umockdev's preload; the program inherits it.
class DesktopApp {
public:
    // Generous: under the sanitizers on two cores the start alone took 18 s.
    static constexpr int kWait = 60000;

    DesktopApp();
    // Ends the program when it still runs.
    ~DesktopApp();
    DesktopApp(const DesktopApp&) = delete;
    DesktopApp& operator=(const DesktopApp&) = delete;

    // Before start(): runs that installed binary where it is, instead of a copy of the build's.
    void runInstalled(const QString& binary) { m_installed = binary; }
    // Before start(): the kernel's part in the session, as far as the tests need it. /dev/uinput
    // is simulated and what the program's devices send goes on to the session's virtual input;
    // what the receiver sends reaches the session too while no opening of the program holds
    // its node's grab, as the receiver's own events reach a desktop.
    void handOnThroughSession(DesktopSession& session);
    // Whether the program holds the grab of every node of the receiver.
    bool receiverGrabbed();
    // What the program's devices made on /dev/uinput were sent (handOnThroughSession).
    std::vector<EvdevTestbed::VirtualDevice> virtualDevices() { return m_bed->virtualDevices(); }
    // A key of the receiver's, pressed and let go, as it sends an ordinary key.
    void tap(int code);
    // Starts the program in the session; its start-up windows come and go (seen() is called
    // while its window shows), and *said is what it wrote at start. Fails the current test when
    // it does not get that far.
    void start(const DesktopSession& session, QByteArray* said,
               const std::function<void()>& seen = {});
    // The pen's chord of that press, as the receiver sends it: pressed and let go.
    void chord(PenChords::Key press);
    // Key 2 held: its chord's keys go down and stay down.
    void holdKeyTwo();
    // Key 2 let go: its chord's keys come up, then the pen sends its release chord.
    void letGoKeyTwo();
    // Whether a full-screen window of the program is viewable within the wait. Asked of the X
    // server: a test that took pictures of the screen meanwhile could make the program's own
    // fail (GNOME Shell takes one at a time from its portal).
    bool showsFullScreen(QSize screen);
    // The notice the program shows at start when it found nothing to send keys and clicks
    // through: waits for it and answers it, as its user would. False when it did not show.
    bool answerInputNotice();
    // Where the X server has the pointer.
    static QPoint pointer();
    // Whether look() gives that colour at that point (or, not equal, another) within the wait;
    // *seen then says what was seen last. Bounded in real time: a picture may take a few
    // hundred milliseconds, which the QTRY macros, counting their steps, would stretch into
    // minutes.
    static bool showsWithin(const std::function<QColor()>& look, QPoint at, const QColor& colour,
                            bool equal, QString* seen);
    // The pictures the program saved in its home.
    QStringList screenshots() const;
    // SIGTERM ends it with 0. Fails the current test otherwise.
    void end();

    QProcess& process() { return m_app; }

private:
    // One key of the receiver, as it sends it.
    void key(int code, int value);
    // What the program's devices sent, on to the session (on the GUI thread).
    void passOn();

    std::unique_ptr<EvdevTestbed> m_bed;
    EvdevTestbed::Device m_receiver;
    DesktopSession* m_session = nullptr;
    QTimer m_passOn;
    // Filled on umockdev's thread: the session's lines for what the program's devices sent, and
    // the motion of each device since its last report.
    std::mutex m_lock;
    QStringList m_lines;
    std::map<std::size_t, QPoint> m_motion;
    AppSandbox m_sandbox;
    QString m_installed;
    QProcess m_app;
};

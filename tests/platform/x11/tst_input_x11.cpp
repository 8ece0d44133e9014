#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QWidget>
#include <QtTest>

#include "control/mainwindow.h"
#include "input/csyntheticinput.h"
#include "platform/x11/cx11windowfacts.h"
#include "platform/x11/cxtestinjector.h"
#include "support/xkeys.h"
#include "support/xtestapplication.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {

// X keycode of Page Up.
constexpr unsigned kPageUp = 112;
using XKeys::kAlt;
using XKeys::kCtrl;
using XKeys::kShift;

// A window that writes down the input it gets, the way an application in front would see it.
class Target : public QWidget {
public:
    QStringList seen;

protected:
    void mousePressEvent(QMouseEvent* e) override {
        seen << QStringLiteral("press %1,%2").arg(e->globalPos().x()).arg(e->globalPos().y());
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        seen << QStringLiteral("release %1,%2").arg(e->globalPos().x()).arg(e->globalPos().y());
    }
    void mouseDoubleClickEvent(QMouseEvent*) override { seen << "double"; }
    void keyPressEvent(QKeyEvent* e) override {
        seen << QStringLiteral("key %1 mods %2").arg(e->key()).arg(int(e->modifiers()));
    }
};

} // namespace

// Synthetic input for real: XTest events from our injector reach an X client as real input.
class TestInputX11 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        m_input.setInjector(m_injector);
        m_input.setWindowFacts(m_windows);
        m_target.setGeometry(0, 0, 400, 300);
        m_target.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_target));
        m_target.activateWindow();
        QTRY_VERIFY(m_target.isActiveWindow());
    }
    void init() { m_target.seen.clear(); }

    void clickAtPosition() {
        m_input.SetMouseClick(120, 80);
        QTRY_COMPARE(m_target.seen, QStringList({"press 120,80", "release 120,80"}));
        QCOMPARE(QCursor::pos(), QPoint(120, 80));
    }

    void doubleClickIsOneDoubleClick() {
        m_input.SetMouseMove(200, 150);
        QTRY_COMPARE(QCursor::pos(), QPoint(200, 150));
        MainWindow w;
        w.setInputInjector(m_injector);
        w.monidoubleclick();
        QTRY_COMPARE(m_target.seen, QStringList({"press 200,150", "release 200,150", "double",
                                                 "release 200,150"}));
    }

    void keyIsTappedAndReleased() {
        m_input.SetPageUp();
        QTRY_COMPARE(m_target.seen,
                     QStringList{QStringLiteral("key %1 mods 0").arg(Qt::Key_PageUp)});
        // Nothing stays held in the server after a tap.
        char keys[32];
        XQueryKeymap(m_display, keys);
        for (char byte : keys)
            QCOMPARE(int(byte), 0);
    }

    void slideShowKeysCarryExactlyTheirModifiers() {
        // Control and Alt held through XTest, as a remote desktop holds them, while the start
        // goes out.
        XTestFakeKeyEvent(m_display, kCtrl, True, CurrentTime);
        XTestFakeKeyEvent(m_display, kAlt, True, CurrentTime);
        XSync(m_display, False);
        m_input.EnterPPT = false;
        m_input.SetPPTFullScreen();
        QVERIFY(m_input.EnterPPT);
        QTRY_VERIFY2(
            m_target.seen.contains(
                QStringLiteral("key %1 mods %2").arg(Qt::Key_F5).arg(int(Qt::ShiftModifier))),
            qPrintable(m_target.seen.join(", ")));
        // They are held again afterwards, so the next chord still has them, and Shift is not.
        QVERIFY(keyHeld(kCtrl));
        QVERIFY(keyHeld(kAlt));
        QVERIFY(!keyHeld(kShift));
        XTestFakeKeyEvent(m_display, kAlt, False, CurrentTime);
        XTestFakeKeyEvent(m_display, kCtrl, False, CurrentTime);
        XSync(m_display, False);

        // Shift already held: the start still carries it, and Shift stays held.
        m_target.seen.clear();
        m_input.EnterPPT = false;
        XTestFakeKeyEvent(m_display, kShift, True, CurrentTime);
        XSync(m_display, False);
        m_input.SetPPTFullScreen();
        QTRY_VERIFY2(
            m_target.seen.contains(
                QStringLiteral("key %1 mods %2").arg(Qt::Key_F5).arg(int(Qt::ShiftModifier))),
            qPrintable(m_target.seen.join(", ")));
        QVERIFY(keyHeld(kShift));
        XTestFakeKeyEvent(m_display, kShift, False, CurrentTime);
        XSync(m_display, False);

        // The end goes out alone too, with Control held through XTest meanwhile.
        m_target.seen.clear();
        XTestFakeKeyEvent(m_display, kCtrl, True, CurrentTime);
        XSync(m_display, False);
        m_input.SetPPTFullScreen();
        QVERIFY(!m_input.EnterPPT);
        QTRY_VERIFY2(m_target.seen.contains(QStringLiteral("key %1 mods 0").arg(Qt::Key_Escape)),
                     qPrintable(m_target.seen.join(", ")));
        QVERIFY(keyHeld(kCtrl));
        XTestFakeKeyEvent(m_display, kCtrl, False, CurrentTime);
        XSync(m_display, False);
    }

    // A process killed while it taps must never leave the key held in the server.
    void killedWhileTappingLeavesNothingHeld() {
        // With the focus on no window the server drops the taps instead of flooding this
        // process with them; its key state still shows every one.
        XSetInputFocus(m_display, None, RevertToNone, CurrentTime);
        XSync(m_display, False);
        for (int round = 0; round < 40; ++round) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(), {"--tap-loop"});
            QVERIFY(child.waitForStarted());
            // Its first tap is through; it is killed at some moment of the ones after.
            QVERIFY(child.waitForReadyRead(30000));
            QThread::usleep(QRandomGenerator::global()->bounded(20000));
            child.kill();
            QVERIFY(child.waitForFinished());
            QVERIFY2(keyComesUp(kPageUp), qPrintable(QStringLiteral("round %1").arg(round)));
        }
        m_target.activateWindow();
        QTRY_VERIFY(m_target.isActiveWindow());
    }

    void showDesktopToggles_data() {
        QTest::addColumn<bool>("supported");
        QTest::addColumn<int>("current");   // -1: property not set
        QTest::addColumn<int>("requested"); // -1: no request
        QTest::newRow("showing: back to the windows") << true << 1 << 0;
        QTest::newRow("not showing: to the desktop") << true << 0 << 1;
        QTest::newRow("never set: to the desktop") << true << -1 << 1;
        QTest::newRow("window manager without it") << false << 0 << -1;
    }

    // The test's own connection plays the window manager and reads what reaches the root.
    void showDesktopToggles() {
        QFETCH(bool, supported);
        QFETCH(int, current);
        QFETCH(int, requested);

        Display* wm = XOpenDisplay(nullptr);
        const Window root = DefaultRootWindow(wm);
        XSelectInput(wm, root, SubstructureRedirectMask);
        const Atom showing = XInternAtom(wm, "_NET_SHOWING_DESKTOP", False);
        const Atom other = XInternAtom(wm, "_NET_ACTIVE_WINDOW", False);
        const long list[] = {long(other), long(supported ? showing : other)};
        XChangeProperty(wm, root, XInternAtom(wm, "_NET_SUPPORTED", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(list), 2);
        XDeleteProperty(wm, root, showing);
        if (current >= 0) {
            const long value = current;
            XChangeProperty(wm, root, showing, XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&value), 1);
        }
        XSync(wm, False);

        m_windows.showDesktop();
        XSync(wm, False);
        QStringList requests;
        while (XPending(wm)) {
            XEvent e;
            XNextEvent(wm, &e);
            if (e.type == ClientMessage && e.xclient.message_type == showing)
                requests << QString::number(e.xclient.data.l[0]);
        }
        XDeleteProperty(wm, root, XInternAtom(wm, "_NET_SUPPORTED", False));
        XCloseDisplay(wm);
        QCOMPARE(requests, requested < 0 ? QStringList() : QStringList{QString::number(requested)});
    }

    void activation_data() {
        QTest::addColumn<bool>("supported");
        QTest::newRow("through the window manager") << true;
        QTest::newRow("no window manager that offers it") << false;
    }

    // The test's own connection plays the window manager: a pager's request with a real
    // timestamp reaches it, and without one the focus is set directly.
    void activation() {
        QFETCH(bool, supported);
        Display* wm = XOpenDisplay(nullptr);
        const Window root = DefaultRootWindow(wm);
        XSetWindowAttributes attributes = {};
        attributes.override_redirect = True;
        const Window show =
            XCreateWindow(wm, root, 500, 300, 100, 100, 0, CopyFromParent, InputOutput,
                          CopyFromParent, CWOverrideRedirect, &attributes);
        XMapWindow(wm, show);
        XSelectInput(wm, root, SubstructureRedirectMask);
        const Atom active = XInternAtom(wm, "_NET_ACTIVE_WINDOW", False);
        setSupported(wm, supported ? QList<Atom>{active} : QList<Atom>{});
        XSync(wm, False);
        const Time before = serverTime(wm, show);

        m_windows.activate(show);
        XSync(wm, False);
        QStringList requests;
        while (XPending(wm)) {
            XEvent e;
            XNextEvent(wm, &e);
            if (e.type == ClientMessage && e.xclient.message_type == active &&
                e.xclient.window == show && e.xclient.data.l[0] == 2 &&
                Time(e.xclient.data.l[1]) >= before)
                requests << "pager request with its time";
        }
        Window focus = None;
        int revert = 0;
        XGetInputFocus(wm, &focus, &revert);
        QCOMPARE(requests, supported ? QStringList{"pager request with its time"} : QStringList());
        QCOMPARE(focus == show, !supported);

        setSupported(wm, {});
        XDestroyWindow(wm, show);
        XCloseDisplay(wm);
        m_target.activateWindow();
        QTRY_VERIFY(m_target.isActiveWindow());
    }

    // What the presentation keys are chosen by: the window in front, its state, its program.
    void windowFacts() {
        Display* wm = XOpenDisplay(nullptr);
        const Window root = DefaultRootWindow(wm);
        const Window show = XCreateSimpleWindow(wm, root, 0, 0, 50, 50, 0, 0, 0);
        char name[] = "okular", cls[] = "Okular";
        XClassHint hint = {name, cls};
        XSetClassHint(wm, show, &hint);
        const Atom active = XInternAtom(wm, "_NET_ACTIVE_WINDOW", False);
        const Atom state = XInternAtom(wm, "_NET_WM_STATE", False);
        const Atom full = XInternAtom(wm, "_NET_WM_STATE_FULLSCREEN", False);
        IWindowFacts& in = m_windows;
        using FullScreen = IWindowFacts::FullScreen;

        // Without a window manager that keeps the states, nobody knows.
        setSupported(wm, {});
        XSync(wm, False);
        QCOMPARE(in.fullScreen(show), FullScreen::Unknown);

        setSupported(wm, {active, full});
        const long shown = long(show);
        XChangeProperty(wm, root, active, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&shown), 1);
        XSync(wm, False);
        // Named but not on the screen (a compositor may leave the property naming a window it
        // hid while a native one has the keyboard): not in front.
        QCOMPARE(in.activeWindow(), 0ul);
        XMapWindow(wm, show);
        XSync(wm, False);
        QCOMPARE(in.activeWindow(), show);
        QCOMPARE(in.fullScreen(show), FullScreen::No);
        QCOMPARE(in.fullScreen(0), FullScreen::No);
        const long states[] = {long(XInternAtom(wm, "_NET_WM_STATE_ABOVE", False)), long(full)};
        XChangeProperty(wm, show, state, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(states), 2);
        XSync(wm, False);
        QCOMPARE(in.fullScreen(show), FullScreen::Yes);
        QCOMPARE(in.programNames(show), (std::vector<std::string>{"okular", "Okular"}));

        // A window that went away meanwhile is no show, and asking about it ends nothing.
        XDestroyWindow(wm, show);
        XSync(wm, False);
        QCOMPARE(in.fullScreen(show), FullScreen::No);
        QVERIFY(in.programNames(show).empty());

        setSupported(wm, {});
        XDeleteProperty(wm, root, active);
        XCloseDisplay(wm);
    }

    void injectorReleasesWhatItHolds() {
        {
            CXTestInjector own;
            own.key(0, true); // A, left down
            own.leftButton(true);
        }
        XSync(m_display, False);
        char keys[32];
        XQueryKeymap(m_display, keys);
        QCOMPARE(int(keys[38 / 8] & (1 << (38 % 8))), 0);
        Window root, child;
        int rx, ry, wx, wy;
        unsigned mask = 0;
        XQueryPointer(m_display, DefaultRootWindow(m_display), &root, &child, &rx, &ry, &wx, &wy,
                      &mask);
        QCOMPARE(mask & Button1Mask, 0u);
    }

public:
    Display* m_display = nullptr;

private:
    static void setSupported(Display* wm, const QList<Atom>& atoms) {
        const Atom supported = XInternAtom(wm, "_NET_SUPPORTED", False);
        if (atoms.isEmpty()) {
            XDeleteProperty(wm, DefaultRootWindow(wm), supported);
            return;
        }
        std::vector<long> list(atoms.begin(), atoms.end());
        XChangeProperty(wm, DefaultRootWindow(wm), supported, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(list.data()), int(list.size()));
    }
    // The server's time now, from a property change on a window of the caller's.
    static Time serverTime(Display* d, Window w) {
        XSelectInput(d, w, PropertyChangeMask);
        XChangeProperty(d, w, XA_WM_NAME, XA_STRING, 8, PropModeAppend, nullptr, 0);
        XEvent e;
        XWindowEvent(d, w, PropertyChangeMask, &e);
        return e.xproperty.time;
    }
    bool keyHeld(unsigned keycode) {
        char keys[32];
        XQueryKeymap(m_display, keys);
        return keys[keycode / 8] & (1 << (keycode % 8));
    }
    // The server may still be working through taps a killed client had sent, so the key can
    // show as held for a moment; one left held never comes up.
    bool keyComesUp(unsigned keycode) {
        const QDeadlineTimer deadline(5000);
        while (keyHeld(keycode)) {
            if (deadline.hasExpired())
                return false;
            QThread::usleep(1000);
        }
        return true;
    }

private:
    Target m_target;
    CXTestInjector m_injector;
    CX11WindowFacts m_windows;
    CSyntheticInput m_input;
};

int main(int argc, char** argv) {
    // The child of killedWhileTappingLeavesNothingHeld: says when its first tap is through and
    // taps on until it is killed, or ends by itself after far more taps than a round lasts.
    if (argc > 1 && std::strcmp(argv[1], "--tap-loop") == 0) {
        CXTestInjector injector;
        CSyntheticInput input;
        input.setInjector(injector);
        input.SetPageUp();
        std::puts("tapping");
        std::fflush(stdout);
        for (int tap = 0; tap < 100000; ++tap)
            input.SetPageUp();
        return 0;
    }
    XTestApplication x11(argc, argv, {800, 600});
    if (!x11.started())
        return 1;
    TestInputX11 test;
    test.m_display = x11.display();
    return QTest::qExec(&test, argc, argv);
}

#include "tst_input_x11.moc"

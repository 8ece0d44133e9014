#include <QtTest>

#include "app/cinputnotice.h"
#include "platform/csession.h"
#include "overlays/lightpen.h"
#include "platform/null/cnulloverlaywindows.h"

namespace {

using Choice = CSession;
using Grabber = CSession::Grabber;

} // namespace

Q_DECLARE_METATYPE(CSession::Grabber)

// One decision about the session, from its variables and what its compositor offers, and what
// the windows and the about panel make of it.
class TestSession : public QObject {
    Q_OBJECT
private slots:
    void decide_data();
    void decide();
    void toolOverlayStandsAsChosen_data();
    void toolOverlayStandsAsChosen();
    void namesForTheLogAndThePanel();
    void noticeWhenNothingSendsInput();
};

void TestSession::decide_data() {
    QTest::addColumn<QString>("sessionType");
    QTest::addColumn<QString>("waylandDisplay");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("desktops");
    QTest::addColumn<QString>("userPlatform");
    QTest::addColumn<bool>("screencopy");
    // What is decided.
    QTest::addColumn<bool>("wayland");
    QTest::addColumn<QString>("desktopName");
    QTest::addColumn<QString>("qtPlatform");
    QTest::addColumn<Grabber>("grabber");
    QTest::addColumn<bool>("bypass");
    QTest::addColumn<bool>("takesKeyboard");

    QTest::newRow("X11") << "x11"
                         << ""
                         << ":0"
                         << "XFCE"
                         << "" << false << false << ""
                         << "" << Grabber::X11 << true << false;
    // The session type is what the login manager started; a variable left over from a nested
    // compositor does not make an X session a Wayland one.
    QTest::newRow("X11 with a Wayland display set") << "x11"
                                                    << "wayland-1"
                                                    << ":0"
                                                    << ""
                                                    << "" << false << false << ""
                                                    << "" << Grabber::X11 << true << false;
    QTest::newRow("no session type, a Wayland display")
        << ""
        << "wayland-0"
        << ":0"
        << "GNOME"
        << "" << false << true << "GNOME"
        << "xcb" << Grabber::GnomeShellThenPortal << true << false;
    QTest::newRow("no session type, no Wayland display") << ""
                                                         << ""
                                                         << ":0"
                                                         << ""
                                                         << "" << false << false << ""
                                                         << "" << Grabber::X11 << true << false;
    QTest::newRow("GNOME") << "wayland"
                           << "wayland-0"
                           << ":0"
                           << "GNOME"
                           << "" << false << true << "GNOME"
                           << "xcb" << Grabber::GnomeShellThenPortal << true << false;
    QTest::newRow("GNOME as a distribution names it")
        << "wayland"
        << "wayland-0"
        << ":0"
        << "ubuntu:GNOME"
        << "" << false << true << "GNOME"
        << "xcb" << Grabber::GnomeShellThenPortal << true << false;
    QTest::newRow("KDE") << "wayland"
                         << "wayland-0"
                         << ":1"
                         << "KDE"
                         << "" << false << true << "KDE"
                         << "xcb" << Grabber::KWinThenPortal << true << false;
    QTest::newRow("sway") << "wayland"
                          << "wayland-1"
                          << ":0"
                          << "sway"
                          << "" << true << true << "sway"
                          << "xcb" << Grabber::WlrScreencopy << true << false;
    QTest::newRow("another wlroots desktop") << "wayland"
                                             << "wayland-1"
                                             << ":0"
                                             << "Hyprland"
                                             << "" << true << true << "wlroots"
                                             << "xcb" << Grabber::WlrScreencopy << true << false;
    QTest::newRow("an unknown desktop") << "wayland"
                                        << "wayland-0"
                                        << ":0"
                                        << "Weston"
                                        << "" << false << true << "Weston"
                                        << "xcb" << Grabber::Portal << true << false;
    QTest::newRow("a desktop that says nothing") << "wayland"
                                                 << "wayland-0"
                                                 << ":0"
                                                 << ""
                                                 << "" << false << true << ""
                                                 << "xcb" << Grabber::Portal << true << false;
    // Without Xwayland the windows are native ones, which take the keyboard when shown.
    QTest::newRow("GNOME without Xwayland")
        << "wayland"
        << "wayland-0"
        << ""
        << "GNOME"
        << "" << false << true << "GNOME"
        << "wayland" << Grabber::GnomeShellThenPortal << false << true;
    // What the user asked for stands, and the overlays follow the platform it gives.
    QTest::newRow("the user asks for native windows")
        << "wayland"
        << "wayland-0"
        << ":0"
        << "KDE"
        << "wayland" << false << true << "KDE"
        << "" << Grabber::KWinThenPortal << false << true;
    QTest::newRow("the user asks for X windows") << "wayland"
                                                 << "wayland-1"
                                                 << ":0"
                                                 << "sway"
                                                 << "xcb" << true << true << "sway"
                                                 << "" << Grabber::WlrScreencopy << true << false;
}

void TestSession::decide() {
    QFETCH(QString, sessionType);
    QFETCH(QString, waylandDisplay);
    QFETCH(QString, display);
    QFETCH(QString, desktops);
    QFETCH(QString, userPlatform);
    QFETCH(bool, screencopy);

    QProcessEnvironment variables;
    const auto set = [&](const char* name, const QString& value) {
        if (!value.isEmpty())
            variables.insert(QString::fromLatin1(name), value);
    };
    set("XDG_SESSION_TYPE", sessionType);
    set("WAYLAND_DISPLAY", waylandDisplay);
    set("DISPLAY", display);
    set("XDG_CURRENT_DESKTOP", desktops);
    set("QT_QPA_PLATFORM", userPlatform);
    Choice::Offered offered;
    offered.screencopy = screencopy;
    const Choice::Decision d = Choice::decide(Choice::Environment::of(variables), offered);

    QTEST(d.session == Choice::Session::Wayland, "wayland");
    QTEST(d.desktopName, "desktopName");
    QTEST(QString::fromLatin1(d.qtPlatform), "qtPlatform");
    QTEST(d.grabber, "grabber");
    QTEST(d.overlaysBypassWindowManager, "bypass");
    QTEST(d.overlaysTakeKeyboard, "takesKeyboard");
    QCOMPARE(d.xwayland, d.session == Choice::Session::Wayland && !display.isEmpty());
    // An X11 session's pictures come from the X server.
    const Choice choice(d);
    QCOMPARE(choice.makeScreenGrabber()->mechanism().startsWith(QLatin1String("x11")),
             d.grabber == Grabber::X11);
}

void TestSession::toolOverlayStandsAsChosen_data() {
    QTest::addColumn<bool>("xwayland");
    QTest::newRow("X11 session") << false;
    QTest::newRow("Wayland session, Xwayland") << true;
}

// The real overlay's window, made after start-up has made its choice: as an X window it is out of
// the window manager's hands and takes no keyboard, in either session.
void TestSession::toolOverlayStandsAsChosen() {
    QFETCH(bool, xwayland);
    QProcessEnvironment variables;
    variables.insert(QStringLiteral("XDG_SESSION_TYPE"), xwayland ? "wayland" : "x11");
    variables.insert(QStringLiteral("DISPLAY"), QStringLiteral(":0"));
    // Set by the user, so that deciding changes nothing in this process.
    variables.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    const Choice choice(Choice::decide(Choice::Environment::of(variables), Choice::Offered()));
    const CNullOverlayWindows windows(choice.overlayPolicy());
    LightPen overlay(nullptr, primaryScreenGeometry(), windows);
    QVERIFY(overlay.windowFlags().testFlag(Qt::X11BypassWindowManagerHint));
    QVERIFY(overlay.testAttribute(Qt::WA_ShowWithoutActivating));
    QVERIFY(overlay.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!windows.toolsTakeKeyboard());
    // The drawing overlays take keyboard and pointer with grabs where the X server hands
    // them out; under Xwayland the compositor activates them.
    QCOMPARE(windows.drawingsGrabInput(), !xwayland);
}

void TestSession::namesForTheLogAndThePanel() {
    Choice::Decision sway;
    sway.session = Choice::Session::Wayland;
    sway.desktop = Choice::Desktop::Wlroots;
    sway.desktopName = QStringLiteral("sway");
    sway.xwayland = true;
    sway.grabber = Grabber::WlrScreencopy;
    const Choice choice(sway);
    // No input device opened: the log and the panel say so.
    QCOMPARE(choice.summary(),
             QStringLiteral("session Wayland (sway), X windows under Xwayland; input none; "
                            "pictures wlr-screencopy; windows none"));
    const QVariantMap facts = choice.aboutFacts();
    QCOMPARE(facts.value("wayland").toBool(), true);
    QCOMPARE(facts.value("desktop").toString(), QStringLiteral("sway"));
    QCOMPARE(facts.value("xwayland").toBool(), true);
    QCOMPARE(facts.value("input").toString(), QString());
    QCOMPARE(facts.value("pictures").toString(), QStringLiteral("wlr-screencopy"));

    Choice x11{Choice::Decision()};
    x11.openBackEnds();
    QCOMPARE(x11.summary(), QStringLiteral("session X11; input xtest; pictures x11; windows ewmh"));
    QCOMPARE(x11.aboutFacts().value("wayland").toBool(), false);
}

// The pen's presentation keys would reach few programs or none without a word: a Wayland
// session where nothing could be opened to send them says so at start, and what still gets
// them; an X11 session always has XTEST.
void TestSession::noticeWhenNothingSendsInput() {
    Choice x11{Choice::Decision()};
    x11.openBackEnds();
    QVERIFY(!CInputNotice::showIfMissing(x11));
    for (bool xwayland : {true, false}) {
        Choice::Decision wayland;
        wayland.session = Choice::Session::Wayland;
        wayland.xwayland = xwayland;
        // Our windows are X windows wherever there is an X server.
        wayland.overlaysBypassWindowManager = xwayland;
        const Choice none(wayland); // its injector never opened: none to be had
        const auto notice = CInputNotice::showIfMissing(none);
        QVERIFY(notice);
        QVERIFY(notice->isVisible());
        const QString text = notice->text();
        QVERIFY(text.contains(QLatin1String("/dev/uinput")));
        QCOMPARE(text.contains(QStringLiteral("只能到达 Xwayland 下的程序")), xwayland);
        // Without Xwayland the tools cannot show above the show, and it says so.
        QCOMPARE(text.contains(QStringLiteral("仍可使用")), xwayland);
        QCOMPARE(text.contains(QStringLiteral("没有运行 Xwayland")), !xwayland);
    }
    // Input there, but the program's windows are native Wayland ones by the user's choice.
    const CInputNotice forced(true, false, false);
    QVERIFY2(forced.text().startsWith(QStringLiteral("Tavrio 以原生 Wayland 窗口运行")),
             qPrintable(forced.text()));
    QVERIFY(!forced.text().contains(QLatin1String("uinput")));
}

QTEST_MAIN(TestSession)
#include "tst_session.moc"

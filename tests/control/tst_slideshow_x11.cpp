#include <QProcess>
#include <QtTest>

#include <memory>

#include "support/appsandbox.h"
#include "support/fakeshow.h"
#include "support/sessionprocess.h"
#include "support/xkeys.h"
#include "support/xtoplevels.h"
#include "support/xtestapplication.h"
#include "support/xwindowmanager.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

// Generous: a loaded machine runs the program several times slower.
constexpr int kWait = 30000;
constexpr QSize kScreen(1280, 720);
// X keycodes of the keys the shows answer.
constexpr unsigned kEscape = 9, kF5 = 71, kF12 = 96, kP = 33;
constexpr unsigned kShiftMask = ShiftMask, kControlMask = ControlMask;
using XKeys::kAlt;
using XKeys::kCtrl;
using XKeys::kShift;

} // namespace

// A talk under a real window manager: a show in front, and the real program driven by the pen's
// chords. The slide-show key starts or ends the show as the screen shows it, with the keys of the
// program in front (what the overlays leave of the show: tst_windowmanagers_x11).
class TestSlideShowX11 : public QObject {
    Q_OBJECT
public:
    Display* display = nullptr;

private slots:
    void initTestCase();
    void cleanupTestCase();
    void showKeyFollowsTheScreen_data();
    void showKeyFollowsTheScreen();

private:
    void startProgram(const QByteArray& settings);

    XWindowManager m_wm;
    std::unique_ptr<AppSandbox> m_sandbox;
    SessionProcess m_app;
    QByteArray m_settings;
};

void TestSlideShowX11::initTestCase() {
    if (!m_wm.start())
        QSKIP("openbox is not installed");
}

void TestSlideShowX11::cleanupTestCase() {
    m_app.end(kWait);
}

void TestSlideShowX11::startProgram(const QByteArray& settings) {
    if (m_app.state() == QProcess::Running && settings == m_settings)
        return;
    m_app.end(kWait);
    m_settings = settings;
    m_sandbox = std::make_unique<AppSandbox>();
    QVERIFY(m_sandbox->prepare(settings));
    m_app.setProcessEnvironment(m_sandbox->environment(qgetenv("DISPLAY")));
    m_app.setProcessChannelMode(QProcess::ForwardedChannels);
    m_app.start(m_sandbox->binary(), QStringList());
    QVERIFY(m_app.waitForStarted());
    // The settings window shows itself at start and hides; the banner may go on fading, above
    // everything and taking nothing.
    QTRY_VERIFY_WITH_TIMEOUT(XTopLevels::find(display, QSize(999, 650)), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!XTopLevels::find(display, QSize(999, 650)), kWait);
}

void TestSlideShowX11::showKeyFollowsTheScreen_data() {
    QTest::addColumn<QByteArray>("instance");
    QTest::addColumn<QByteArray>("className");
    QTest::addColumn<QString>("start"); // "key KEYCODE STATE" as the show receives it
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("ownWindow");
    const auto key = [](unsigned code, unsigned state) {
        return QStringLiteral("key %1 %2").arg(code).arg(state);
    };
    QTest::newRow("LibreOffice Impress")
        << QByteArray("libreoffice") << QByteArray("libreoffice-impress") << key(kF5, kShiftMask)
        << key(kEscape, 0) << false;
    // Its show a window of its own out of the window manager's hands, over the editor that
    // stays the active window, as Impress shows one.
    QTest::newRow("LibreOffice Impress, its own show window")
        << QByteArray("libreoffice") << QByteArray("libreoffice-impress") << key(kF5, kShiftMask)
        << key(kEscape, 0) << true;
    QTest::newRow("Okular") << QByteArray("okular") << QByteArray("okular")
                            << key(kP, kControlMask | kShiftMask) << key(kEscape, 0) << false;
    QTest::newRow("Evince") << QByteArray("evince") << QByteArray("Evince") << key(kF5, 0)
                            << key(kEscape, 0) << false;
    QTest::newRow("Zathura") << QByteArray("org.pwmt.zathura") << QByteArray("Zathura")
                             << key(kF5, 0) << key(kF5, 0) << false;
    QTest::newRow("qpdfview") << QByteArray("qpdfview") << QByteArray("qpdfview") << key(kF12, 0)
                              << key(kEscape, 0) << false;
    QTest::newRow("a program nobody told us of")
        << QByteArray("wpp") << QByteArray("Wpp") << key(kF5, kShiftMask) << key(kEscape, 0)
        << false;
}

// Key 4 long, over a whole talk: started and ended by the pen, started by hand and ended by
// the pen, started by the pen and ended by hand (its own Escape or a click). Each press does
// what the screen asks for, at the first go, with one key.
void TestSlideShowX11::showKeyFollowsTheScreen() {
    QFETCH(QByteArray, instance);
    QFETCH(QByteArray, className);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(bool, ownWindow);
    startProgram(QByteArray());

    const QStringList startKey = start.split(' '), endKey = end.split(' ');
    FakeShow show(instance, className, 0x2040C0, {startKey.at(1).toUInt(), startKey.at(2).toUInt()},
                  {endKey.at(1).toUInt(), endKey.at(2).toUInt()},
                  ownWindow ? FakeShow::Style::OwnWindow : FakeShow::Style::FullScreenState);
    QVERIFY(show.open(false));
    QVERIFY(show.bringToFront(kWait));
    const auto press = [&](const QString& expected, bool fullScreenAfter) {
        show.clearReceived();
        XKeys::chord(display, PenChords::Key4Long);
        QTRY_COMPARE_WITH_TIMEOUT(show.unasked(), QStringList{expected}, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(show.fullScreen(), fullScreenAfter, kWait);
    };
    const auto byHand = [&](bool fullScreen) {
        show.setFullScreen(fullScreen);
        QTRY_COMPARE_WITH_TIMEOUT(show.fullScreen(), fullScreen, kWait);
    };
    press(start, true);
    press(end, false);
    byHand(true);
    press(end, false);
    press(start, true);
    byHand(false);
    press(start, true);
    press(end, false);
}

int main(int argc, char** argv) {
    // The test's own windows are none; the program under test and the shows use the server.
    XTestApplication x11(argc, argv, kScreen, XTestApplication::Windows::Offscreen);
    if (!x11.started())
        return 1;
    TestSlideShowX11 test;
    test.display = x11.display();
    return QTest::qExec(&test, argc, argv);
}

#include "tst_slideshow_x11.moc"

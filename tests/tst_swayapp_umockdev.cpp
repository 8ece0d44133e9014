// GLib first: Qt's "signals" keyword would break its headers.
#include "umockdev/evdevtestbed.h"

#include <memory>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QKeyEvent>
#include <QPainter>
#include <QProcess>
#include <QWidget>
#include <QX11Info>
#include <QtTest>

#include <csignal>
#include <linux/input-event-codes.h>

#include "control/cwlrscreencopygrabber.h"
#include "support/appsandbox.h"
#include "support/impressdeck.h"
#include "support/swaysession.h"
#include "support/xtoplevels.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768;
// Generous: under the sanitizers on two cores the start alone took 18 s.
constexpr int kWait = 60000;
constexpr QSize kMainSize(999, 650);
constexpr QSize kBannerSize(300, 60);
const QColor kShow(30, 160, 30);
const QColor kLaser(255, 22, 0);
const QColor kRedPen(0xFF, 0x41, 0x41);
const std::vector<int> kChordKeys = {KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_LEFTALT};

SwaySession* g_session = nullptr;
QString g_sessionError;

// The presentation: one colour over the whole screen, and what reaches it.
class Show : public QWidget {
public:
    Show() {
        // A headless sway draws the cursor into its copies.
        setCursor(Qt::BlankCursor);
    }
    QList<int> keys;
    QColor colour = kShow;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour); }
    void keyPressEvent(QKeyEvent* e) override { keys << e->key(); }
};

} // namespace

// The real program in a Wayland session (headless sway, Xwayland), as it starts at login there:
// it picks its platform itself, hears the pen through the receiver's own node (simulated), and
// shows its tools over a full-screen window, as the compositor's screen copy sees the screen.
class TestSwayApp : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void heldKeyTwoShowsTheToolOverAShow();
    void spotlightShowsTheLiveScreen();
    void annotationDrawsAndTheScreenshotIsSaved();
    void keyFourStartsAndEndsAnImpressShow();
    void endsCleanly();

private:
    QImage screen();
    QColor pixel(QPoint at) { return screen().pixelColor(at); }
    // Where Xwayland has the pointer.
    QPoint pointer();
    void saveScreen(const QString& name);
    void chord(int key);
    void holdKeyTwo(bool down);
    QStringList screenshots();

    std::unique_ptr<EvdevTestbed> m_bed;
    EvdevTestbed::Device m_receiver;
    std::unique_ptr<CWlrScreencopyGrabber> m_grabber;
    AppSandbox m_sandbox;
    QProcess m_app;
    QString m_shots;
};

QImage TestSwayApp::screen() {
    QImage picture;
    bool answered = false;
    m_grabber->grab(QRect(0, 0, kWidth, kHeight), this, [&](const QImage& p) {
        picture = p;
        answered = true;
    });
    // Bounded by the grabber itself: a null picture then.
    (void)QTest::qWaitFor([&] { return answered; }, kScreenGrabTimeoutMs * 2);
    return picture;
}

QPoint TestSwayApp::pointer() {
    Display* display = QX11Info::display();
    Window root = 0, child = 0;
    int x = -1, y = -1, wx = 0, wy = 0;
    unsigned int mask = 0;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &wx, &wy, &mask);
    return QPoint(x, y);
}

void TestSwayApp::saveScreen(const QString& name) {
    screen().save(QStringLiteral("%1/%2.png").arg(m_shots, name));
}

void TestSwayApp::chord(int key) {
    std::vector<int> codes = kChordKeys;
    codes.push_back(key);
    m_bed->chord(m_receiver.keys(), codes);
}

void TestSwayApp::holdKeyTwo(bool down) {
    if (down) {
        for (int code : kChordKeys)
            m_bed->key(m_receiver.keys(), code, 1);
        m_bed->key(m_receiver.keys(), KEY_G, 1);
        return;
    }
    m_bed->key(m_receiver.keys(), KEY_G, 0);
    for (auto code = kChordKeys.rbegin(); code != kChordKeys.rend(); ++code)
        m_bed->key(m_receiver.keys(), *code, 0);
    chord(KEY_S);
}

QStringList TestSwayApp::screenshots() {
    QStringList found;
    QDirIterator it(m_sandbox.path("home"), {"*.png"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

void TestSwayApp::initTestCase() {
    if (!g_session)
        QSKIP("sway or Xwayland is not installed");
    QVERIFY2(g_sessionError.isEmpty(), qPrintable(g_sessionError));
    m_grabber = CWlrScreencopyGrabber::create();
    QVERIFY(m_grabber);
    m_shots = qEnvironmentVariable("TAVRIO_SCREENSHOT_DIR", m_sandbox.path("shots"));
    QVERIFY(QDir().mkpath(m_shots));

    m_bed = std::make_unique<EvdevTestbed>();
    m_receiver = m_bed->plugReceiver(3, 20);

    QVERIFY(m_sandbox.prepare());
    QProcessEnvironment env = m_sandbox.environment(g_session->xDisplay());
    // As a Wayland login starts it: the program chooses its platform itself.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("sway"));
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), g_session->waylandDisplay());
    m_app.setProcessEnvironment(env);
    m_app.setProcessChannelMode(QProcess::SeparateChannels);
    m_app.setReadChannel(QProcess::StandardError);
    m_app.start(m_sandbox.binary(), QStringList());
    QVERIFY(m_app.waitForStarted());

    // The start-up windows come and go before any picture is taken.
    Display* display = QX11Info::display();
    QTRY_VERIFY_WITH_TIMEOUT(XTopLevels::find(display, kMainSize), kWait);
    saveScreen(QStringLiteral("sway-start"));
    QTRY_VERIFY_WITH_TIMEOUT(!XTopLevels::find(display, kMainSize), kWait);
    // The banner follows the window, mapped by the compositor a moment later: seen, then gone.
    QTRY_VERIFY_WITH_TIMEOUT(XTopLevels::find(display, kBannerSize), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!XTopLevels::find(display, kBannerSize), kWait);
    QCOMPARE(m_app.state(), QProcess::Running);
    // Its choice, said once at start.
    QTRY_VERIFY_WITH_TIMEOUT(m_app.canReadLine(), kWait);
    const QByteArray said = m_app.readAllStandardError();
    QVERIFY2(said.contains("session Wayland (sway), X windows under Xwayland; input ") &&
                 said.contains("; pictures wlr-screencopy"),
             said.constData());
    // The compositor's own virtual devices where /dev/uinput cannot be opened.
    QVERIFY2(said.contains("input uinput;") || said.contains("input wlr-virtual-input;"),
             said.constData());
}

void TestSwayApp::cleanupTestCase() {
    if (m_app.state() != QProcess::NotRunning) {
        ::kill(pid_t(m_app.processId()), SIGTERM);
        if (!m_app.waitForFinished(kWait))
            m_app.kill();
    }
}

// Key 2 double picks the laser, Key 2 held shows it at the pointer, over a full-screen window
// that keeps the keyboard, and letting go closes it.
void TestSwayApp::heldKeyTwoShowsTheToolOverAShow() {
    Show show;
    show.showFullScreen();
    QVERIFY(QTest::qWaitForWindowExposed(&show));
    QTRY_VERIFY_WITH_TIMEOUT(show.isActiveWindow(), kWait);
    const QPoint at(600, 400);
    QVERIFY(g_session->send(
        {"motion 300 300", QStringLiteral("motion %1 %2").arg(at.x()).arg(at.y())}));
    QTRY_COMPARE_WITH_TIMEOUT(pixel(at), kShow, kWait);

    chord(KEY_K); // Key 2 double: mouse to laser
    // The tool's name shows in the middle of the screen, above the show.
    QTRY_VERIFY_WITH_TIMEOUT(pixel(QPoint(kWidth / 2, kHeight / 2)) != kShow, kWait);
    saveScreen(QStringLiteral("sway-tool-notice"));
    QTRY_COMPARE_WITH_TIMEOUT(pixel(QPoint(kWidth / 2, kHeight / 2)), kShow, kWait);

    // Key 2 held: the chord goes down and stays down.
    holdKeyTwo(true);
    QTRY_COMPARE_WITH_TIMEOUT(pixel(at), kLaser, kWait);
    const QImage shown = screen();
    saveScreen(QStringLiteral("sway-laser"));
    // A dot over the show, which the compositor blends under the overlay: no picture of the
    // screen is taken for it, and Xwayland's own would be black.
    QCOMPARE(shown.pixelColor(at + QPoint(40, 0)), kShow);
    // The dot follows the pointer.
    const QPoint moved(800, 500);
    QVERIFY(g_session->send({QStringLiteral("motion %1 %2").arg(moved.x()).arg(moved.y())}));
    QTRY_COMPARE_WITH_TIMEOUT(pixel(moved), kLaser, kWait);
    QTRY_COMPARE_WITH_TIMEOUT(pixel(at), kShow, kWait);
    // Pushed against the right edge, the pointer is put back 4 px inside the screen, and the
    // compositor's own pointer with it: the next motion goes on from there.
    const QPoint edge(kWidth - 1, moved.y()), inside(kWidth - 4, moved.y());
    QVERIFY(g_session->send({QStringLiteral("motion %1 %2").arg(edge.x()).arg(edge.y())}));
    QTRY_COMPARE_WITH_TIMEOUT(pointer(), inside, kWait);
    QTest::qWait(200);
    QVERIFY(g_session->send({QStringLiteral("rel -100 0")}));
    QTRY_COMPARE_WITH_TIMEOUT(pointer(), inside - QPoint(100, 0), kWait);
    QTRY_COMPARE_WITH_TIMEOUT(pixel(inside - QPoint(100, 0)), kLaser, kWait);
    // The show keeps the keyboard under the overlay.
    QVERIFY(g_session->send({QStringLiteral("tap %1").arg(KEY_PAGEDOWN)}));
    QTRY_COMPARE_WITH_TIMEOUT(show.keys, QList<int>{Qt::Key_PageDown}, kWait);
    QVERIFY(show.isActiveWindow());

    holdKeyTwo(false);
    QTRY_COMPARE_WITH_TIMEOUT(pixel(at), kShow, kWait);
    saveScreen(QStringLiteral("sway-closed"));
    QVERIFY(show.isActiveWindow());
}

// The next tool, the spotlight, veils the screen as it is now: what the show draws while it is
// held shows through, dimmed outside the disc at the pointer.
void TestSwayApp::spotlightShowsTheLiveScreen() {
    Show show;
    show.showFullScreen();
    QVERIFY(QTest::qWaitForWindowExposed(&show));
    QTRY_VERIFY_WITH_TIMEOUT(show.isActiveWindow(), kWait);
    const QPoint at(500, 300), away(100, 650);
    QVERIFY(g_session->send({QStringLiteral("motion %1 %2").arg(at.x()).arg(at.y())}));
    QTRY_COMPARE_WITH_TIMEOUT(pixel(at), kShow, kWait);
    chord(KEY_K); // laser to spotlight
    QTRY_VERIFY_WITH_TIMEOUT(pixel(QPoint(kWidth / 2, kHeight / 2)) != kShow, kWait);
    QTRY_COMPARE_WITH_TIMEOUT(pixel(QPoint(kWidth / 2, kHeight / 2)), kShow, kWait);

    holdKeyTwo(true);
    QTRY_VERIFY_WITH_TIMEOUT(pixel(away) != kShow, kWait);
    const QColor veiled = pixel(away);
    QVERIFY2(veiled.green() < kShow.green(), qPrintable(veiled.name()));
    QCOMPARE(pixel(at), kShow);
    // The show changes under the veil, and the change is seen, lit and dimmed alike.
    const QColor slide(40, 60, 200);
    show.colour = slide;
    show.update();
    QTRY_COMPARE_WITH_TIMEOUT(pixel(at), slide, kWait);
    QTRY_VERIFY_WITH_TIMEOUT(pixel(away).blue() > pixel(away).green(), kWait);
    saveScreen(QStringLiteral("sway-spotlight"));
    QVERIFY(show.isActiveWindow());

    holdKeyTwo(false);
    QTRY_COMPARE_WITH_TIMEOUT(pixel(away), slide, kWait);
}

// Q Button long opens the annotation over the show, a drag draws on it, Q Button saves a
// screenshot, and Q Button long closes it again.
void TestSwayApp::annotationDrawsAndTheScreenshotIsSaved() {
    Show show;
    show.showFullScreen();
    QVERIFY(QTest::qWaitForWindowExposed(&show));
    QTRY_VERIFY_WITH_TIMEOUT(show.isActiveWindow(), kWait);
    // Inside the exit button, right of the middle near the bottom edge.
    const QPoint exitButton(kWidth / 2 + 80, kHeight - 70);
    QVERIFY(g_session->send({"motion 100 100"}));
    QTRY_COMPARE_WITH_TIMEOUT(pixel(exitButton), kShow, kWait);

    chord(KEY_M);
    QTRY_VERIFY_WITH_TIMEOUT(pixel(exitButton) != kShow, kWait);
    chord(KEY_Y); // the red pen
    QTest::qWait(500);
    const QPoint from(300, 300), to(700, 300);
    QStringList drag = {QStringLiteral("motion %1 %2").arg(from.x()).arg(from.y()),
                        QStringLiteral("button %1 1").arg(BTN_LEFT)};
    for (int i = 1; i <= 20; ++i) {
        const QPoint p = from + (to - from) * i / 20;
        drag << QStringLiteral("motion %1 %2").arg(p.x()).arg(p.y());
    }
    drag << QStringLiteral("button %1 0").arg(BTN_LEFT);
    QVERIFY(g_session->send(drag));
    QTRY_COMPARE_WITH_TIMEOUT(pixel(QPoint(500, 300)), kRedPen, kWait);
    saveScreen(QStringLiteral("sway-annotation"));

    chord(KEY_L);
    QTRY_COMPARE_WITH_TIMEOUT(screenshots().size(), 1, kWait);
    QImage shot;
    QTRY_VERIFY_WITH_TIMEOUT(shot.load(screenshots().first()), kWait);
    QCOMPARE(shot.size(), QSize(kWidth, kHeight));
    // What was on the screen, not black.
    QCOMPARE(shot.pixelColor(QPoint(100, 200)), kShow);

    chord(KEY_M); // and off again
    QTRY_COMPARE_WITH_TIMEOUT(pixel(exitButton), kShow, kWait);
    QTRY_COMPARE_WITH_TIMEOUT(pixel(QPoint(500, 300)), kShow, kWait);
}

// Key 4 long starts the slide show of the program in front with its own keys, and ends it
// again once the show is what is in front.
void TestSwayApp::keyFourStartsAndEndsAnImpressShow() {
    if (ImpressDeck::office().isEmpty())
        QSKIP("LibreOffice Impress is not installed");
    ImpressDeck deck;
    QVERIFY(deck.prepare());
    QVERIFY(deck.start(QProcessEnvironment::systemEnvironment()));
    const QColor red = ImpressDeck::kFirst, blue = ImpressDeck::kSecond;
    // Its first start in a fresh profile is slow.
    QTRY_VERIFY_WITH_TIMEOUT(ImpressDeck::showsSomewhere(screen(), red), 120000);
    QVERIFY(!ImpressDeck::shows(screen(), red));
    // A click on the editor's canvas, so that the editor is in front with the keyboard.
    QVERIFY(g_session->send({"motion 300 450", QStringLiteral("button %1 1").arg(BTN_LEFT),
                             QStringLiteral("button %1 0").arg(BTN_LEFT)}));
    QTest::qWait(500);

    chord(KEY_A); // Key 4 long
    QTRY_VERIFY_WITH_TIMEOUT(ImpressDeck::shows(screen(), red), kWait);
    saveScreen(QStringLiteral("sway-impress-show"));
    // The receiver's own Page Down reaches the show as any keyboard's.
    QVERIFY(g_session->send({QStringLiteral("tap %1").arg(KEY_PAGEDOWN)}));
    QTRY_VERIFY_WITH_TIMEOUT(ImpressDeck::shows(screen(), blue), kWait);

    chord(KEY_A);
    QTRY_VERIFY_WITH_TIMEOUT(
        !ImpressDeck::shows(screen(), blue) && !ImpressDeck::shows(screen(), red), kWait);
    QVERIFY(ImpressDeck::showsSomewhere(screen(), blue)); // the editor, at the second slide
    saveScreen(QStringLiteral("sway-impress-editor"));
}

void TestSwayApp::endsCleanly() {
    QCOMPARE(m_app.state(), QProcess::Running);
    ::kill(pid_t(m_app.processId()), SIGTERM);
    QVERIFY(m_app.waitForFinished(kWait));
    QCOMPARE(m_app.exitStatus(), QProcess::NormalExit);
    QVERIFY2(m_app.exitCode() == 0, m_app.readAllStandardError().right(3000).constData());
}

int main(int argc, char** argv) {
    // The session comes first: Qt connects to its Xwayland when the application starts.
    SwaySession session;
    if (session.startBeforeApplication(kWidth, kHeight, &g_sessionError))
        g_session = &session;
    QApplication app(argc, argv);
    TestSwayApp test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_swayapp_umockdev.moc"

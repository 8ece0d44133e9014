#include <QElapsedTimer>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QtTest>

#include <csignal>

#include "support/appsandbox.h"
#include "support/xkeys.h"
#include "support/xscreen.h"
#include "support/xtoplevels.h"
#include "support/xvfbserver.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

constexpr int kWait = 15000;
constexpr QSize kScreen(1920, 1080);
constexpr unsigned long kGrey = 0x808080;
// Inside the notices in the middle of the screen, and inside what each tool shows as it was.
constexpr QPoint kNoticeSpot(800, 470);

// Windows come and go while the tree is walked; a vanished one is simply not counted.
int ignoreXError(Display*, XErrorEvent*) {
    return 0;
}

} // namespace

// The real program under its own X server: Key 2 double picks the next tool, holding Key 2
// shows it over the frozen screen at the pointer, letting go closes it.
class TestToolsX11 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void heldToolShowsAtThePointer_data();
    void heldToolShowsAtThePointer();
    void screenshotsHoldNoNotice();

private:
    void chord(PenChords::Key press) { XKeys::chord(m_display, press); }
    void movePointer(QPoint p);
    QPoint pointer();
    QColor pixel(QPoint p);
    bool fullScreenWindowShown();

    XvfbServer m_xvfb;
    Display* m_display = nullptr;
    AppSandbox m_sandbox;
    QProcess m_app;
};

void TestToolsX11::movePointer(QPoint p) {
    XScreen::movePointer(m_display, p);
}

QPoint TestToolsX11::pointer() {
    return XScreen::pointer(m_display);
}

QColor TestToolsX11::pixel(QPoint p) {
    return XScreen::pixel(m_display, p);
}

bool TestToolsX11::fullScreenWindowShown() {
    return XTopLevels::find(m_display, kScreen) == QRect(QPoint(0, 0), kScreen);
}

void TestToolsX11::initTestCase() {
    if (!m_xvfb.start(kScreen.width(), kScreen.height()))
        QSKIP("Xvfb is not available");
    m_display = XOpenDisplay(qPrintable(m_xvfb.displayName()));
    QVERIFY(m_display);
    XSetErrorHandler(ignoreXError);
    // A plain grey desktop, so that what each tool draws can be told apart.
    XSetWindowBackground(m_display, DefaultRootWindow(m_display), kGrey);
    XClearWindow(m_display, DefaultRootWindow(m_display));
    XSync(m_display, False);

    QVERIFY(m_sandbox.prepare());
    m_app.setProcessEnvironment(m_sandbox.environment(m_xvfb.displayName()));
    m_app.setProcessChannelMode(QProcess::ForwardedChannels);
    m_app.start(m_sandbox.binary(), QStringList());
    QVERIFY(m_app.waitForStarted());
    // The settings window shows itself at start and hides about half a second later, then the
    // banner fades; neither may be in the frozen picture under a tool.
    QTRY_VERIFY_WITH_TIMEOUT(XTopLevels::find(m_display, QSize(999, 650)), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!XTopLevels::find(m_display, QSize(999, 650)), kWait);
    // The banner maps a moment after the window hides: seen first, so that its wait cannot pass
    // before it has come.
    QTRY_VERIFY_WITH_TIMEOUT(XTopLevels::find(m_display, QSize(300, 60)), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!XTopLevels::find(m_display, QSize(300, 60)), kWait);
    QCOMPARE(m_app.state(), QProcess::Running);
}

void TestToolsX11::cleanupTestCase() {
    if (m_app.state() != QProcess::NotRunning) {
        kill(pid_t(m_app.processId()), SIGTERM);
        if (!m_app.waitForFinished(kWait))
            m_app.kill();
    }
    if (m_display)
        XCloseDisplay(m_display);
}

void TestToolsX11::heldToolShowsAtThePointer_data() {
    QTest::addColumn<QString>("tool");
    // The cycle starts at the mouse; each row moves one tool on.
    QTest::newRow("laser") << "laser";
    QTest::newRow("spotlight") << "spotlight";
    QTest::newRow("magnifier") << "magnifier";
}

void TestToolsX11::heldToolShowsAtThePointer() {
    QFETCH(QString, tool);
    const QPoint at(900, 500);
    movePointer(QPoint(300, 300));
    chord(PenChords::Key2Double);
    // The tool's name is on the screen when Key 2 is held; the picture under the tool must not
    // hold it.
    QTRY_VERIFY_WITH_TIMEOUT(pixel(kNoticeSpot) != QColor(kGrey), kWait);
    QVERIFY(!fullScreenWindowShown());

    // Key 2 held: the chord goes down and stays down.
    XKeys::hold(m_display, PenChords::Key2LongStart);
    QElapsedTimer clock;
    clock.start();
    QTRY_VERIFY_WITH_TIMEOUT(fullScreenWindowShown(), kWait);
    movePointer(at);
    if (tool == "laser") {
        QTRY_COMPARE_WITH_TIMEOUT(pixel(at), QColor(255, 22, 0), kWait);
        QCOMPARE(pixel(at + QPoint(40, 0)), QColor(kGrey));
    } else if (tool == "spotlight") {
        QTRY_VERIFY_WITH_TIMEOUT(pixel(at + QPoint(400, 0)).red() < 100, kWait);
        QTRY_COMPARE_WITH_TIMEOUT(pixel(at), QColor(kGrey), kWait);
        QCOMPARE(pixel(at + QPoint(150, 0)), QColor(kGrey));
    } else {
        // The ring, 177 to 179 px from the pointer, in the default blue.
        QTRY_VERIFY_WITH_TIMEOUT(pixel(at + QPoint(178, 0)).blue() > 200, kWait);
        QVERIFY(pixel(at + QPoint(178, 0)).red() < 60);
        QCOMPARE(pixel(at + QPoint(250, 0)), QColor(kGrey));
    }
    QCOMPARE(pixel(kNoticeSpot), QColor(kGrey));
    // The pointer is held 4 px inside the screen while a tool is held.
    movePointer(QPoint(0, 500));
    QTRY_COMPARE_WITH_TIMEOUT(pointer(), QPoint(4, 500), kWait);

    XKeys::release(m_display, PenChords::Key2LongStart);
    chord(PenChords::Key2LongEnd);
    QTRY_VERIFY_WITH_TIMEOUT(!fullScreenWindowShown(), kWait);
    QVERIFY(clock.elapsed() >= 900);
    QCOMPARE(pixel(at), QColor(kGrey));
}

// Two screenshots in quick succession: the notice of the first is on the screen when the second
// is taken, and in neither picture.
void TestToolsX11::screenshotsHoldNoNotice() {
    const auto shots = [&] {
        QStringList found;
        QDirIterator it(m_sandbox.path("home"), {"*.png"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        return found;
    };
    QTRY_COMPARE_WITH_TIMEOUT(pixel(kNoticeSpot), QColor(kGrey), kWait);
    chord(PenChords::QButtonSingle);
    QTRY_COMPARE_WITH_TIMEOUT(shots().size(), 1, kWait);
    QTRY_VERIFY_WITH_TIMEOUT(pixel(kNoticeSpot) != QColor(kGrey), kWait);
    chord(PenChords::QButtonSingle);
    QTRY_COMPARE_WITH_TIMEOUT(shots().size(), 2, kWait);
    for (const QString& file : shots()) {
        // Written once complete: wait until it reads.
        QImage shot;
        QTRY_VERIFY_WITH_TIMEOUT(shot.load(file), kWait);
        QCOMPARE(shot.size(), kScreen);
        QVERIFY2(shot.pixelColor(kNoticeSpot) == QColor(kGrey), qPrintable(file));
    }
}

QTEST_MAIN(TestToolsX11)
#include "tst_tools_x11.moc"

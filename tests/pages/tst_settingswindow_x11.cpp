#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <optional>

#include "support/appsandbox.h"
#include "support/xproperties.h"
#include "support/xwindowmanager.h"
#include "support/xkeys.h"
#include "support/xscreen.h"
#include "support/xtoplevels.h"
#include "support/xvfbserver.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

constexpr int kWait = 15000;
const QSize kWindowSize(999, 650);
const QSize kBannerSize(300, 60);
// The title band of every page, clear of the start-up banner in the middle of the screen.
const QRect kTitleBand(0, 0, 999, 70);
// X keycode of Tab.
constexpr unsigned kTab = 23;

// Where the user clicks, in window coordinates.
const QPoint kKey2Marker(690, 318);
const QPoint kKey5Marker(310, 135);
const QPoint kLaserSizeSlider(875, 524);
const QPoint kMouseToolBox(769, 335);
const QPoint kToolSelector(847, 372);
const QPoint kSpotlightItem(847, 427);
const QPoint kLinkField(160, 258);
const QPoint kHelpButton(920, 610);
const QPoint kSettingsButton(960, 610);
const QPoint kKeyTestButton(80, 605);
const QPoint kBackButton(46, 610);
const QPoint kLanguageBox(695, 176);

// The button that leads to each page; from the other pages the back button leads to the main
// page.
const QMap<QString, QPoint> kPageButtons = {{QStringLiteral("help"), kHelpButton},
                                            {QStringLiteral("settings"), kSettingsButton},
                                            {QStringLiteral("key test"), kKeyTestButton},
                                            {QStringLiteral("main"), kBackButton}};

// A drag with the left button, in steps as a hand makes it.
void drag(Display* display, QPoint from, QPoint by) {
    XTestFakeMotionEvent(display, -1, from.x(), from.y(), CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XSync(display, False);
    const int steps = 10;
    for (int i = 1; i <= steps; ++i) {
        const QPoint p = from + by * i / steps;
        XTestFakeMotionEvent(display, -1, p.x(), p.y(), CurrentTime);
        XSync(display, False);
        QTest::qWait(20);
    }
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
}

} // namespace

// The settings window of the real program under a real window manager, clicked as a user
// clicks it: every page has to come when its button is pressed, whatever was clicked before.
class TestSettingsWindowX11 : public QObject {
    Q_OBJECT
public:
    Display* display = nullptr;

private slots:
    void initTestCase();
    void cleanup();
    void pageComesAfterClicks_data();
    void pageComesAfterClicks();
    void titledCentredAndDraggedByTheHeader();

private:
    // Starts the program and brings its window back after the start-up hide, shown and active.
    void startAndShow();
    QImage titleBand() const;
    // The title band once it has stopped changing.
    QImage settledTitleBand();
    // Clicks a page's button and comes back, to learn what that page's title band looks like.
    void visitPage(const QString& page);
    void stop();

    XWindowManager m_wm;
    std::optional<AppSandbox> m_sandbox;
    QProcess m_app;
    QRect m_window;
    // The title band of each page.
    QHash<QString, QImage> m_pages;
};

void TestSettingsWindowX11::initTestCase() {
    if (!m_wm.start())
        QSKIP("openbox is not installed");
    // Learnt in a run of its own: a visit changes where the focus is, and with it what the
    // clicks of a test do.
    startAndShow();
    m_pages.insert(QStringLiteral("main"), settledTitleBand());
    for (const char* page : {"help", "settings", "key test"})
        visitPage(QString::fromLatin1(page));
    stop();
}

void TestSettingsWindowX11::cleanup() {
    stop();
}

void TestSettingsWindowX11::stop() {
    if (m_app.state() != QProcess::NotRunning) {
        m_app.kill();
        m_app.waitForFinished();
    }
    m_sandbox.reset();
}

void TestSettingsWindowX11::startAndShow() {
    m_sandbox.emplace();
    QVERIFY(m_sandbox->prepare());
    const QProcessEnvironment env = m_sandbox->environment(qEnvironmentVariable("DISPLAY"));
    m_app.setProcessEnvironment(env);
    m_app.setProcessChannelMode(QProcess::ForwardedChannels);
    m_app.start(m_sandbox->binary(), QStringList());
    QVERIFY(m_app.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(XTopLevels::find(display, kWindowSize).has_value(), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!XTopLevels::find(display, kWindowSize), kWait);
    // The start-up banner takes the window manager's attention when it maps: the user comes
    // back to the window after that.
    QTRY_VERIFY_WITH_TIMEOUT(XTopLevels::find(display, kBannerSize).has_value(), kWait);

    // A second launch shows the window again, as the desktop's launcher would.
    QProcess second;
    second.setProcessEnvironment(env);
    second.start(m_sandbox->binary(), QStringList());
    QVERIFY(second.waitForFinished(kWait));
    QTRY_VERIFY_WITH_TIMEOUT(XTopLevels::find(display, kWindowSize).has_value(), kWait);
    m_window = *XTopLevels::find(display, kWindowSize);
    const auto ourWindowIsActive = [&] {
        XWindowAttributes a = {};
        const Window active = XProperties::activeWindow(display);
        return active != None && XGetWindowAttributes(display, active, &a) &&
               QSize(a.width, a.height) == kWindowSize;
    };
    QTRY_VERIFY_WITH_TIMEOUT(ourWindowIsActive(), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!XTopLevels::find(display, kBannerSize), kWait);
}

QImage TestSettingsWindowX11::titleBand() const {
    return XScreen::grab(display, kTitleBand.translated(m_window.topLeft()));
}

QImage TestSettingsWindowX11::settledTitleBand() {
    QImage last = titleBand();
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < kWait) {
        QTest::qWait(150);
        const QImage now = titleBand();
        if (now == last)
            return now;
        last = now;
    }
    return last;
}

void TestSettingsWindowX11::visitPage(const QString& page) {
    const QImage main = m_pages.value(QStringLiteral("main"));
    XScreen::click(display, m_window.topLeft() + kPageButtons.value(page));
    QTRY_VERIFY_WITH_TIMEOUT(titleBand() != main, kWait);
    m_pages.insert(page, settledTitleBand());
    XScreen::click(display, m_window.topLeft() + kBackButton);
    QTRY_VERIFY_WITH_TIMEOUT(titleBand() == main, kWait);
}

void TestSettingsWindowX11::pageComesAfterClicks_data() {
    QTest::addColumn<QList<QPoint>>("clicks");
    QTest::addColumn<bool>("tabAfterwards");
    QTest::addColumn<QString>("page");

    QTest::newRow("laser size slider, then Help")
        << QList<QPoint>{kKey2Marker, kLaserSizeSlider} << false << "help";
    QTest::newRow("tool check box, then Help")
        << QList<QPoint>{kKey2Marker, kMouseToolBox} << false << "help";
    QTest::newRow("tool selector choice, then Key Detection")
        << QList<QPoint>{kKey2Marker, kToolSelector, kSpotlightItem} << false << "key test";
    QTest::newRow("slider, panel closed by its marker, Tab, then Help")
        << QList<QPoint>{kKey2Marker, kLaserSizeSlider, kKey2Marker} << true << "help";
    QTest::newRow("link field, then Settings")
        << QList<QPoint>{kKey5Marker, kLinkField} << false << "settings";
    QTest::newRow("language list opened and closed, then back")
        << QList<QPoint>{kSettingsButton, kLanguageBox, kLanguageBox} << true << "main";
}

void TestSettingsWindowX11::pageComesAfterClicks() {
    QFETCH(QList<QPoint>, clicks);
    QFETCH(bool, tabAfterwards);
    QFETCH(QString, page);

    startAndShow();
    if (QTest::currentTestFailed())
        return;
    // What the page looks like, reached straight from a fresh main page.
    const QImage expected = m_pages.value(page);
    QVERIFY(!expected.isNull());
    QCOMPARE(settledTitleBand(), m_pages.value(QStringLiteral("main")));

    for (const QPoint& p : clicks) {
        XScreen::click(display, m_window.topLeft() + p);
        QTest::qWait(200);
    }
    if (tabAfterwards)
        XKeys::tap(display, kTab);
    XScreen::click(display, m_window.topLeft() + kPageButtons.value(page));
    QTRY_VERIFY_WITH_TIMEOUT(titleBand() == expected, kWait);

    // Still answering: it ends at once when asked to.
    kill(pid_t(m_app.processId()), SIGTERM);
    QVERIFY(m_app.waitForFinished(kWait));
    QCOMPARE(m_app.exitCode(), 0);
}

void TestSettingsWindowX11::titledCentredAndDraggedByTheHeader() {
    startAndShow();
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(XProperties::text(display, XProperties::activeWindow(display), "_NET_WM_NAME"),
             QStringLiteral("Tavrio"));
    // On the test's 1280 x 800 screen.
    const QPoint centred((1280 - 999) / 2, (800 - 650) / 2);
    QCOMPARE(m_window.topLeft(), centred);
    settledTitleBand();
    const auto windowAt = [&] {
        return XTopLevels::find(display, kWindowSize)->topLeft();
    };

    // The header of the main page and of the help page, clear of their controls.
    drag(display, m_window.topLeft() + QPoint(600, 40), QPoint(-60, -40));
    QTRY_COMPARE_WITH_TIMEOUT(windowAt(), centred - QPoint(60, 40), kWait);
    m_window.moveTopLeft(windowAt());
    XScreen::click(display, m_window.topLeft() + kHelpButton);
    QTRY_VERIFY_WITH_TIMEOUT(titleBand() == m_pages.value(QStringLiteral("help")), kWait);
    drag(display, m_window.topLeft() + QPoint(500, 20), QPoint(100, 30));
    QTRY_COMPARE_WITH_TIMEOUT(windowAt(), centred + QPoint(40, -10), kWait);
    m_window.moveTopLeft(windowAt());
    // Below the header the window stays put.
    drag(display, m_window.topLeft() + QPoint(500, 300), QPoint(100, 30));
    QTest::qWait(300);
    QCOMPARE(windowAt(), centred + QPoint(40, -10));
    // Not past the screen's edge.
    drag(display, m_window.topLeft() + QPoint(500, 20), QPoint(-800, -800));
    QTRY_COMPARE_WITH_TIMEOUT(windowAt(), QPoint(0, 0), kWait);

    // Hidden by its close icon and shown again: centred again.
    XScreen::click(display, windowAt() + QPoint(962, 41));
    QTRY_VERIFY_WITH_TIMEOUT(!XTopLevels::find(display, kWindowSize), kWait);
    QProcess second;
    second.setProcessEnvironment(m_app.processEnvironment());
    second.start(m_sandbox->binary(), QStringList());
    QVERIFY(second.waitForFinished(kWait));
    QTRY_VERIFY_WITH_TIMEOUT(XTopLevels::find(display, kWindowSize).has_value(), kWait);
    QCOMPARE(windowAt(), centred);
}

int main(int argc, char** argv) {
    XvfbServer xvfb;
    if (!xvfb.startAndExport(1280, 800)) {
        fprintf(stderr, "could not start Xvfb\n");
        return 1;
    }
    QApplication app(argc, argv);
    TestSettingsWindowX11 test;
    test.display = XOpenDisplay(nullptr);
    // The program's windows come and go while the test looks at them: a window gone between
    // two requests is no reason to end.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    const int result = QTest::qExec(&test, argc, argv);
    XCloseDisplay(test.display);
    return result;
}

#include "tst_settingswindow_x11.moc"

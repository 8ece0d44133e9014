#include <QDir>
#include <QProcess>
#include <QtTest>

#include <memory>

#include "support/appsandbox.h"
#include "support/fakeshow.h"
#include "support/sessionprocess.h"
#include "support/xkeys.h"
#include "support/xscreen.h"
#include "support/xtestapplication.h"
#include "support/xtoplevels.h"
#include "support/xwindowmanager.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

Q_DECLARE_METATYPE(XWindowManager::Kind)

namespace {

// Generous: a loaded machine runs the program several times slower.
constexpr int kWait = 30000;
constexpr QSize kScreen(1280, 720);
constexpr unsigned long kShowRgb = 0x2040C0;
const QColor kShowColour(0x20, 0x40, 0xC0);
const QColor kLaser(255, 22, 0);
const QColor kBoard(24, 24, 39);
// X keycodes of the keys the show answers, and of Page Down.
constexpr unsigned kEscape = 9, kF5 = 71, kPageDown = 117;

int ignoreXError(Display*, XErrorEvent*) {
    return 0;
}

} // namespace

// The real program over a full-screen stand-in show under window managers that treat windows
// each in their own way (i3 tiles what it manages, fluxbox stacks it under a full-screen window):
// every tool, the annotation and the blackboard show their pixels above the show, the show is
// still full screen and has the keyboard after each has gone, nothing reaches it that the pen
// did not send, and a Page Down right after a short hold turns its slide.
class TestWindowManagersX11 : public QObject {
    Q_OBJECT
public:
    Display* display = nullptr;

private slots:
    void cleanup();
    void overlaysStayAboveTheShow_data();
    void overlaysStayAboveTheShow();

private:
    void startProgram(const QByteArray& settings);
    bool overlayShown();
    // Whether the notices are gone: the show's colour in the middle of the screen.
    bool middleIsTheShow() { return pixel(QPoint(640, 360)) == kShowColour; }
    QColor pixel(QPoint p) { return XScreen::pixel(display, p); }
    void movePointer(QPoint p);
    void save(const QString& name);

    std::unique_ptr<XWindowManager> m_wm;
    std::unique_ptr<AppSandbox> m_sandbox;
    SessionProcess m_app;
    QString m_name;
};

void TestWindowManagersX11::cleanup() {
    m_app.end(kWait);
    // A row that failed while it held the pointer.
    XUngrabPointer(display, CurrentTime);
    XSync(display, False);
    m_wm.reset();
}

void TestWindowManagersX11::startProgram(const QByteArray& settings) {
    m_sandbox = std::make_unique<AppSandbox>();
    QVERIFY(m_sandbox->prepare(settings));
    m_app.setProcessEnvironment(m_sandbox->environment(qgetenv("DISPLAY")));
    m_app.setProcessChannelMode(QProcess::ForwardedChannels);
    m_app.start(m_sandbox->binary(), QStringList());
    QVERIFY(m_app.waitForStarted());
    // Ready once the start-up banner has come and gone (the settings window before it may not
    // show at all: i3 keeps a new window unmapped behind a full-screen one).
    const auto bannerShown = [&] {
        return XTopLevels::find(display, QSize(300, 60)).has_value();
    };
    QTRY_VERIFY_WITH_TIMEOUT(bannerShown(), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!bannerShown(), kWait);
}

bool TestWindowManagersX11::overlayShown() {
    return XTopLevels::findOfProgram(display, "tavrio", [](QSize size) { return size == kScreen; })
        .has_value();
}

void TestWindowManagersX11::movePointer(QPoint p) {
    XTestFakeMotionEvent(display, -1, p.x(), p.y(), CurrentTime);
    XSync(display, False);
}

void TestWindowManagersX11::save(const QString& name) {
    const QString folder =
        qEnvironmentVariable("TAVRIO_SCREENSHOT_DIR", QDir::temp().filePath("shots"));
    QDir().mkpath(folder);
    XScreen::grab(display, QRect(QPoint(0, 0), kScreen))
        .save(QStringLiteral("%1/%2-%3.png").arg(folder, m_name, name));
}

void TestWindowManagersX11::overlaysStayAboveTheShow_data() {
    QTest::addColumn<XWindowManager::Kind>("kind");
    for (auto kind : {XWindowManager::Kind::Openbox, XWindowManager::Kind::Xfwm4,
                      XWindowManager::Kind::I3, XWindowManager::Kind::Fluxbox})
        QTest::newRow(qPrintable(XWindowManager::name(kind))) << kind;
}

void TestWindowManagersX11::overlaysStayAboveTheShow() {
    QFETCH(XWindowManager::Kind, kind);
    m_name = XWindowManager::name(kind);
    if (!XWindowManager::installed(kind))
        QSKIP(qPrintable(m_name + QStringLiteral(" is not installed")));
    m_wm = std::make_unique<XWindowManager>(kind);
    QVERIFY2(m_wm->start(), qPrintable(m_name + QStringLiteral(" did not start")));
    startProgram(QByteArray());
    if (QTest::currentTestFailed())
        return;

    FakeShow show("libreoffice", "libreoffice-impress", kShowRgb, {kF5, ShiftMask}, {kEscape, 0});
    QVERIFY(show.open(true));
    QVERIFY(show.bringToFront(kWait));
    QTRY_VERIFY_WITH_TIMEOUT(show.fullScreen(), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(middleIsTheShow(), kWait);
    show.clearReceived();

    const QPoint at(400, 300);
    movePointer(at);
    // The cycle starts at the mouse: laser, spotlight, magnifier.
    for (const QString tool : {"laser", "spotlight", "magnifier"}) {
        // The tool's name above the show; it is in no picture the tool shows.
        XKeys::chord(display, PenChords::Key2Double);
        QTRY_VERIFY_WITH_TIMEOUT(!middleIsTheShow(), kWait);
        XKeys::hold(display, PenChords::Key2LongStart);
        QTRY_VERIFY_WITH_TIMEOUT(overlayShown(), kWait);
        if (tool == "laser") {
            QTRY_COMPARE_WITH_TIMEOUT(pixel(at), kLaser, kWait);
        } else if (tool == "spotlight") {
            QTRY_VERIFY_WITH_TIMEOUT(pixel(at + QPoint(500, 0)).blue() < 0xC0, kWait);
            QCOMPARE(pixel(at), kShowColour);
        } else {
            // The ring, 177 to 179 px from the pointer, around the show enlarged.
            QTRY_VERIFY_WITH_TIMEOUT(pixel(at + QPoint(178, 0)) != kShowColour, kWait);
            QCOMPARE(pixel(at + QPoint(100, 0)), kShowColour);
        }
        save(tool);
        QVERIFY(show.active());
        XKeys::release(display, PenChords::Key2LongStart);
        XKeys::chord(display, PenChords::Key2LongEnd);
        QTRY_VERIFY_WITH_TIMEOUT(!overlayShown(), kWait);
        QVERIFY(show.fullScreen());
        QVERIFY(show.active());
    }

    // The annotation with a stroke on it, then the blackboard (the program started again with
    // the Q Button's long press set to it).
    for (const bool board : {false, true}) {
        if (board) {
            m_app.end(kWait);
            startProgram("<bRidoDraworBlack>0</bRidoDraworBlack>");
            if (QTest::currentTestFailed())
                return;
            QTRY_VERIFY_WITH_TIMEOUT(middleIsTheShow(), kWait);
        }
        XKeys::chord(display, PenChords::QButtonLong);
        QTRY_VERIFY_WITH_TIMEOUT(overlayShown(), kWait);
        const QPoint from(300, 500);
        if (board)
            QTRY_COMPARE_WITH_TIMEOUT(pixel(from), kBoard, kWait);
        else
            QTRY_COMPARE_WITH_TIMEOUT(pixel(from), kShowColour, kWait);
        movePointer(from);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        for (int step = 1; step <= 10; ++step) {
            movePointer(from + QPoint(step * 20, 0));
            QTest::qWait(10);
        }
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XSync(display, False);
        QTRY_COMPARE_WITH_TIMEOUT(pixel(from + QPoint(100, 0)), QColor(Qt::black), kWait);
        save(board ? QStringLiteral("blackboard") : QStringLiteral("annotation"));
        QVERIFY(show.active());
        XKeys::chord(display, PenChords::QButtonLong);
        QTRY_VERIFY_WITH_TIMEOUT(!overlayShown(), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(show.fullScreen(), kWait);
        QVERIFY(show.active());
    }
    QCOMPARE(show.unasked(), QStringList());

    // A short hold and Page Down right after it: the slide turns. The tool is the mouse in
    // the program started last, which then asks for no overlay: back to the laser.
    XKeys::chord(display, PenChords::Key2Double);
    QTRY_VERIFY_WITH_TIMEOUT(!middleIsTheShow(), kWait);
    XKeys::hold(display, PenChords::Key2LongStart);
    QTest::qWait(300);
    XKeys::release(display, PenChords::Key2LongStart);
    XKeys::chord(display, PenChords::Key2LongEnd);
    QTest::qWait(100);
    XKeys::tap(display, kPageDown);
    QTRY_COMPARE_WITH_TIMEOUT(show.unasked(), QStringList{"key 117 0"}, kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!overlayShown(), kWait);
    QVERIFY(show.fullScreen());
    QVERIFY(show.active());

    // The show's menu open, which holds the pointer (here a grab of the test's own): the dot
    // still follows the pointer over the frozen slide.
    movePointer(at);
    QCOMPARE(XGrabPointer(display, DefaultRootWindow(display), False,
                          ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                          GrabModeAsync, None, None, CurrentTime),
             GrabSuccess);
    XSync(display, False);
    XKeys::hold(display, PenChords::Key2LongStart);
    QTRY_VERIFY_WITH_TIMEOUT(overlayShown(), kWait);
    QTRY_COMPARE_WITH_TIMEOUT(pixel(at), kLaser, kWait);
    const QPoint moved = at + QPoint(300, 150);
    movePointer(moved);
    QTRY_COMPARE_WITH_TIMEOUT(pixel(moved), kLaser, kWait);
    QCOMPARE(pixel(at), kShowColour);
    save(QStringLiteral("laser-under-menu"));
    XKeys::release(display, PenChords::Key2LongStart);
    XKeys::chord(display, PenChords::Key2LongEnd);
    QTRY_VERIFY_WITH_TIMEOUT(!overlayShown(), kWait);
    XUngrabPointer(display, CurrentTime);
    XSync(display, False);
}

int main(int argc, char** argv) {
    // The test's own windows are none; the program under test and the show use the server.
    XTestApplication x11(argc, argv, kScreen, XTestApplication::Windows::Offscreen);
    if (!x11.started())
        return 1;
    XSetErrorHandler(ignoreXError);
    TestWindowManagersX11 test;
    test.display = x11.display();
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowmanagers_x11.moc"

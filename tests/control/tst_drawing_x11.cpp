#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <cstdio>

#include "support/appsandbox.h"
#include "support/xkeys.h"
#include "support/xscreen.h"
#include "support/xtoplevels.h"
#include "support/xvfbserver.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {

constexpr int kWait = 15000;
const QSize kScreen(1024, 768);
const QColor kRedPen(0xFF, 0x41, 0x41);

} // namespace

// The real program under its own X server: the annotation key freezes the screen under the
// overlay, a drag draws on it, and the screenshot key saves what is on the screen.
class TestDrawingX11 : public QObject {
    Q_OBJECT
public:
    Display* display = nullptr;

private slots:
    void initTestCase();
    void cleanupTestCase();
    void drawAndSave();

private:
    QColor pixelAt(QPoint p);
    bool screenMiddleShows(const QColor& colour);
    void drag(QPoint from, QPoint to);
    QStringList screenshots() const;

    AppSandbox m_sandbox;
    QProcess m_app;
};

QColor TestDrawingX11::pixelAt(QPoint p) {
    XSync(display, False);
    return XScreen::pixel(display, p);
}

// Whether the colour notice, centred on the screen, shows that colour somewhere.
bool TestDrawingX11::screenMiddleShows(const QColor& colour) {
    const QRect middle(kScreen.width() / 2 - 150, kScreen.height() / 2 - 100, 300, 200);
    XSync(display, False);
    XImage* image = XGetImage(display, DefaultRootWindow(display), middle.x(), middle.y(),
                              middle.width(), middle.height(), AllPlanes, ZPixmap);
    if (!image)
        return false;
    bool found = false;
    for (int y = 0; y < middle.height() && !found; y += 2)
        for (int x = 0; x < middle.width() && !found; x += 2)
            found = QColor(QRgb(XGetPixel(image, x, y) & 0xFFFFFF)) == colour;
    XDestroyImage(image);
    return found;
}

void TestDrawingX11::drag(QPoint from, QPoint to) {
    XTestFakeMotionEvent(display, -1, from.x(), from.y(), CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XSync(display, False);
    for (int i = 1; i <= 20; ++i) {
        const QPoint p = from + (to - from) * i / 20;
        XTestFakeMotionEvent(display, -1, p.x(), p.y(), CurrentTime);
        XSync(display, False);
        QTest::qWait(10);
    }
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
}

QStringList TestDrawingX11::screenshots() const {
    QStringList found;
    QDirIterator it(m_sandbox.path("home/Desktop/Tavrio"), {"*.png"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

void TestDrawingX11::initTestCase() {
    QVERIFY(m_sandbox.prepare());
    m_app.setProcessEnvironment(m_sandbox.environment(qEnvironmentVariable("DISPLAY")));
    m_app.setProcessChannelMode(QProcess::ForwardedChannels);
    m_app.start(m_sandbox.binary(), QStringList());
    QVERIFY(m_app.waitForStarted());
    // The settings window shows for half a second at start, then the banner fades; let both go
    // before the screen is frozen under the overlay.
    QTRY_VERIFY_WITH_TIMEOUT(XTopLevels::find(display, QSize(999, 650)), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!XTopLevels::find(display, QSize(999, 650)), kWait);
    // The banner maps a moment after the window hides: seen first, so that its wait cannot pass
    // before it has come.
    QTRY_VERIFY_WITH_TIMEOUT(XTopLevels::find(display, QSize(300, 60)), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!XTopLevels::find(display, QSize(300, 60)), kWait);
    QCOMPARE(m_app.state(), QProcess::Running);
}

void TestDrawingX11::cleanupTestCase() {
    if (m_app.state() == QProcess::NotRunning)
        return;
    kill(pid_t(m_app.processId()), SIGTERM);
    if (!m_app.waitForFinished(kWait))
        m_app.kill();
}

void TestDrawingX11::drawAndSave() {
    // The exit button sits right of the middle, 100 px above the bottom edge.
    const QPoint exitButton(kScreen.width() / 2 - 30 + 80 + 30, kScreen.height() - 100 + 30);
    const QColor before = pixelAt(exitButton);
    XKeys::chord(display, PenChords::QButtonLong);
    QTRY_VERIFY_WITH_TIMEOUT(pixelAt(exitButton) != before, kWait);

    XKeys::chord(display, PenChords::Key1Single); // red
    // The key reaches the program through the listener and the drag through the overlay's own
    // connection; a colour key that arrives while a stroke is under way is ignored, so wait for
    // the colour notice before drawing.
    QTRY_VERIFY_WITH_TIMEOUT(screenMiddleShows(kRedPen), kWait);
    const QPoint from(300, 300), to(700, 300);
    drag(from, to);
    QTRY_COMPARE_WITH_TIMEOUT(pixelAt({500, 300}), kRedPen, kWait);
    QCOMPARE(pixelAt({500, 320}), before); // the frozen black screen around the stroke

    XKeys::chord(display, PenChords::QButtonSingle);
    QTRY_COMPARE_WITH_TIMEOUT(screenshots().size(), 1, kWait);
    QImage shot;
    QTRY_VERIFY_WITH_TIMEOUT(shot.load(screenshots().first()), kWait);
    QCOMPARE(shot.size(), kScreen);
    QCOMPARE(shot.pixelColor(500, 300), kRedPen);

    XKeys::chord(display, PenChords::QButtonLong); // and off again
    QTRY_COMPARE_WITH_TIMEOUT(pixelAt(exitButton), before, kWait);
}

int main(int argc, char** argv) {
    XvfbServer xvfb;
    if (!xvfb.startAndExport(kScreen.width(), kScreen.height())) {
        fprintf(stderr, "could not start Xvfb\n");
        return 1;
    }
    QCoreApplication app(argc, argv);
    TestDrawingX11 test;
    test.display = XOpenDisplay(nullptr);
    const int result = QTest::qExec(&test, argc, argv);
    XCloseDisplay(test.display);
    return result;
}

#include "tst_drawing_x11.moc"

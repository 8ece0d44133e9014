#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

#include "overlays/promptwindow.h"
#include "overlays/promptwindow2.h"
#include "platform/x11/cx11overlaywindows.h"
#include "support/fakeshow.h"
#include "support/xscreen.h"
#include "support/xtestapplication.h"
#include "support/xwindowmanager.h"

namespace {

constexpr int kWait = 10000;
const QColor kShowColour(0x20, 0xA0, 0x20);
const QColor kBannerFill(0x2F, 0x2F, 0x2F);
const QColor kRing(0xFF, 0xCC, 0x0D);

enum Kind { ToolNotice, ColourNotice, Banner };

// The notices on the X server as the program shows them there.
const CX11OverlayWindows kOnX;

// A notice of that kind, shown as its owner shows it.
std::unique_ptr<NoticeWindow> showNotice(Kind kind) {
    if (kind == ColourNotice) {
        auto notice = std::make_unique<promptwindow2>(nullptr, kOnX);
        notice->showWithTransperent();
        notice->setCurcolor(0);
        notice->showWithTimer();
        return notice;
    }
    auto notice = std::make_unique<PromptWindow>(nullptr, kOnX);
    notice->setText(QStringLiteral("Spotlight"));
    notice->setMode(0);
    notice->showWithTransperent();
    if (kind == Banner)
        notice->showWithTimer2();
    else
        notice->showWithTimer();
    return notice;
}

} // namespace

Q_DECLARE_METATYPE(Kind)

// The notices on a real X server, in front of a full-screen show under a real window manager,
// with and without a compositing manager.
class TestNoticesX11 : public QObject {
    Q_OBJECT
public:
    Display* display = nullptr;

private slots:
    void initTestCase();
    void aboveAFullScreenShow_data();
    void aboveAFullScreenShow();
    void blackPenReadsWithoutCompositor();
    void grabHoldsNoNotice_data();
    void grabHoldsNoNotice();
    void fadesWithACompositor_data();
    void fadesWithACompositor();

private:
    QColor pixel(QPoint p) { return XScreen::pixel(display, p); }

    XWindowManager m_wm;
    FakeShow m_show{"libreoffice", "LibreOffice", 0x20A020};
};

void TestNoticesX11::initTestCase() {
    if (!m_wm.start())
        QSKIP("openbox is not installed");
    // Asked for once mapped, as a presentation program does: mapped with the state already set,
    // openbox sometimes gave the window another size.
    QVERIFY(m_show.open(false));
    QVERIFY(m_show.bringToFront(kWait));
    m_show.setFullScreen(true);
    QTRY_VERIFY_WITH_TIMEOUT(m_show.fullScreen(), kWait);
    // Drawn by exposure, a part at a time: the notices' corners are checked against the middle.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    for (const QPoint p : {QPoint(5, 5), screen.center(), screen.center() - QPoint(200, 100),
                           screen.center() + QPoint(200, 100)})
        QTRY_COMPARE_WITH_TIMEOUT(pixel(p), kShowColour, kWait);
}

void TestNoticesX11::aboveAFullScreenShow_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QPoint>("probe"); // inside the notice, clear of its text and circle
    QTest::addColumn<QColor>("fill");
    QTest::newRow("tool notice") << ToolNotice << QPoint(20, 20) << NoticeWindow::solidFill();
    QTest::newRow("colour notice") << ColourNotice << QPoint(190, 20) << NoticeWindow::solidFill();
    QTest::newRow("start-up banner") << Banner << QPoint(55, 30) << kBannerFill;
}

// The window manager keeps the active full-screen window above every window it manages, "stays
// on top" or not; a notice is seen only when it is not one of them. Without a compositing
// manager it is solid and shaped, and goes at the end of its time.
void TestNoticesX11::aboveAFullScreenShow() {
    QFETCH(Kind, kind);
    QFETCH(QPoint, probe);
    QFETCH(QColor, fill);
    QVERIFY(!kOnX.opacityShows());
    QVERIFY(m_show.bringToFront(kWait));

    const auto notice = showNotice(kind);
    const QRect area = notice->geometry();
    QTRY_COMPARE_WITH_TIMEOUT(pixel(area.topLeft() + probe), fill, kWait);
    // The corners are cut off: the show is seen there.
    QCOMPARE(pixel(area.topLeft()), kShowColour);
    QCOMPARE(pixel(area.bottomRight()), kShowColour);
    // The show stays where it was, in front of everything the window manager stacks.
    QVERIFY(m_show.active() && m_show.fullScreen());
    // Another program's window raised over it, as a window manager raises its own now and
    // then: the notice goes back on top.
    XSetWindowAttributes over = {};
    over.override_redirect = True;
    over.background_pixel = 0xFFFFFF;
    const Window cover =
        XCreateWindow(display, DefaultRootWindow(display), area.x(), area.y(),
                      unsigned(area.width()), unsigned(area.height()), 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &over);
    XMapRaised(display, cover);
    XSync(display, False);
    QTRY_COMPARE_WITH_TIMEOUT(pixel(area.topLeft() + probe), fill, kWait);
    XDestroyWindow(display, cover);
    XSync(display, False);
    QTRY_VERIFY_WITH_TIMEOUT(!notice->fadeRunning(), kWait);
    QTRY_COMPARE_WITH_TIMEOUT(pixel(area.topLeft() + probe), kShowColour, kWait);
}

// The colour notice's black circle on its solid fill, with its yellow ring.
void TestNoticesX11::blackPenReadsWithoutCompositor() {
    const auto notice = showNotice(ColourNotice);
    const QPoint circle = notice->geometry().topLeft() + QPoint(270, 90);
    QTRY_COMPARE_WITH_TIMEOUT(pixel(circle), QColor(Qt::black), kWait);
    QCOMPARE(pixel(circle + QPoint(-48, 0)), kRing);
    QCOMPARE(pixel(circle + QPoint(-60, 0)), NoticeWindow::solidFill());
    // Solid for its whole time, however far the fade has counted.
    QTRY_VERIFY_WITH_TIMEOUT(notice->fadeOpacity() < 0.5, kWait);
    QCOMPARE(notice->windowOpacity(), 1.0);
    QCOMPARE(pixel(circle), QColor(Qt::black));
    QTRY_VERIFY_WITH_TIMEOUT(!notice->isVisible(), kWait);
}

void TestNoticesX11::grabHoldsNoNotice_data() {
    aboveAFullScreenShow_data();
}

// What a notice covered is drawn again by the show's own program once the notice is unmapped;
// until then the screen still holds the notice. The picture is taken after both.
void TestNoticesX11::grabHoldsNoNotice() {
    QFETCH(Kind, kind);
    QFETCH(QPoint, probe);
    QFETCH(QColor, fill);
    const auto notice = showNotice(kind);
    const QPoint spot = notice->geometry().topLeft() + probe;
    QTRY_COMPARE_WITH_TIMEOUT(pixel(spot), fill, kWait);
    NoticeWindow::hideAllBeforeGrab(kOnX);
    QVERIFY(!notice->isVisible());
    const QImage picture = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    QCOMPARE(picture.pixelColor(spot), kShowColour);
}

void TestNoticesX11::fadesWithACompositor_data() {
    QTest::addColumn<QStringList>("command");
    QTest::newRow("xcompmgr") << QStringList{"xcompmgr"};
    QTest::newRow("picom") << QStringList{"picom", "--backend", "xrender"};
}

// With a compositing manager the notice fades over the show: part of the way, its fill is
// neither its own colour nor the show's.
void TestNoticesX11::fadesWithACompositor() {
    QFETCH(QStringList, command);
    QProcess compositor;
    compositor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    compositor.start(command.first(), command.mid(1));
    if (!compositor.waitForStarted())
        QSKIP("this compositing manager is not installed");
    QTRY_VERIFY_WITH_TIMEOUT(kOnX.opacityShows(), kWait);
    QVERIFY(m_show.bringToFront(kWait));

    {
        const auto notice = showNotice(ToolNotice);
        const QPoint probe = notice->geometry().topLeft() + QPoint(20, 20);
        bool blended = false;
        QElapsedTimer clock;
        clock.start();
        while (notice->isVisible() && clock.elapsed() < kWait) {
            const QColor seen = pixel(probe);
            blended = blended || (seen.green() > NoticeWindow::solidFill().green() + 10 &&
                                  seen.green() < kShowColour.green() - 10);
            QTest::qWait(20);
        }
        QVERIFY(blended);
        QTRY_COMPARE_WITH_TIMEOUT(pixel(probe), kShowColour, kWait);
    }
    compositor.terminate();
    QVERIFY(compositor.waitForFinished(kWait));
    QTRY_VERIFY_WITH_TIMEOUT(!kOnX.opacityShows(), kWait);
}

int main(int argc, char** argv) {
    QStandardPaths::setTestModeEnabled(true);
    XTestApplication x11(argc, argv, {1280, 720});
    if (!x11.started())
        return 1;
    TestNoticesX11 test;
    test.display = x11.display();
    return QTest::qExec(&test, argc, argv);
}

#include "tst_notices_x11.moc"

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QProcess>
#include <QtTest>

#include <memory>

#include "app/cqtsetup.h"
#include "support/appsandbox.h"
#include "support/fakeshow.h"
#include "support/sessionprocess.h"
#include "support/xkeys.h"
#include "support/xorgdummyserver.h"
#include "support/xscreen.h"
#include "support/xtoplevels.h"
#include "support/xwindowmanager.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

// Generous: a loaded machine runs the program several times slower.
constexpr int kWait = 30000;
constexpr unsigned long kShowRgb = 0x2040C0;
const QColor kShowColour(0x20, 0x40, 0xC0);
// The laser dot of the shipped settings.
const QColor kLaser(255, 22, 0);
constexpr QSize kNotice(380, 180);
// X keycodes of the keys the show answers.
constexpr unsigned kEscape = 9, kF5 = 71;

int ignoreXError(Display*, XErrorEvent*) {
    return 0;
}

} // namespace

// A talk with a projector beside the laptop, on an X server with two monitors (Xorg's dummy
// driver) under openbox, with a stand-in show full screen on the projector: the real program
// driven by the pen's chords. Whatever monitor is primary and wherever the projector is, the
// tools, the notices, the annotation and the screenshot land on the monitor they are meant for,
// the pointer moves freely from one monitor to the other during a hold, and the show is never
// clicked.
class TestMonitorsX11 : public QObject {
    Q_OBJECT
public:
    Display* display = nullptr;
    XorgDummyServer* server = nullptr;
    QString why;

private slots:
    void initTestCase();
    void cleanup();
    void talkOnTheProjector_data();
    void talkOnTheProjector();
    void desktopScaleFromXftDpi();

private:
    void startProgram(const QStringList& environment);
    // The program's viewable window over exactly that area (root coordinates).
    bool programWindowAt(const QRect& area);
    bool programWindowCentredOn(const QRect& area, QSize size);
    QPoint pointer();
    void movePointer(QPoint p);
    QColor pixel(QPoint p) { return XScreen::pixel(display, p); }
    QStringList screenshots() const;
    void save(const QString& name);
    // The viewable windows, for the message of a failed check.
    QByteArray windows();

    XWindowManager m_wm;
    std::unique_ptr<AppSandbox> m_sandbox;
    SessionProcess m_app;
    QString m_shots;
    QString m_row;
};

void TestMonitorsX11::initTestCase() {
    if (!server)
        QSKIP(qPrintable(why));
    if (!m_wm.start())
        QSKIP("openbox is not installed");
    XSetErrorHandler(ignoreXError);
    XSetWindowBackground(display, DefaultRootWindow(display), 0x808080);
    XClearWindow(display, DefaultRootWindow(display));
    XSync(display, False);
    m_shots = qEnvironmentVariable("TAVRIO_SCREENSHOT_DIR", QDir::temp().filePath("shots"));
    QVERIFY(QDir().mkpath(m_shots));
}

void TestMonitorsX11::cleanup() {
    m_app.end(kWait);
}

void TestMonitorsX11::startProgram(const QStringList& environment) {
    m_sandbox = std::make_unique<AppSandbox>();
    QVERIFY(m_sandbox->prepare());
    QProcessEnvironment env = m_sandbox->environment(server->displayName());
    for (const QString& variable : environment)
        env.insert(variable.section('=', 0, 0), variable.section('=', 1));
    m_app.setProcessEnvironment(env);
    m_app.setProcessChannelMode(QProcess::ForwardedChannels);
    m_app.start(m_sandbox->binary(), QStringList());
    QVERIFY(m_app.waitForStarted());
    // Ready once the start-up banner (at the scale of its monitor) has come and gone.
    const auto bannerShown = [&] {
        for (const XTopLevels::TopLevel& t : XTopLevels::list(display)) {
            const QSize size = t.geometry.size();
            if (t.instance == "tavrio" && (size == QSize(300, 60) || size == QSize(600, 120)))
                return true;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(bannerShown(), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!bannerShown(), kWait);
}

bool TestMonitorsX11::programWindowAt(const QRect& area) {
    for (const XTopLevels::TopLevel& t : XTopLevels::list(display)) {
        if (t.instance == "tavrio" && t.geometry == area)
            return true;
    }
    return false;
}

bool TestMonitorsX11::programWindowCentredOn(const QRect& area, QSize size) {
    const QPoint corner(area.x() + (area.width() - size.width()) / 2,
                        area.y() + (area.height() - size.height()) / 2);
    return programWindowAt(QRect(corner, size));
}

QPoint TestMonitorsX11::pointer() {
    return XScreen::pointer(display);
}

void TestMonitorsX11::movePointer(QPoint p) {
    XScreen::movePointer(display, p);
}

QByteArray TestMonitorsX11::windows() {
    QStringList shown;
    for (const XTopLevels::TopLevel& t : XTopLevels::list(display)) {
        const QRect& g = t.geometry;
        shown << QStringLiteral("%1 %2x%3+%4+%5")
                     .arg(QString::fromLatin1(t.instance))
                     .arg(g.width())
                     .arg(g.height())
                     .arg(g.x())
                     .arg(g.y());
    }
    return shown.join(QStringLiteral(", ")).toLocal8Bit();
}

QStringList TestMonitorsX11::screenshots() const {
    QStringList found;
    QDirIterator it(m_sandbox->path("home"), {"*.png"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

void TestMonitorsX11::save(const QString& name) {
    // The root's size as it is now: Xlib keeps the one the connection started with.
    Window root = None;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    XGetGeometry(display, DefaultRootWindow(display), &root, &x, &y, &width, &height, &border,
                 &depth);
    XScreen::grab(display, QRect(0, 0, int(width), int(height)))
        .save(QStringLiteral("%1/monitors-%2-%3.png").arg(m_shots, m_row, name));
}

void TestMonitorsX11::talkOnTheProjector_data() {
    QTest::addColumn<QRect>("laptop");    // root coordinates, device pixels
    QTest::addColumn<QRect>("projector"); // the same
    QTest::addColumn<bool>("projectorPrimary");
    QTest::addColumn<QString>("scales"); // QT_SCREEN_SCALE_FACTORS, when set
    const QRect left(0, 0, 1920, 1080), right(1920, 0, 1920, 1080);
    QTest::newRow("projector right, laptop primary") << left << right << false << QString();
    QTest::newRow("projector left, laptop primary") << right << left << false << QString();
    QTest::newRow("projector right and primary") << left << right << true << QString();
    // A laptop at scale 2 beside a projector at scale 1.
    QTest::newRow("laptop 3840x2160 at 2x, projector 1920x1080 at 1x, right")
        << QRect(0, 0, 3840, 2160) << QRect(3840, 0, 1920, 1080) << false
        << QStringLiteral("DUMMY0=2;DUMMY1=1");
}

void TestMonitorsX11::talkOnTheProjector() {
    QFETCH(QRect, laptop);
    QFETCH(QRect, projector);
    QFETCH(bool, projectorPrimary);
    QFETCH(QString, scales);
    m_row = QString::fromLatin1(QTest::currentDataTag()).section(',', 0, 0).replace(' ', '-');
    QVERIFY2(server->setMonitors({laptop, projector}, projectorPrimary ? 1 : 0, &why),
             qPrintable(why));

    // The show on the projector, full screen, as the presentation program shows it there.
    FakeShow show("libreoffice", "libreoffice-impress", kShowRgb, {kF5, ShiftMask}, {kEscape, 0});
    show.setArea(projector);
    QVERIFY(show.open(true));
    QVERIFY(show.bringToFront(kWait));
    QTRY_VERIFY2_WITH_TIMEOUT(show.fullScreen(), windows(), kWait);
    startProgram(scales.isEmpty()
                     ? QStringList()
                     : QStringList{QStringLiteral("QT_SCREEN_SCALE_FACTORS=") + scales});
    if (QTest::currentTestFailed())
        return;
    show.clearReceived();

    // The tool's name on the show's monitor, though the pointer is on the laptop.
    movePointer(laptop.center());
    XKeys::chord(display, PenChords::Key2Double);
    QTRY_VERIFY2_WITH_TIMEOUT(programWindowCentredOn(projector, kNotice), windows(), kWait);
    save(QStringLiteral("notice"));
    QTRY_VERIFY_WITH_TIMEOUT(!programWindowCentredOn(projector, kNotice), kWait);

    // The laser on the projector, at the pointer.
    const QPoint onProjector = projector.topLeft() + QPoint(400, 300);
    movePointer(onProjector);
    XKeys::hold(display, PenChords::Key2LongStart);
    QTRY_VERIFY_WITH_TIMEOUT(programWindowAt(projector), kWait);
    QTRY_COMPARE_WITH_TIMEOUT(pixel(onProjector), kLaser, kWait);
    QCOMPARE(pixel(onProjector + QPoint(60, 0)), kShowColour);
    QVERIFY(!programWindowAt(laptop));
    save(QStringLiteral("laser-projector"));

    // Across to the laptop: the tool goes with the pointer, which nothing holds back at the edge
    // between the monitors.
    const bool projectorRight = projector.x() > laptop.x();
    const int edgeY = projector.top() + 500;
    const QPoint projectorEdge(projectorRight ? projector.left() : projector.right(), edgeY);
    const QPoint laptopEdge(projectorRight ? laptop.right() : laptop.left(), edgeY);
    movePointer(projectorEdge);
    QTest::qWait(200);
    QCOMPARE(pointer(), projectorEdge);
    movePointer(laptopEdge);
    QTest::qWait(200);
    QCOMPARE(pointer(), laptopEdge);
    const QPoint onLaptop = laptop.topLeft() + QPoint(600, 400);
    movePointer(onLaptop);
    QTRY_VERIFY_WITH_TIMEOUT(programWindowAt(laptop), kWait);
    QTRY_COMPARE_WITH_TIMEOUT(pixel(onLaptop), kLaser, kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!programWindowAt(projector), kWait);
    QCOMPARE(pointer(), onLaptop);
    save(QStringLiteral("laser-laptop"));
    // And back.
    movePointer(onProjector + QPoint(100, 100));
    QTRY_VERIFY_WITH_TIMEOUT(programWindowAt(projector), kWait);
    QTRY_COMPARE_WITH_TIMEOUT(pixel(onProjector + QPoint(100, 100)), kLaser, kWait);
    // The outer edges still hold the pointer 4 px inside.
    const QPoint outer(projectorRight ? projector.right() : projector.left(), edgeY);
    movePointer(outer);
    QTRY_COMPARE_WITH_TIMEOUT(pointer(), outer + QPoint(projectorRight ? -3 : 4, 0), kWait);
    XKeys::release(display, PenChords::Key2LongStart);
    XKeys::chord(display, PenChords::Key2LongEnd);
    QTRY_VERIFY_WITH_TIMEOUT(!programWindowAt(projector) && !programWindowAt(laptop), kWait);

    // The annotation covers the projector alone, and a drag there draws without clicking the
    // show.
    const QPoint from = projector.topLeft() + QPoint(300, 600);
    movePointer(from);
    XKeys::chord(display, PenChords::QButtonLong);
    QTRY_VERIFY_WITH_TIMEOUT(programWindowAt(projector), kWait);
    QTRY_COMPARE_WITH_TIMEOUT(pixel(from + QPoint(0, -100)), kShowColour, kWait);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    for (int step = 1; step <= 20; ++step) {
        movePointer(from + QPoint(step * 20, 0));
        QTest::qWait(10);
    }
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
    QTRY_COMPARE_WITH_TIMEOUT(pixel(from + QPoint(200, 0)), QColor(Qt::black), kWait);
    QVERIFY(!programWindowAt(laptop));
    save(QStringLiteral("annotation"));
    XKeys::chord(display, PenChords::QButtonLong);
    QTRY_VERIFY_WITH_TIMEOUT(!programWindowAt(projector), kWait);
    QCOMPARE(show.unasked(), QStringList());
    QVERIFY(show.active());
    QVERIFY(show.fullScreen());

    // The screenshot is the projector's picture, at its own pixels.
    movePointer(onProjector);
    XKeys::chord(display, PenChords::QButtonSingle);
    QTRY_COMPARE_WITH_TIMEOUT(screenshots().size(), 1, kWait);
    QImage shot;
    QTRY_VERIFY_WITH_TIMEOUT(shot.load(screenshots().first()), kWait);
    QCOMPARE(shot.size(), projector.size());
    QCOMPARE(shot.pixelColor(10, 10), kShowColour);

    // Key 4 long while drawing: the annotation goes and the show ends, in one press.
    XKeys::chord(display, PenChords::QButtonLong);
    QTRY_VERIFY_WITH_TIMEOUT(programWindowAt(projector), kWait);
    show.clearReceived();
    XKeys::chord(display, PenChords::Key4Long);
    QTRY_VERIFY_WITH_TIMEOUT(!programWindowAt(projector), kWait);
    QTRY_COMPARE_WITH_TIMEOUT(show.unasked(), QStringList{"key 9 0"}, kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!show.fullScreen(), kWait);
}

// Xft.dpi, as GNOME sets its scale 2 on X11, scales the program on a 4K monitor: the notices,
// the laser dot, which goes where the pointer went while its picture was being taken.
void TestMonitorsX11::desktopScaleFromXftDpi() {
    m_row = QStringLiteral("xft-dpi");
    const QRect screen(0, 0, 3840, 2160);
    QVERIFY2(server->setMonitors({screen}, 0, &why), qPrintable(why));
    const Window root = DefaultRootWindow(display);
    const QByteArray resources = "Xft.antialias:\t1\nXft.dpi:\t192\n";
    XChangeProperty(display, root, XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources.constData()),
                    resources.size());
    XSync(display, False);
    startProgram({});
    XDeleteProperty(display, root, XA_RESOURCE_MANAGER);
    XSync(display, False);
    if (QTest::currentTestFailed())
        return;

    movePointer(QPoint(1000, 700));
    XKeys::chord(display, PenChords::Key2Double);
    QTRY_VERIFY_WITH_TIMEOUT(programWindowCentredOn(screen, kNotice * 2), kWait);
    save(QStringLiteral("notice"));
    QTRY_VERIFY_WITH_TIMEOUT(!programWindowCentredOn(screen, kNotice * 2), kWait);
    // A move right after the press, while the picture is taken: the dot goes there, with no
    // further motion.
    const QPoint at(1600, 900);
    XKeys::hold(display, PenChords::Key2LongStart);
    QTest::qWait(30);
    movePointer(at);
    QTRY_VERIFY_WITH_TIMEOUT(programWindowAt(screen), kWait);
    // The dot's radius of 13 logical pixels is 26 of the screen's.
    QTRY_COMPARE_WITH_TIMEOUT(pixel(at + QPoint(20, 0)), kLaser, kWait);
    QCOMPARE(pixel(at + QPoint(32, 0)), QColor(0x80, 0x80, 0x80));
    QCOMPARE(pixel(QPoint(1000, 700)), QColor(0x80, 0x80, 0x80));
    XKeys::release(display, PenChords::Key2LongStart);
    XKeys::chord(display, PenChords::Key2LongEnd);
    QTRY_VERIFY_WITH_TIMEOUT(!programWindowAt(screen), kWait);
}

int main(int argc, char** argv) {
    CQtSetup::prepareProcess();
    XorgDummyServer server;
    TestMonitorsX11 test;
    if (server.start(&test.why)) {
        qputenv("DISPLAY", server.displayName().toLocal8Bit());
        test.server = &server;
        test.display = XOpenDisplay(qPrintable(server.displayName()));
        if (!test.display)
            return 1;
    }
    // The test's own windows are none; the program under test and the show use the server.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QApplication> app = CQtSetup::startApplication(argc, argv);
    const int status = QTest::qExec(&test, argc, argv);
    if (test.display)
        XCloseDisplay(test.display);
    return status;
}

#include "tst_monitors_x11.moc"

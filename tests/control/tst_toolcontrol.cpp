#include <algorithm>
#include <memory>

#include <QAbstractEventDispatcher>
#include <QtTest>

#include "control/mainwindow.h"
#include "platform/null/cnulloverlaywindows.h"
#include "overlays/lightpen.h"
#include "input/penchords.h"
#include "overlays/magnifie.h"
#include "overlays/pizhuform.h"
#include "overlays/screengeometry.h"
#include "overlays/spolight2.h"
#include "settings/orvotoolxmlclass.h"
#include "support/fakescreengrabber.h"
#include "support/recordinginjector.h"

Q_DECLARE_METATYPE(MonitorLayout)

namespace {

// The primary monitor to the right of a smaller one, as on a laptop beside a projector.
const QRect kPrimary(1280, 0, 1920, 1080);
const QRect kProjector(0, 0, 1280, 1024);
const MonitorLayout kBoth = {{kPrimary, 1.0}, {kProjector, 1.0}};

// The two monitors for one test, the primary alone again afterwards.
struct TwoMonitors {
    TwoMonitors() { overrideMonitorLayout(kBoth); }
    ~TwoMonitors() { overridePrimaryScreenGeometry(kPrimary); }
};

class TestWindow : public MainWindow {
public:
    // Sends through the recorder, and asks it of the windows, when there is one.
    explicit TestWindow(RecordingInjector* injector = nullptr) {
        setScreenGrabber(std::unique_ptr<IScreenGrabber>(grabber));
        if (injector) {
            setInputInjector(*injector);
            setWindowFacts(*injector);
        }
    }
    FakeScreenGrabber* grabber = new FakeScreenGrabber;
    // The monitor under the pointer, where tools open.
    QRect pointerMonitor = kPrimary;
    QRect toolMonitor() override { return pointerMonitor; }
    using MainWindow::annotationForm;
    using MainWindow::annotationOpen;
    using MainWindow::blackboardOpen;
    using MainWindow::currentTool;
    using MainWindow::drawingBoardPress;
    using MainWindow::getnexttool;
    using MainWindow::laserWindow;
    using MainWindow::magnifierWindow;
    using MainWindow::refocusTimerId;
    using MainWindow::refocusWindow;
    using MainWindow::screenImage;
    using MainWindow::spotlightWindow;
    using MainWindow::syntheticInput;
    using MainWindow::toolClosePress;
    using MainWindow::toolCompanions;
    using MainWindow::toolHeld;
    using MainWindow::toolNotice;
    using MainWindow::toolOpenPress;

    ToolOverlay* overlayOf(int tool) const {
        switch (tool) {
        case 1:
            return laserWindow;
        case 2:
            return spotlightWindow;
        case 3:
            return magnifierWindow;
        default:
            return nullptr;
        }
    }
    int timersRunning() {
        return QAbstractEventDispatcher::instance()->registeredTimers(this).size();
    }
};

// A session whose compositor blends the overlays over the live screen.
const CNullOverlayWindows& liveScreen() {
    static const CNullOverlayWindows windows([] {
        IOverlayWindows::Policy seeThrough;
        seeThrough.seeThrough = true;
        return seeThrough;
    }());
    return windows;
}

// A session whose overlays would be native Wayland windows, which cannot stay above a show.
const CNullOverlayWindows& nativeWindows() {
    static const CNullOverlayWindows windows([] {
        IOverlayWindows::Policy native;
        native.toolsShow = false;
        return native;
    }());
    return windows;
}

// "mlsg" tool switches as four digits: mouse, laser, spotlight, magnifier.
void enableTools(const QString& switches) {
    OrvoToolXmlClass::fbmousehave = switches.at(0).digitValue();
    OrvoToolXmlClass::fblaserhave = switches.at(1).digitValue();
    OrvoToolXmlClass::fbspothave = switches.at(2).digitValue();
    OrvoToolXmlClass::fbmaghave = switches.at(3).digitValue();
}

// Tool overlays on the screen now, of any tool.
int visibleToolOverlays() {
    int n = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        n += qobject_cast<ToolOverlay*>(widget) && widget->isVisible();
    return n;
}

} // namespace

class TestToolControl : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        overridePrimaryScreenGeometry(kPrimary);
    }
    void init() {
        OrvoToolXmlClass::resetToDefaults();
        // The notices read in the installed language: Chinese here.
        OrvoToolXmlClass::Language = 0;
        OrvoToolXmlClass::bRdioModestyle = 1;
    }

    void toolCycle_data();
    void toolCycle();
    void clamp_data();
    void clamp();
    void devicePixels_data();
    void devicePixels();
    void holdFeedsTheCurrentTool_data();
    void holdFeedsTheCurrentTool();
    void repeatedStartKeepsOneOverlay_data() { toolRows(); }
    void repeatedStartKeepsOneOverlay();
    void quickHoldsKeepOneOverlay_data() { toolRows(); }
    void quickHoldsKeepOneOverlay();
    void nothingOpensWhileDrawingOrWithoutModeSwitch();
    void closeCodesAndRefocus_data();
    void closeCodesAndRefocus();
    void refocusActivatesTheShowBehindTheTool();
    void pictureLivesAsLongAsItsOverlay();
    void noPictureNoOverlay_data() { toolRows(); }
    void noPictureNoOverlay();
    void seeThroughSessionShowsAtOnce_data();
    void seeThroughSessionShowsAtOnce();
    void toolFollowsThePointer_data() { toolRows(); }
    void toolFollowsThePointer();
    void spotlightVeilsEveryMonitor();
    void liveScreenHearsThePointerOnEveryMonitor_data();
    void liveScreenHearsThePointerOnEveryMonitor();
    void noticesShowOnTheShowsMonitor_data();
    void noticesShowOnTheShowsMonitor();
    void showKeyClosesTheDrawingFirst();

private:
    static void toolRows();
};

void TestToolControl::toolCycle_data() {
    QTest::addColumn<QString>("switches");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("next");
    QTest::addColumn<QString>("notice");
    QTest::newRow("mouse and magnifier: to magnifier") << "1001" << 0 << 3 << "放大镜";
    QTest::newRow("mouse and magnifier: back to mouse") << "1001" << 3 << 0 << "鼠标";
    QTest::newRow("only the laser: stays") << "0100" << 1 << 1 << "激光点";
    QTest::newRow("all: laser to spotlight") << "1111" << 1 << 2 << "聚光灯";
    QTest::newRow("all: magnifier wraps to mouse") << "1111" << 3 << 0 << "鼠标";
    QTest::newRow("current tool's own switch not looked at") << "0010" << 1 << 2 << "聚光灯";
    QTest::newRow("nothing enabled: unchanged") << "0000" << 2 << 2 << "聚光灯";
    QTest::newRow("out of range starts from mouse") << "1100" << 9 << 1 << "激光点";
    QTest::newRow("negative starts from mouse") << "0001" << -1 << 3 << "放大镜";
    QTest::newRow("switch 2 is not on") << "1201" << 0 << 3 << "放大镜";
}

void TestToolControl::toolCycle() {
    QFETCH(QString, switches);
    QFETCH(int, current);
    QFETCH(int, next);
    QFETCH(QString, notice);
    enableTools(switches);
    TestWindow w;
    w.currentTool = current;
    w.getnexttool();
    QCOMPARE(w.currentTool, next);
    QCOMPARE(w.toolNotice->text(), notice);
    QVERIFY(w.toolNotice->isVisible());
    QVERIFY(w.toolNotice->fadeRunning());
    QCOMPARE(w.toolNotice->geometry(), QRect(1280 + 770, 450, 380, 180));
}

void TestToolControl::clamp_data() {
    QTest::addColumn<MonitorLayout>("monitors");
    QTest::addColumn<QPoint>("in");
    QTest::addColumn<QPoint>("out");
    // A laptop, primary, with a projector to its left that is a little less tall.
    const MonitorLayout side = {{kPrimary, 1.0}, {QRect(0, 0, 1280, 1024), 1.0}};
    QTest::newRow("inside") << side << QPoint(2000, 500) << QPoint(2000, 500);
    QTest::newRow("on the edge between the two: free")
        << side << QPoint(1280, 500) << QPoint(1280, 500);
    QTest::newRow("just left of it, on the projector")
        << side << QPoint(1279, 500) << QPoint(1279, 500);
    QTest::newRow("on the projector") << side << QPoint(100, 500) << QPoint(100, 500);
    QTest::newRow("laptop's right edge") << side << QPoint(3199, 500) << QPoint(3196, 500);
    QTest::newRow("projector's left edge") << side << QPoint(0, 500) << QPoint(4, 500);
    QTest::newRow("projector's bottom edge") << side << QPoint(600, 1023) << QPoint(600, 1020);
    QTest::newRow("below the projector: onto the laptop, off its outer left edge")
        << side << QPoint(1278, 1050) << QPoint(1284, 1050);
    QTest::newRow("top left corner") << side << QPoint(0, 0) << QPoint(4, 4);
    QTest::newRow("beyond the bottom right corner")
        << side << QPoint(3300, 1200) << QPoint(3196, 1076);
    QTest::newRow("exactly 4 inside") << side << QPoint(3196, 1076) << QPoint(3196, 1076);
    // A laptop at scale 2 (3840 x 2160 device pixels) with a projector at scale 1 right of it:
    // the margin is 4 logical pixels of the monitor the pointer is on.
    const MonitorLayout mixed = {{QRect(0, 0, 1920, 1080), 2.0}, {QRect(3840, 0, 1920, 1080), 1.0}};
    QTest::newRow("scale 2: left edge") << mixed << QPoint(2, 900) << QPoint(8, 900);
    QTest::newRow("scale 2: bottom edge") << mixed << QPoint(900, 2159) << QPoint(900, 2152);
    QTest::newRow("scale 2: into the projector, free")
        << mixed << QPoint(3840, 500) << QPoint(3840, 500);
    QTest::newRow("scale 1 beside it: right edge")
        << mixed << QPoint(5759, 500) << QPoint(5756, 500);
    QTest::newRow("below the projector: back onto the laptop")
        << mixed << QPoint(4000, 1500) << QPoint(3832, 1500);
    // Mirrored: both show the same area; the pointer is kept inside it.
    const MonitorLayout mirrored = {{kPrimary, 1.0}, {kPrimary, 1.0}};
    QTest::newRow("mirrored: edge") << mirrored << QPoint(1280, 500) << QPoint(1284, 500);
}

void TestToolControl::clamp() {
    QFETCH(MonitorLayout, monitors);
    QFETCH(QPoint, in);
    QFETCH(QPoint, out);
    QCOMPARE(clampToMonitors(monitors, in, 4), out);
}

void TestToolControl::devicePixels_data() {
    QTest::addColumn<QPoint>("device");
    QTest::addColumn<QPoint>("origin");
    QTest::addColumn<qreal>("factor");
    QTest::addColumn<QPoint>("logical");
    QTest::newRow("unscaled") << QPoint(3000, 900) << QPoint(1280, 0) << 1.0 << QPoint(3000, 900);
    QTest::newRow("scale 2, bottom right corner")
        << QPoint(3836, 2156) << QPoint(0, 0) << 2.0 << QPoint(1918, 1078);
    QTest::newRow("scale 2, monitor right of another")
        << QPoint(1280 + 800, 400) << QPoint(1280, 0) << 2.0 << QPoint(1280 + 400, 200);
    QTest::newRow("scale 1.5") << QPoint(1500, 900) << QPoint(0, 0) << 1.5 << QPoint(1000, 600);
    QTest::newRow("no scale known") << QPoint(10, 20) << QPoint(0, 0) << 0.0 << QPoint(10, 20);
}

// The listener and the injector speak the X server's pixels, the clamp and the overlays Qt's:
// on a scaled screen a pointer near the bottom right must stay reachable.
void TestToolControl::devicePixels() {
    QFETCH(QPoint, device);
    QFETCH(QPoint, origin);
    QFETCH(qreal, factor);
    QFETCH(QPoint, logical);
    QCOMPARE(deviceToLogical(device, origin, factor), logical);
    QCOMPARE(logicalToDevice(logical, origin, factor), device);
    // What a picture of a logical area covers: its corner as the point's, its size scaled.
    const QSize size(100, 50);
    const QSize deviceSize = factor > 0 ? (QSizeF(size) * factor).toSize() : size;
    QCOMPARE(logicalToDevice(QRect(logical, size), origin, factor), QRect(device, deviceSize));
}

void TestToolControl::toolRows() {
    QTest::addColumn<int>("tool");
    QTest::addColumn<QString>("className");
    QTest::addColumn<int>("code");
    QTest::newRow("laser") << 1 << "LightPen" << 4;
    QTest::newRow("spotlight") << 2 << "Spolight2" << 2;
    QTest::newRow("magnifier") << 3 << "Magnifie" << 3;
}

void TestToolControl::holdFeedsTheCurrentTool_data() {
    QTest::addColumn<int>("tool");
    QTest::addColumn<QString>("className");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("ownEvents");
    for (bool own : {false, true}) {
        const char* from = own ? "its own events" : "the listener";
        QTest::addRow("laser, %s", from) << 1 << "LightPen" << 4 << own;
        QTest::addRow("spotlight, %s", from) << 2 << "Spolight2" << 2 << own;
        QTest::addRow("magnifier, %s", from) << 3 << "Magnifie" << 3 << own;
    }
}

// Key 2 held: the overlay covers the primary monitor, follows the clamped pointer, whether the
// listener or the overlay's own pointer events bring it, and goes with the release, reporting
// its code.
void TestToolControl::holdFeedsTheCurrentTool() {
    QFETCH(int, tool);
    QFETCH(QString, className);
    QFETCH(int, code);
    QFETCH(bool, ownEvents);
    enableTools("1111");
    RecordingInjector injector;
    TestWindow w(&injector);
    w.currentTool = tool;
    QPointer<ToolOverlay> overlay;
    const auto move = [&](int action, int x, int y) {
        if (!ownEvents || !overlay || action != 5) {
            w.RecvGlobaleMouseMessage(action, x, y);
            return;
        }
        const QPoint global(x, y);
        QMouseEvent event(QEvent::MouseMove, overlay->mapFromGlobal(global), global, Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(overlay, &event);
    };

    move(5, 1300, 40);
    QVERIFY(injector.events.isEmpty()); // nothing held, nothing done

    w.toolOpenPress();
    QVERIFY(w.toolHeld);
    overlay = w.overlayOf(tool);
    QVERIFY(overlay);
    QCOMPARE(overlay->metaObject()->className(), qPrintable(className));
    // Shown over the primary monitor's picture once it has come.
    QTRY_VERIFY(overlay->isVisible());
    QCOMPARE(w.grabber->requests, QVector<QRect>{kPrimary});
    QVERIFY(w.screenImage);
    QCOMPARE(w.screenImage->size(), kPrimary.size());
    QCOMPARE(overlay->geometry(), kPrimary);
    QVERIFY(overlay->isPressed());
    for (int other = 1; other <= 3; ++other)
        QCOMPARE(w.overlayOf(other) != nullptr, other == tool);

    QVERIFY(!overlay->hearsPointer());
    move(5, 1280 + 100, 50);
    QCOMPARE(overlay->position(), QPoint(100, 50));
    QVERIFY(injector.events.isEmpty());
    // Its own events bring the pointer from now on; once it leaves, they do not.
    QCOMPARE(overlay->hearsPointer(), ownEvents);
    if (ownEvents) {
        QCursor::setPos(1280 + 100, 50);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(overlay, &leave);
        QVERIFY(!overlay->hearsPointer());
    }
    move(5, 1280, 2000);
    QCOMPARE(injector.events, QStringList{"move 1284,1076"});
    QCOMPARE(overlay->position(), QPoint(4, 1076));
    move(6, 1500, 500); // not a move
    QCOMPARE(overlay->position(), QPoint(4, 1076));

    QSignalSpy closed(overlay.data(), &ToolOverlay::singalExitWindow);
    w.toolClosePress();
    QVERIFY(!w.toolHeld);
    QVERIFY(overlay->exitIsRequested());
    QTRY_VERIFY_WITH_TIMEOUT(overlay.isNull(), 3000);
    QCOMPARE(closed.count(), 1);
    QCOMPARE(closed.first().first().toInt(), code);
    QVERIFY(!w.overlayOf(tool));

    w.RecvGlobaleMouseMessage(5, 1280, 500);
    QCOMPARE(injector.events.size(), 1); // released: no more clamping
}

// A held chord repeats its start: the overlay showing stays the only one, and once it has
// gone by itself while the key is still held, the next repeat brings the tool back.
void TestToolControl::repeatedStartKeepsOneOverlay() {
    QFETCH(int, tool);
    enableTools("1111");
    TestWindow w;
    w.currentTool = tool;

    w.toolOpenPress();
    QPointer<ToolOverlay> first = w.overlayOf(tool);
    QTRY_VERIFY(first->isVisible());
    std::weak_ptr<QPixmap> picture = w.screenImage;
    for (int repeat = 0; repeat < 5; ++repeat)
        w.toolOpenPress();
    QCOMPARE(w.overlayOf(tool), first.data());
    QCOMPARE(w.screenImage.get(), picture.lock().get());
    QCOMPARE(visibleToolOverlays(), 1);

    first->close();
    QTRY_VERIFY_WITH_TIMEOUT(first.isNull(), 3000);
    QVERIFY(w.toolHeld);
    w.toolOpenPress();
    QVERIFY(w.overlayOf(tool));
    QTRY_COMPARE(visibleToolOverlays(), 1);

    w.toolClosePress();
    QTRY_VERIFY_WITH_TIMEOUT(!w.overlayOf(tool), 3000);
}

// A bouncing key: holds let go and taken again while the overlay waits out its close guard
// bring that overlay back instead of stacking a new one over it each time.
void TestToolControl::quickHoldsKeepOneOverlay() {
    QFETCH(int, tool);
    QFETCH(int, code);
    enableTools("1111");
    TestWindow w;
    w.currentTool = tool;

    w.toolOpenPress();
    QPointer<ToolOverlay> first = w.overlayOf(tool);
    QVERIFY(first);
    QTRY_VERIFY(first->isVisible());
    QSignalSpy closed(first.data(), &ToolOverlay::singalExitWindow);
    int mostUp = 0;
    for (int hold = 1; hold < 50; ++hold) {
        // Within the guard all along: the holds take a few milliseconds in all.
        QVERIFY(first);
        w.toolClosePress();
        QVERIFY(first->exitIsRequested());
        QCoreApplication::processEvents();
        mostUp = std::max(mostUp, visibleToolOverlays());
        w.toolOpenPress();
        mostUp = std::max(mostUp, visibleToolOverlays());
    }
    QCOMPARE(mostUp, 1);
    QCOMPARE(w.overlayOf(tool), first.data());
    QVERIFY(first->isPressed());
    QVERIFY(!first->exitIsRequested());
    // Kept, it follows the pointer again.
    w.RecvGlobaleMouseMessage(5, 1280 + 300, 200);
    QCOMPARE(first->position(), QPoint(300, 200));
    QCOMPARE(closed.count(), 0);

    w.toolClosePress();
    QTRY_VERIFY_WITH_TIMEOUT(first.isNull(), 3000);
    QCOMPARE(closed.count(), 1);
    QCOMPARE(closed.first().first().toInt(), code);
    QVERIFY(!w.overlayOf(tool));
}

void TestToolControl::nothingOpensWhileDrawingOrWithoutModeSwitch() {
    enableTools("1111");
    {
        TestWindow w;
        w.currentTool = 2;
        w.annotationOpen = true;
        w.toolOpenPress();
        QVERIFY(!w.toolHeld);
        QVERIFY(!w.spotlightWindow);
    }
    {
        OrvoToolXmlClass::bRdioModestyle = 0;
        TestWindow w;
        w.currentTool = 2;
        w.toolOpenPress();
        QVERIFY(w.toolHeld);
        QCOMPARE(w.currentTool, 0);
        QVERIFY(!w.spotlightWindow);
    }
    {
        OrvoToolXmlClass::bRdioModestyle = 1;
        enableTools("1101");
        TestWindow w;
        w.currentTool = 2; // switched off since it was chosen
        w.toolOpenPress();
        QCOMPARE(w.currentTool, 0);
        QVERIFY(!w.spotlightWindow && !w.laserWindow && !w.magnifierWindow);
    }
    {
        // Where the overlays cannot show above the show, neither a tool nor a board opens.
        enableTools("1111");
        TestWindow w;
        w.setOverlayWindows(nativeWindows());
        w.currentTool = 2;
        w.toolOpenPress();
        QVERIFY(!w.spotlightWindow && !w.laserWindow && !w.magnifierWindow);
        w.drawingBoardPress();
        QVERIFY(!w.annotationOpen && !w.blackboardOpen && !w.annotationForm);
    }
}

void TestToolControl::closeCodesAndRefocus_data() {
    QTest::addColumn<bool>("slideShow");
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<bool>("refocus");
    QTest::newRow("spotlight in a slide show") << true << QList<int>{2} << true;
    QTest::newRow("laser in a slide show") << true << QList<int>{4} << true;
    QTest::newRow("magnifier, no slide show") << false << QList<int>{3} << false;
    QTest::newRow("unknown code") << true << QList<int>{7} << false;
    QTest::newRow("negative code") << true << QList<int>{-1} << false;
    QTest::newRow("two closes, one refocus") << true << QList<int>{2, 3} << true;
}

void TestToolControl::closeCodesAndRefocus() {
    QFETCH(bool, slideShow);
    QFETCH(QList<int>, codes);
    QFETCH(bool, refocus);
    // The window manager reports no full-screen state here: the stored toggle decides.
    RecordingInjector injector;
    TestWindow w(&injector);
    w.syntheticInput.EnterPPT = slideShow;
    w.refocusWindow = 5; // in front when the overlays opened
    const int before = w.timersRunning();
    for (int code : codes)
        w.RecvWindowMessage(code);
    QCOMPARE(w.refocusTimerId != -1, refocus);
    QCOMPARE(w.timersRunning(), before + (refocus ? 1 : 0));
    if (refocus) {
        // Holding Key 2 again before it fires cancels it.
        w.toolOpenPress();
        QCOMPARE(w.refocusTimerId, -1);
        QCOMPARE(w.timersRunning(), before);
    }
}

// A show started by hand, full screen behind a spotlight: once the spotlight has gone, the show
// is activated again, and nothing else reaches it.
void TestToolControl::refocusActivatesTheShowBehindTheTool() {
    enableTools("1111");
    RecordingInjector injector;
    injector.active = 42;
    injector.reportsFullScreen = true;
    injector.fullScreenWindows = {42};
    TestWindow w(&injector);
    w.currentTool = 2;
    w.toolOpenPress();
    QVERIFY(w.spotlightWindow);
    QTRY_VERIFY(w.spotlightWindow->isVisible());
    injector.active = 99; // the overlay took the keyboard
    w.toolClosePress();
    QTRY_VERIFY_WITH_TIMEOUT(!w.spotlightWindow && w.refocusTimerId == -1, 5000);
    QCOMPARE(injector.events, QStringList{"activate 42"});
}

// A second tool held before the release opens a second overlay over the same frozen picture
// of the monitor (a new one would show the first overlay), and no picture outlives the
// overlays showing it.
void TestToolControl::pictureLivesAsLongAsItsOverlay() {
    enableTools("1111");
    TestWindow w;
    w.currentTool = 2;
    w.toolOpenPress();
    QPointer<Spolight2> first = w.spotlightWindow;
    QTRY_VERIFY(first->isVisible());
    std::weak_ptr<QPixmap> firstPicture = w.screenImage;
    w.currentTool = 3;
    w.toolOpenPress();
    QTRY_VERIFY(w.magnifierWindow->isVisible());
    QCOMPARE(w.screenImage.get(), firstPicture.lock().get());
    QCOMPARE(w.grabber->requests.size(), 1);
    w.toolClosePress();
    QTRY_VERIFY_WITH_TIMEOUT(first.isNull() && !w.magnifierWindow, 3000);
    QVERIFY(firstPicture.expired());
    QVERIFY(!w.screenImage);
}

// The overlay shows the frozen screen or nothing: without a picture it does not open and the
// notice says why; a hold that ends before the picture came leaves nothing on the screen.
void TestToolControl::noPictureNoOverlay() {
    QFETCH(int, tool);
    enableTools("1111");
    TestWindow w;
    w.currentTool = tool;

    w.grabber->answers = false;
    w.toolOpenPress();
    QPointer<ToolOverlay> refused = w.overlayOf(tool);
    QVERIFY(refused);
    QTRY_VERIFY(refused.isNull());
    QCOMPARE(visibleToolOverlays(), 0);
    QVERIFY(!w.screenImage);
    QCOMPARE(w.toolNotice->text(), QStringLiteral("未能截取屏幕画面"));
    QVERIFY(w.toolNotice->isVisible());
    w.toolClosePress();

    w.grabber->answers = true;
    w.toolOpenPress();
    QPointer<ToolOverlay> late = w.overlayOf(tool);
    w.toolClosePress(); // before the picture came
    QTRY_VERIFY(late.isNull());
    QCOMPARE(visibleToolOverlays(), 0);
    QVERIFY(!w.screenImage);
}

void TestToolControl::seeThroughSessionShowsAtOnce_data() {
    QTest::addColumn<int>("tool");
    QTest::addColumn<bool>("answers"); // whether the session gives pictures
    QTest::addColumn<bool>("live");
    QTest::newRow("laser") << 1 << true << true;
    QTest::newRow("laser, no pictures") << 1 << false << true;
    QTest::newRow("spotlight") << 2 << true << true;
    QTest::newRow("spotlight, no pictures") << 2 << false << true;
    QTest::newRow("magnifier") << 3 << true << false;
}

// Where the compositor blends the overlays over the live screen, the laser and the spotlight
// show at once and take no picture, which would hold their own dot or veil, so they work where
// the session gives none; the magnifier still waits for its picture. Either way a bouncing key
// keeps one overlay, and a hold right after a close brings a new one.
void TestToolControl::seeThroughSessionShowsAtOnce() {
    QFETCH(int, tool);
    QFETCH(bool, answers);
    QFETCH(bool, live);
    enableTools("1111");
    TestWindow w;
    w.setOverlayWindows(liveScreen());
    w.currentTool = tool;
    w.grabber->answers = answers;

    w.toolOpenPress();
    QPointer<ToolOverlay> overlay = w.overlayOf(tool);
    QVERIFY(overlay);
    QCOMPARE(overlay->isVisible(), live);
    QTRY_VERIFY(overlay->isVisible());
    QCOMPARE(overlay->testAttribute(Qt::WA_TranslucentBackground), live);
    QCOMPARE(w.grabber->requests.isEmpty(), live);
    QCOMPARE(bool(w.screenImage), !live);
    QVERIFY(overlay->isPressed());
    QVERIFY(!w.toolNotice->isVisible());
    w.RecvGlobaleMouseMessage(5, 1280 + 300, 200);
    QCOMPARE(overlay->position(), QPoint(300, 200));

    for (int hold = 0; hold < 5; ++hold) {
        w.toolClosePress();
        QCoreApplication::processEvents();
        w.toolOpenPress();
    }
    QCOMPARE(w.overlayOf(tool), overlay.data());
    QVERIFY(!overlay->exitIsRequested());
    QCOMPARE(visibleToolOverlays(), 1);

    // Closed by a click, then held again before the closed one is gone.
    overlay->close();
    w.toolClosePress();
    w.toolOpenPress();
    QTRY_VERIFY(overlay.isNull());
    QVERIFY(w.overlayOf(tool));
    QTRY_COMPARE(visibleToolOverlays(), 1);
    w.toolClosePress();
    QTRY_VERIFY_WITH_TIMEOUT(!w.overlayOf(tool), 3000);
    QCOMPARE(visibleToolOverlays(), 0);
}

// A hold that crosses from the projector to the laptop and back: the tool goes with the pointer,
// each monitor frozen once, and the overlay it leaves goes at once and says nothing.
void TestToolControl::toolFollowsThePointer() {
    QFETCH(int, tool);
    QFETCH(int, code);
    const TwoMonitors monitors;
    enableTools("1111");
    RecordingInjector injector;
    TestWindow w(&injector);
    w.pointerMonitor = kProjector;
    w.currentTool = tool;
    QCursor::setPos(600, 500);
    w.toolOpenPress();
    QPointer<ToolOverlay> first = w.overlayOf(tool);
    QTRY_VERIFY(first && first->isVisible());
    QCOMPARE(first->geometry(), kProjector);
    QSignalSpy firstClosed(first.data(), &ToolOverlay::singalExitWindow);

    QCursor::setPos(1280 + 300, 200);
    w.RecvGlobaleMouseMessage(5, 1280 + 300, 200);
    QPointer<ToolOverlay> second = w.overlayOf(tool);
    QVERIFY(second && second != first);
    QTRY_VERIFY(first.isNull());
    QCOMPARE(firstClosed.count(), 0);
    QTRY_VERIFY(second->isVisible());
    QCOMPARE(second->geometry(), kPrimary);
    QCOMPARE(second->position(), QPoint(300, 200));
    QCOMPARE(w.grabber->requests, (QVector<QRect>{kProjector, kPrimary}));
    QCOMPARE(visibleToolOverlays(), 1);

    QCursor::setPos(600, 500);
    w.RecvGlobaleMouseMessage(5, 600, 500);
    QPointer<ToolOverlay> third = w.overlayOf(tool);
    QTRY_VERIFY(third && third->isVisible());
    QCOMPARE(third->geometry(), kProjector);
    QCOMPARE(third->position(), QPoint(600, 500));
    // As it was frozen at first: no third picture.
    QCOMPARE(w.grabber->requests.size(), 2);
    // Nothing held the pointer back on the way.
    QCOMPARE(injector.events, QStringList());

    QSignalSpy closed(third.data(), &ToolOverlay::singalExitWindow);
    w.toolClosePress();
    QTRY_VERIFY_WITH_TIMEOUT(third.isNull(), 3000);
    QCOMPARE(closed.count(), 1);
    QCOMPARE(closed.first().first().toInt(), code);
    QTRY_COMPARE(visibleToolOverlays(), 0);
}

// With the setting for it, the spotlight veils every monitor: the lit disc is on whichever the
// pointer is on, and letting go closes all of them.
void TestToolControl::spotlightVeilsEveryMonitor() {
    const TwoMonitors monitors;
    enableTools("1111");
    OrvoToolXmlClass::SportLightAllScreens = 1;
    TestWindow w;
    w.currentTool = 2;
    w.toolOpenPress();
    QTRY_COMPARE(visibleToolOverlays(), 2);
    QPointer<Spolight2> own = w.spotlightWindow;
    QCOMPARE(own->geometry(), kPrimary);
    QCOMPARE(w.toolCompanions.size(), 1);
    QPointer<ToolOverlay> veil = w.toolCompanions.first();
    QCOMPARE(veil->geometry(), kProjector);
    QCOMPARE(w.grabber->requests.size(), 2);

    // The lit disc on the projector: the tool is there now, every monitor still veiled.
    w.RecvGlobaleMouseMessage(5, 100, 200);
    QCOMPARE(w.spotlightWindow.data(), veil.data());
    QCOMPARE(veil->position(), QPoint(100, 200));
    QVERIFY(!own->rect().contains(own->position()));
    QCOMPARE(w.grabber->requests.size(), 2);

    QSignalSpy closed(veil.data(), &ToolOverlay::singalExitWindow);
    w.toolClosePress();
    QTRY_VERIFY_WITH_TIMEOUT(own.isNull() && veil.isNull(), 3000);
    QCOMPARE(closed.count(), 1);
    QCOMPARE(visibleToolOverlays(), 0);
}

void TestToolControl::liveScreenHearsThePointerOnEveryMonitor_data() {
    QTest::addColumn<int>("tool");
    QTest::newRow("laser") << 1;
    QTest::newRow("spotlight") << 2;
}

// Over the live screen (a Wayland session) the X server hears the pointer only over X windows:
// the laser and the spotlight have an overlay on every monitor, the tool moves to the one the
// pointer is on without a new window or picture, and only that monitor is veiled.
void TestToolControl::liveScreenHearsThePointerOnEveryMonitor() {
    QFETCH(int, tool);
    const TwoMonitors monitors;
    enableTools("1111");
    TestWindow w;
    w.setOverlayWindows(liveScreen());
    w.currentTool = tool;
    w.toolOpenPress();
    QCOMPARE(visibleToolOverlays(), 2);
    QPointer<ToolOverlay> own = w.overlayOf(tool);
    QCOMPARE(own->geometry(), kPrimary);
    QCOMPARE(w.toolCompanions.size(), 1);
    QPointer<ToolOverlay> other = w.toolCompanions.first();
    QCOMPARE(other->geometry(), kProjector);
    // Far from the pointer: the veil, or nothing.
    const auto veiled = [](ToolOverlay* overlay) {
        overlay->advanceFrame();
        return qAlpha(overlay->layerPixmap().toImage().pixel(0, 0)) > 0;
    };
    if (tool == 2) {
        QVERIFY(veiled(own));
        QVERIFY(!veiled(other));
    }

    w.RecvGlobaleMouseMessage(5, 600, 500);
    QCOMPARE(w.overlayOf(tool), other.data());
    QCOMPARE(visibleToolOverlays(), 2);
    QVERIFY(w.grabber->requests.isEmpty());
    QCOMPARE(other->position(), QPoint(600, 500));
    if (tool == 2) {
        QVERIFY(!veiled(own));
        QVERIFY(veiled(other));
    }

    QSignalSpy closed(other.data(), &ToolOverlay::singalExitWindow);
    w.toolClosePress();
    QTRY_VERIFY_WITH_TIMEOUT(own.isNull() && other.isNull(), 3000);
    QCOMPARE(closed.count(), 1);
    QVERIFY(!w.overlayOf(tool));
}

void TestToolControl::noticesShowOnTheShowsMonitor_data() {
    QTest::addColumn<QRect>("show"); // where the slide show is; empty for none
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<QRect>("monitor"); // where the notice goes
    QTest::newRow("the show on the projector, the pointer on the laptop")
        << kProjector << QPoint(2000, 500) << kProjector;
    QTest::newRow("the show on the laptop, the pointer on the projector")
        << kPrimary << QPoint(100, 100) << kPrimary;
    QTest::newRow("no show: under the pointer") << QRect() << QPoint(100, 100) << kProjector;
    QTest::newRow("no show: under the pointer, laptop") << QRect() << QPoint(2000, 500) << kPrimary;
}

void TestToolControl::noticesShowOnTheShowsMonitor() {
    QFETCH(QRect, show);
    QFETCH(QPoint, pointer);
    QFETCH(QRect, monitor);
    const TwoMonitors monitors;
    enableTools("1111");
    RecordingInjector injector;
    injector.showArea = show;
    TestWindow w(&injector);
    QCursor::setPos(pointer);
    w.getnexttool();
    QTRY_VERIFY(w.toolNotice->isVisible());
    QCOMPARE(w.toolNotice->geometry(), NoticeWindow::centredOn(monitor, QSize(380, 180)));
}

// Key 4 long while drawing over a show: the annotation closes and the show's end key goes out,
// in the one press.
void TestToolControl::showKeyClosesTheDrawingFirst() {
    RecordingInjector injector;
    injector.active = 42;
    injector.reportsFullScreen = true;
    injector.fullScreenWindows = {42};
    TestWindow w(&injector);
    w.ClickButton();
    QTRY_VERIFY(w.annotationForm && w.annotationForm->isVisible());
    QPointer<PizhuForm> form = w.annotationForm.data();
    for (int key : {PenChords::KeyControl, PenChords::KeyShift, PenChords::KeyOption})
        w.RecvKeboardMessage(key, 1);
    w.RecvKeboardMessage(PenChords::Key4Long, 1);
    w.RecvKeboardMessage(PenChords::Key4Long, 0);
    for (int key : {PenChords::KeyOption, PenChords::KeyShift, PenChords::KeyControl})
        w.RecvKeboardMessage(key, 0);
    QTRY_VERIFY_WITH_TIMEOUT(injector.events.contains(QStringLiteral("tap 53 with exactly none")),
                             3000);
    QVERIFY(!w.annotationOpen);
    QTRY_VERIFY(form.isNull());
}

QTEST_MAIN(TestToolControl)
#include "tst_toolcontrol.moc"

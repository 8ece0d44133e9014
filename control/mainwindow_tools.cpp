#include "control/mainwindow.h"

#include <algorithm>

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "input/ckeyboardhandler.h"
#include "overlays/lightpen.h"
#include "overlays/magnifie.h"
#include "overlays/noticewindow.h"
#include "overlays/overlayclosed.h"
#include "overlays/screengeometry.h"
#include "overlays/spolight2.h"
#include "platform/ioverlaywindows.h"
#include "platform/ipointer.h"
#include "settings/orvotoolxmlclass.h"

namespace {

enum Tool { ToolMouse = 0, ToolLaser = 1, ToolSpotlight = 2, ToolMagnifier = 3, ToolCount = 4 };

// Keeps the pointer this far from every screen edge while a tool is held.
constexpr int kEdgeMargin = 4;
constexpr int kRefocusDelayMs = 1000;

bool toolEnabled(int tool) {
    switch (tool) {
    case ToolMouse:
        return OrvoToolXmlClass::fbmousehave == 1;
    case ToolLaser:
        return OrvoToolXmlClass::fblaserhave == 1;
    case ToolSpotlight:
        return OrvoToolXmlClass::fbspothave == 1;
    case ToolMagnifier:
        return OrvoToolXmlClass::fbmaghave == 1;
    default:
        return false;
    }
}

} // namespace

int MainWindow::initialTool() {
    if (OrvoToolXmlClass::fbmousehave != 0)
        return ToolMouse;
    if (OrvoToolXmlClass::fblaserhave != 0)
        return ToolLaser;
    if (OrvoToolXmlClass::fbspothave != 0)
        return ToolSpotlight;
    if (OrvoToolXmlClass::fbmaghave != 0)
        return ToolMagnifier;
    return ToolMouse;
}

void MainWindow::toolOpenPress() {
    if (annotationOpen || blackboardOpen || !overlayWindows->toolsShow())
        return;
    // The chord repeats while the key is held: the overlay already showing stays the only one,
    // instead of a new one over a picture of it at every repeat.
    if (toolHeld && currentToolOverlay())
        return;
    toolHeld = true;
    // Where tool overlays never take the keyboard (kept out of the window manager's hands and
    // shown without activation), nothing has to be given back after them.
    if (overlayWindows->toolsTakeKeyboard())
        overlayOpening();
    openCurrentTool();
    followPointer();
}

void MainWindow::openCurrentTool() {
    if (OrvoToolXmlClass::bRdioModestyle != 1) {
        currentTool = ToolMouse;
        return;
    }
    if (currentTool == ToolMouse && OrvoToolXmlClass::fbmousehave != 0)
        return; // the mouse needs no overlay
    if (currentTool == ToolLaser && OrvoToolXmlClass::fblaserhave != 0)
        ClickLightPenButton();
    else if (currentTool == ToolSpotlight && OrvoToolXmlClass::fbspothave != 0)
        ClickSpolightButton();
    else if (currentTool == ToolMagnifier && OrvoToolXmlClass::fbmaghave != 0)
        ClickMagnifierButton();
    else
        currentTool = ToolMouse;
}

void MainWindow::toolClosePress() {
    toolHeld = false;
    wantPointerMotion(false);
    // The next hold freezes the monitors afresh; the overlays still closing keep their share.
    holdPictures.clear();
    emit signalExitWindow();
}

void MainWindow::key2DoublePress() {
    const bool onlyMouse = OrvoToolXmlClass::fbmousehave == 1 &&
                           OrvoToolXmlClass::fblaserhave == 0 &&
                           OrvoToolXmlClass::fbspothave == 0 && OrvoToolXmlClass::fbmaghave == 0;
    if (onlyMouse) {
        // With nothing to switch to, the double press is a double click.
        clickMode = ClickDouble;
        clickTimer.start(200);
    } else {
        getnexttool();
    }
}

void MainWindow::getnexttool() {
    if (currentTool < 0 || currentTool >= ToolCount)
        currentTool = ToolMouse;
    for (int step = 1; step < ToolCount; ++step) {
        const int candidate = (currentTool + step) % ToolCount;
        if (toolEnabled(candidate)) {
            currentTool = candidate;
            break;
        }
    }
    const QString names[ToolCount] = {tr("鼠标"), tr("激光点"), tr("聚光灯"), tr("放大镜")};
    toolNotice->setText(names[currentTool]);
    toolNotice->showWithTimer();
}

std::unique_ptr<PromptWindow> MainWindow::makeToolNotice() {
    // The session's display comes later (setOverlayWindows).
    auto notice = std::make_unique<PromptWindow>();
    notice->setText(tr("截屏已保存"));
    notice->setMode(0);
    notice->showWithTransperent();
    return notice;
}

void MainWindow::setScreenGrabber(std::unique_ptr<IScreenGrabber> grabber) {
    screenGrabber = grabber ? std::move(grabber) : std::make_unique<CNullScreenGrabber>();
}

QPixmap MainWindow::frozenPicture(const QImage& devicePixels, const QRect& area) {
    // The one place where device pixels meet logical ones: the picture keeps every pixel the
    // screen has and says how many of them make one logical pixel.
    QPixmap picture = QPixmap::fromImage(devicePixels);
    if (!picture.isNull() && area.width() > 0)
        picture.setDevicePixelRatio(qreal(picture.width()) / area.width());
    return picture;
}

IScreenGrabber& MainWindow::grabber() {
    return *screenGrabber;
}

void MainWindow::requestScreenPicture(const QRect& monitor,
                                      std::function<void(const QImage&)> done) {
    // Our notices never appear in a picture, whoever takes it.
    NoticeWindow::hideAllBeforeGrab(*overlayWindows);
    grabber().grab(monitor, this, std::move(done));
}

QRect MainWindow::toolMonitor() {
    // The toolkit's pointer may be stale where the session knows better.
    if (const std::optional<QPoint> at = sessionPointerPosition()) {
        const MonitorLayout monitors = monitorLayout();
        return monitors.at(std::max(0, monitorAtLogical(monitors, *at))).logical;
    }
    return monitorUnderPointer();
}

QRect MainWindow::noticeMonitor() {
    IWindowFacts& windows = syntheticInput.windowFacts();
    const QRect show = windows.slideShowArea(windows.activeWindow());
    if (show.isEmpty())
        return QRect();
    const MonitorLayout monitors = monitorLayout();
    return monitors.at(std::max(0, monitorAtDevice(monitors, show.center()))).logical;
}

void MainWindow::holdPicture(const QRect& monitor, HoldPictureDone done) {
    // Each monitor is frozen once per hold: going back to one shows it as it was frozen, not
    // a picture taken while the screen there may still show the overlay just gone from it.
    for (const auto& [area, picture] : holdPictures) {
        if (area == monitor) {
            QTimer::singleShot(0, this,
                               [done = std::move(done), picture = picture] { done(picture); });
            return;
        }
    }
    requestScreenPicture(monitor, [this, monitor, done = std::move(done)](const QImage& image) {
        if (image.isNull()) {
            done(nullptr);
            return;
        }
        auto picture = std::make_shared<QPixmap>(frozenPicture(image, monitor));
        if (toolHeld)
            holdPictures.append({monitor, picture});
        done(picture);
    });
}

void MainWindow::showGrabFailed() {
    toolNotice->setText(tr("未能截取屏幕画面"));
    toolNotice->showWithTimer();
}

template <typename Overlay> Overlay* MainWindow::openToolOverlay(const QRect& area) {
    auto* overlay = new Overlay(nullptr, area, *overlayWindows);
    connect(this, &MainWindow::signalExitWindow, overlay, &Overlay::ExitWindow);
    connect(overlay, &Overlay::singalExitWindow, this, &MainWindow::RecvWindowMessage);
    connect(overlay, &ToolOverlay::pointerMoved, this, &MainWindow::toolPointerAt);
    connect(overlay, &ToolOverlay::hearingChanged, this, &MainWindow::followPointer);
    connect(overlay, &QObject::destroyed, this, [this] {
        // From the event loop: while the overlay is being destroyed the guarded pointers
        // still name it.
        QTimer::singleShot(0, this, [this] { followPointer(); });
        handBackMemory();
    });
    overlay->setGeometry(area);
    // Where the compositor blends it over the live screen, a tool that shows no pixels of the
    // screen itself needs no picture and shows at once. Nor could it take one afterwards: a
    // picture taken while it shows holds its own veil or dot.
    if (overlayWindows->toolsSeeThrough() && !overlay->needsFrozenPicture()) {
        overlay->showOverLiveScreen();
        overlay->SetMousePress(true);
        placeAtPointer(overlay);
        overlay->show();
        return overlay;
    }
    // Shown over the frozen picture once it has come; a hold that ended meanwhile, or a grab
    // that brought nothing, leaves it unshown.
    holdPicture(area, [this, area, guard = QPointer<Overlay>(overlay)](
                          const std::shared_ptr<QPixmap>& picture) {
        if (!guard)
            return;
        if (!picture || guard->exitIsRequested()) {
            if (!picture)
                showGrabFailed();
            forgetOverlay(guard);
            guard->deleteLater();
            // As after any close: a refocus called off by the opening is due again.
            if (overlayWindows->toolsTakeKeyboard())
                overlayClosed();
            return;
        }
        screenImage = picture;
        // The picture goes with the last overlay showing it, not at the next grab: a frozen 4K
        // screen is 33 MB.
        connect(guard.data(), &QObject::destroyed, this, [this, picture = screenImage] {
            if (screenImage == picture)
                screenImage.reset();
        });
        guard->Setbackground(screenImage.get());
        guard->SetMousePress(true);
        placeAtPointer(guard);
        guard->setGeometry(area);
        guard->show();
    });
    return overlay;
}

void MainWindow::placeAtPointer(ToolOverlay* overlay) {
    if (!pointerMayBeStale)
        return;
    overlay->awaitPointer();
    if (const std::optional<QPoint> at = sessionPointerPosition()) {
        const MonitorLayout monitors = monitorLayout();
        const QPoint kept = clampToMonitors(monitors, logicalToDevice(monitors, *at), kEdgeMargin);
        const QPoint c = deviceToLogical(monitors, kept);
        overlay->SetMouseMove(c.x(), c.y());
    }
}

std::optional<QPoint> MainWindow::sessionPointerPosition() {
    if (!pointerMayBeStale || !sessionPointer)
        return std::nullopt;
    return sessionPointer->position();
}

// One overlay per tool: a hold that starts while the tool's overlay is still on screen, waiting
// out its close guard, keeps that overlay instead of stacking a second full-screen one on it.
bool MainWindow::keepOpenOverlay(ToolOverlay* overlay) {
    // Still waiting for its picture, it is kept as well.
    if (!overlay || (!overlay->isVisible() && !overlay->waitsForPicture()))
        return false;
    overlay->resumeAfterExit();
    return true;
}

void MainWindow::ClickLightPenButton() {
    if (keepOpenOverlay(laserWindow)) {
        keepOpenCompanions();
        return;
    }
    const QRect monitor = toolMonitor();
    laserWindow = openToolOverlay<LightPen>(monitor);
    toolCompanions.clear();
    if (overlayWindows->toolsSeeThrough())
        openCompanions<LightPen>(monitor);
}

void MainWindow::ClickSpolightButton() {
    if (keepOpenOverlay(spotlightWindow)) {
        keepOpenCompanions();
        return;
    }
    const QRect monitor = toolMonitor();
    spotlightWindow = openToolOverlay<Spolight2>(monitor);
    toolCompanions.clear();
    const bool veilAll = OrvoToolXmlClass::SportLightAllScreens == 1;
    if (!veilAll && !overlayWindows->toolsSeeThrough())
        return;
    openCompanions<Spolight2>(monitor);
    // Over the live screen they are there to hear the pointer: unveiled, unless every monitor
    // is to be.
    for (ToolOverlay* companion : currentToolOverlays()) {
        if (companion != spotlightWindow)
            static_cast<Spolight2*>(companion)->setVeiled(veilAll);
    }
}

template <typename Overlay> void MainWindow::openCompanions(const QRect& own) {
    // Their closes say nothing: the tool's own overlay tells of the tool's.
    for (const Monitor& other : monitorLayout()) {
        if (other.logical == own)
            continue;
        Overlay* companion = openToolOverlay<Overlay>(other.logical);
        disconnect(companion, &ToolOverlay::singalExitWindow, this, &MainWindow::RecvWindowMessage);
        toolCompanions << companion;
    }
}

void MainWindow::keepOpenCompanions() {
    for (ToolOverlay* companion : toolCompanions)
        keepOpenOverlay(companion);
}

void MainWindow::ClickMagnifierButton() {
    if (keepOpenOverlay(magnifierWindow))
        return;
    magnifierWindow = openToolOverlay<Magnifie>(toolMonitor());
}

void MainWindow::followToMonitor(const QRect& monitor) {
    ToolOverlay* left = currentToolOverlay();
    if (!left)
        return;
    for (QPointer<ToolOverlay>& companion : toolCompanions) {
        if (companion && companion->screenGeometry() == monitor) {
            takeOverFrom(left, companion);
            return;
        }
    }
    // Not an exit: the overlay goes at once, without its close guard and without a word, and
    // the tool opens over the monitor the pointer went to.
    forgetOverlay(left);
    disconnect(this, &MainWindow::signalExitWindow, left, &ToolOverlay::ExitWindow);
    disconnect(left, &ToolOverlay::singalExitWindow, this, &MainWindow::RecvWindowMessage);
    disconnect(left, &ToolOverlay::pointerMoved, this, &MainWindow::toolPointerAt);
    disconnect(left, &ToolOverlay::hearingChanged, this, nullptr);
    left->hide();
    left->deleteLater();
    switch (currentTool) {
    case ToolLaser:
        laserWindow = openToolOverlay<LightPen>(monitor);
        break;
    case ToolSpotlight:
        spotlightWindow = openToolOverlay<Spolight2>(monitor);
        break;
    case ToolMagnifier:
        magnifierWindow = openToolOverlay<Magnifie>(monitor);
        break;
    default:
        break;
    }
    followPointer();
}

// The companion on the monitor the pointer went to becomes the tool's own overlay, and the one it
// left a companion: the spotlight's veil goes with it where only its own monitor is veiled.
void MainWindow::takeOverFrom(ToolOverlay* left, QPointer<ToolOverlay>& arrived) {
    ToolOverlay* own = arrived;
    disconnect(left, &ToolOverlay::singalExitWindow, this, &MainWindow::RecvWindowMessage);
    connect(own, &ToolOverlay::singalExitWindow, this, &MainWindow::RecvWindowMessage);
    arrived = left;
    if (currentTool == ToolLaser) {
        laserWindow = qobject_cast<LightPen*>(own);
    } else if (currentTool == ToolSpotlight) {
        spotlightWindow = qobject_cast<Spolight2*>(own);
        if (OrvoToolXmlClass::SportLightAllScreens != 1) {
            static_cast<Spolight2*>(left)->setVeiled(false);
            spotlightWindow->setVeiled(true);
        }
    }
}

void MainWindow::handBackMemory() {
    // From the event loop, once the overlay's last share of its pictures is gone with the
    // connection that held it. The allocator keeps freed frame-sized blocks for reuse that
    // nothing reuses while no overlay is open; they go back to the system.
    QTimer::singleShot(0, this, [this] {
        if (ownOverlayOpen())
            return;
#ifdef __GLIBC__
        malloc_trim(0);
#endif
    });
}

void MainWindow::startRefocusTimer() {
    // One pending refocus at most: a second close replaces the first instead of leaving it
    // to fire for ever unrecognised.
    if (refocusTimerId != -1)
        killTimer(refocusTimerId);
    refocusTimerId = startTimer(kRefocusDelayMs, Qt::CoarseTimer);
}

void MainWindow::forgetOverlay(ToolOverlay* overlay) {
    if (laserWindow == overlay)
        laserWindow = nullptr;
    if (spotlightWindow == overlay)
        spotlightWindow = nullptr;
    if (magnifierWindow == overlay)
        magnifierWindow = nullptr;
    toolCompanions.removeAll(QPointer<ToolOverlay>(overlay));
}

void MainWindow::RecvWindowMessage(int msg) {
    bool drawing = false;
    switch (msg) {
    case OverlayClosed::Blackboard:
    case OverlayClosed::Annotation:
        drawingOverlayClosed(msg);
        drawing = true;
        break;
    case OverlayClosed::Spotlight:
        spotlightWindow = nullptr;
        break;
    case OverlayClosed::Magnifier:
        magnifierWindow = nullptr;
        break;
    case OverlayClosed::Laser:
        laserWindow = nullptr;
        break;
    default:
        return;
    }
    if (drawing)
        drawingClosed();
    else if (overlayWindows->toolsTakeKeyboard())
        overlayClosed();
}

// Motions reach tool control only while a tool is held: the rest of the time the listener does
// not even record them, so moving the mouse costs the program nothing.
void MainWindow::wantPointerMotion(bool on) {
    if (keyboardHandler)
        keyboardHandler->setMouseMotionWanted(on);
}

// One path for the pointer: an overlay that shows brings it itself, and the listener's motions,
// which would bring each motion a second time over two more threads, are wanted only while a
// tool is held and no overlay of it does (the mouse, an overlay waiting for its picture; where
// the display server cannot be asked, also one just shown, the pointer on a monitor without one
// or held by another program).
void MainWindow::followPointer() {
    bool heard = false;
    for (ToolOverlay* overlay : currentToolOverlays())
        heard = heard || overlay->hearsPointer();
    wantPointerMotion(toolHeld && !heard);
}

void MainWindow::RecvGlobaleMouseMessage(int MouseAction, int x, int y) {
    if (MouseAction != 5)
        return;
    toolPointerAt(x, y);
}

void MainWindow::toolPointerAt(int x, int y) {
    if (!toolHeld)
        return;
    const MonitorLayout monitors = monitorLayout();
    const QPoint device(x, y);
    const QPoint kept = clampToMonitors(monitors, device, kEdgeMargin);
    if (kept != device)
        syntheticInput.SetMouseMove(kept.x(), kept.y());
    // The overlays work in the windows' own pixels, at the monitor's scale.
    const int at = monitorAtDevice(monitors, kept);
    const QPoint p = deviceToLogical(monitors, kept);
    ToolOverlay* overlay = currentToolOverlay();
    if (overlay && at >= 0 && overlay->screenGeometry() != monitors[at].logical)
        followToMonitor(monitors[at].logical);
    for (ToolOverlay* shown : currentToolOverlays())
        shown->SetMouseMove(p.x(), p.y());
}

ToolOverlay* MainWindow::currentToolOverlay() const {
    switch (currentTool) {
    case ToolMagnifier:
        return magnifierWindow;
    case ToolSpotlight:
        return spotlightWindow;
    case ToolLaser:
        return laserWindow;
    default:
        return nullptr;
    }
}

QList<ToolOverlay*> MainWindow::currentToolOverlays() const {
    QList<ToolOverlay*> overlays;
    ToolOverlay* own = currentToolOverlay();
    if (!own)
        return overlays;
    overlays << own;
    // The companions of the tool held now: those of another tool are on their way out.
    for (ToolOverlay* companion : toolCompanions) {
        if (companion && companion->metaObject() == own->metaObject())
            overlays << companion;
    }
    return overlays;
}

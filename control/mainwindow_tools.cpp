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
    if (annotationOpen || blackboardOpen)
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

void MainWindow::requestScreenPicture(std::function<void(const QImage&)> done) {
    // Our notices never appear in a picture, whoever takes it.
    NoticeWindow::hideAllBeforeGrab(*overlayWindows);
    grabber().grab(primaryScreenGeometry(), this, std::move(done));
}

void MainWindow::showGrabFailed() {
    toolNotice->setText(tr("未能截取屏幕画面"));
    toolNotice->showWithTimer();
}

template <typename Overlay> Overlay* MainWindow::openToolOverlay() {
    auto* overlay = new Overlay(nullptr, primaryScreenGeometry(), *overlayWindows);
    connect(this, &MainWindow::signalExitWindow, overlay, &Overlay::ExitWindow);
    connect(overlay, &Overlay::singalExitWindow, this, &MainWindow::RecvWindowMessage);
    connect(overlay, &ToolOverlay::pointerMoved, this, &MainWindow::toolPointerMoved);
    connect(overlay, &QObject::destroyed, this, [this] {
        // From the event loop: while the overlay is being destroyed the guarded pointers
        // still name it.
        QTimer::singleShot(0, this, [this] { followPointer(); });
        handBackMemory();
    });
    overlay->setGeometry(primaryScreenGeometry());
    const QRect area = primaryScreenGeometry();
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
    requestScreenPicture([this, area, guard = QPointer<Overlay>(overlay)](const QImage& image) {
        if (!guard)
            return;
        if (image.isNull() || guard->exitIsRequested()) {
            if (image.isNull())
                showGrabFailed();
            forgetOverlay(guard);
            guard->deleteLater();
            // As after any close: a refocus called off by the opening is due again.
            if (overlayWindows->toolsTakeKeyboard())
                overlayClosed();
            return;
        }
        screenImage = std::make_shared<QPixmap>(frozenPicture(image, area));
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
    if (const std::optional<QPoint> at =
            sessionPointer ? sessionPointer->position() : std::nullopt) {
        const QPoint c = clampToScreen(*at, primaryScreenGeometry());
        overlay->SetMouseMove(c.x(), c.y());
    }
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
    if (keepOpenOverlay(laserWindow))
        return;
    laserWindow = openToolOverlay<LightPen>();
    laserWindow->setWindowFlags(laserWindow->windowFlags() | Qt::WindowStaysOnTopHint);
}

void MainWindow::ClickSpolightButton() {
    if (keepOpenOverlay(spotlightWindow))
        return;
    spotlightWindow = openToolOverlay<Spolight2>();
}

void MainWindow::ClickMagnifierButton() {
    if (keepOpenOverlay(magnifierWindow))
        return;
    magnifierWindow = openToolOverlay<Magnifie>();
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
    // The drawing overlays take the keyboard everywhere.
    if (drawing || overlayWindows->toolsTakeKeyboard())
        overlayClosed();
}

QPoint MainWindow::clampToScreen(QPoint p, const QRect& screen) {
    return QPoint(std::clamp(p.x(), screen.x() + kEdgeMargin, screen.right() + 1 - kEdgeMargin),
                  std::clamp(p.y(), screen.y() + kEdgeMargin, screen.bottom() + 1 - kEdgeMargin));
}

// Motions reach tool control only while a tool is held: the rest of the time the listener does
// not even record them, so moving the mouse costs the program nothing.
void MainWindow::wantPointerMotion(bool on) {
    if (keyboardHandler)
        keyboardHandler->setMouseMotionWanted(on);
}

// One path for the pointer: an overlay up takes it from its own events, and the listener's
// motions, which would bring each motion a second time over two more threads, are wanted only
// while a tool is held with no overlay (the mouse, kept inside the screen).
void MainWindow::followPointer() {
    wantPointerMotion(toolHeld && !currentToolOverlay());
}

void MainWindow::RecvGlobaleMouseMessage(int MouseAction, int x, int y) {
    if (MouseAction != 5)
        return;
    // The listener speaks the X server's pixels; tool control works in the windows' own.
    const QPoint p = primaryDeviceToLogical(QPoint(x, y));
    toolPointerMoved(p.x(), p.y());
}

void MainWindow::toolPointerMoved(int x, int y) {
    if (!toolHeld)
        return;
    const QPoint c = clampToScreen(QPoint(x, y), primaryScreenGeometry());
    if (c != QPoint(x, y)) {
        const QPoint device = primaryLogicalToDevice(c);
        syntheticInput.SetMouseMove(device.x(), device.y());
    }
    if (ToolOverlay* overlay = currentToolOverlay())
        overlay->SetMouseMove(c.x(), c.y());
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

#include "overlays/tooloverlay.h"

#include <algorithm>

#include <QBitmap>
#include <QCursor>
#include <QHash>
#include <QHideEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QTimerEvent>

namespace {

constexpr int kGuardStepMs = 150;
constexpr int kGuardMs = 900;
constexpr int kFrameMs = 33;

} // namespace

ToolOverlay::ToolOverlay(QWidget* parent, const QRect& screenArea, const IOverlayWindows& windows)
    : QWidget(parent)
    , screen(screenArea)
    , screenWidth(std::max(screenArea.width(), 1))
    , screenHeight(std::max(screenArea.height(), 1)) {
    // Tool keeps the overlay off the task bar. Under Xwayland it is out of the window manager's
    // hands, above a full-screen presentation, which keeps the keyboard.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                   windows.toolOverlayFlags());
    setAttribute(Qt::WA_ShowWithoutActivating, !windows.toolsTakeKeyboard());
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_MouseTracking);
    setCursor(Qt::BlankCursor);
    layer = new QPixmap(screenWidth, screenHeight);
    layer->fill(Qt::transparent);
    // Precise: a coarse timer may fire up to 5 % early, and the guard is a least time shown.
    guardTimerId = startTimer(kGuardStepMs, Qt::PreciseTimer);
    frameTimerId = startTimer(kFrameMs);
    motionFilter = windows.motionFilter(this, [this](int x, int y) { heard(x, y); });
    keepAbove = windows.keepAbove(this);
}

ToolOverlay::~ToolOverlay() {
    delete layer;
}

void ToolOverlay::Setbackground(QPixmap* image) {
    background = image;
    const bool copiesPicture = image && !image->isNull();
    QPalette pal = palette();
    pal.setBrush(QPalette::All, QPalette::Window, QBrush(Qt::black));
    setPalette(pal);
    // The frozen picture is copied in by the window itself: filling a frame's dirty area from
    // the palette's texture cost more than the frame's own drawing.
    setAttribute(Qt::WA_OpaquePaintEvent, copiesPicture);
    setAutoFillBackground(!copiesPicture);
}

void ToolOverlay::showOverLiveScreen() {
    background = nullptr;
    overLiveScreen = true;
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
}

void ToolOverlay::awaitPointer() {
    pointerAwaited = true;
    pointerMayBeStale = true;
}

void ToolOverlay::SetMouseMove(int x, int y) {
    pos = QPoint(x, y) - screen.topLeft();
    if (pointerAwaited) {
        // Nothing was drawn while it was awaited: the first frame shows the whole layer.
        pointerAwaited = false;
        update();
    }
    // Drawn at the next frame of the display, not for every motion: a fast mouse moves a
    // thousand times a second.
    if (frameTimerId != -1)
        framePacer.request();
}

int ToolOverlay::pixelScale(const QPixmap* image, int width) {
    if (!image || image->isNull() || width <= 0)
        return 0;
    return image->width() / width;
}

int ToolOverlay::usableSize(int stored, QSize screenSize) {
    return std::clamp(stored, 0, std::max(screenSize.width(), screenSize.height()));
}

QImage ToolOverlay::discCopy(const QPixmap& picture, const QRect& source, const QRect& disc,
                             int radius) {
    if (source.isEmpty())
        return QImage();
    // The disc's rows as a one-bit painter fills them, applied as a mask would be: pixels
    // outside become transparent. Painting a bitmap and masking per frame costs ten times more.
    QImage copy =
        picture.toImage().copy(source).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QVector<QPair<int, int>>& rows = discRows(disc.width(), radius);
    const int width = copy.width();
    for (int y = 0; y < copy.height(); ++y) {
        const int row = y - disc.y();
        int from = 0;
        int to = 0;
        if (row >= 0 && row < rows.size()) {
            from = std::clamp(rows[row].first + disc.x(), 0, width);
            to = std::clamp(rows[row].second + disc.x(), from, width);
        }
        QRgb* line = reinterpret_cast<QRgb*>(copy.scanLine(y));
        std::fill(line, line + from, 0u);
        std::fill(line + to, line + width, 0u);
    }
    copy.setDevicePixelRatio(picture.devicePixelRatio());
    return copy;
}

const QVector<QPair<int, int>>& ToolOverlay::discRows(int side, int radius) {
    // Only the GUI thread draws overlays. A few discs are kept, for two overlays open at once.
    static QHash<QPair<int, int>, QVector<QPair<int, int>>> cache;
    const QPair<int, int> key(side, radius);
    auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;
    if (cache.size() >= 4)
        cache.clear();
    QVector<QPair<int, int>> rows;
    if (side > 0) {
        QBitmap bits(side, side);
        bits.fill(Qt::color0);
        QPainter painter(&bits);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::color1);
        painter.drawRoundedRect(QRect(0, 0, side, side), radius, radius, Qt::AbsoluteSize);
        painter.end();
        const QImage image = bits.toImage();
        const int inside = image.pixelIndex(side / 2, side / 2);
        rows.resize(side);
        for (int y = 0; y < side; ++y) {
            int left = 0;
            while (left < side && image.pixelIndex(left, y) != inside)
                ++left;
            int right = side;
            while (right > left && image.pixelIndex(right - 1, y) != inside)
                --right;
            rows[y] = {left, right};
        }
    }
    return *cache.insert(key, rows);
}

void ToolOverlay::clearDisc(QPainter& painter, const QRect& square, int radius) {
    const QVector<QPair<int, int>>& rows = discRows(square.width(), radius);
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int y = 0; y < rows.size(); ++y) {
        const auto [left, right] = rows[y];
        if (right > left)
            painter.fillRect(square.x() + left, square.y() + y, right - left, 1, Qt::transparent);
    }
    painter.restore();
}

bool ToolOverlay::changesWholeLayer(const QVector<int>&, const QVector<int>&) const {
    return false;
}

QRect ToolOverlay::advanceFrame() {
    const QVector<int> inputs = frameInputs();
    if (layerCurrent && inputs == lastInputs)
        return QRect();
    const QRect area = prepareFrame();
    const QRect whole = layer->rect();
    QRect dirty = whole;
    if (layerCurrent && !changesWholeLayer(lastInputs, inputs))
        dirty = alignedColumns(lastArea | area) & whole;
    lastInputs = inputs;
    lastArea = area;
    layerCurrent = true;
    if (dirty.isEmpty())
        return dirty;

    QPainter painter(layer);
    painter.setClipRect(dirty);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(dirty, Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    paintFrame(painter);
    return dirty;
}

void ToolOverlay::runFrame() {
    if (motionFilter) {
        m_asking = true;
        // Until motions come through the window, the server is asked each frame: another
        // program may hold the pointer, and the key listener's motions are not wanted while
        // the window shows (a program stopped meanwhile would find them all waiting).
        if (m_motionsCome || !asksEachFrame())
            motionFilter->rearm();
        else
            motionFilter->reportPointer();
        m_asking = false;
    }
    updateArea(advanceFrame());
}

QRect ToolOverlay::alignedColumns(const QRect& area) {
    // Blending runs in vector steps from aligned addresses, with single pixels at the ends of
    // a run rounding slightly differently; areas that start and end on 16-pixel columns blend
    // each pixel exactly as a repaint of whole rows does.
    constexpr int kColumns = 16;
    const int left = area.left() - ((area.left() % kColumns) + kColumns) % kColumns;
    const int right = area.left() + area.width();
    const int end = right + (kColumns - ((right % kColumns) + kColumns) % kColumns) % kColumns;
    return QRect(left, area.top(), end - left, area.height());
}

void ToolOverlay::updateArea(const QRect& area) {
    if (!area.isEmpty())
        update(area);
}

void ToolOverlay::stopFrameTimer() {
    framePacer.cancel();
    if (frameTimerId != -1) {
        killTimer(frameTimerId);
        frameTimerId = -1;
    }
}

void ToolOverlay::ExitWindow() {
    pressed = false;
    exitRequested = true;
    stopFrameTimer();
    if (elapsedMs >= kGuardMs) {
        finishExit();
    }
}

bool ToolOverlay::resumeAfterExit() {
    if (!exitRequested)
        return false;
    exitRequested = false;
    pressed = true;
    pos = QCursor::pos() - screen.topLeft();
    if (frameTimerId == -1)
        frameTimerId = startTimer(kFrameMs);
    // The frame was drawn before the exit; the window shows it again at once.
    updateArea(advanceFrame());
    update();
    return true;
}

void ToolOverlay::timerEvent(QTimerEvent* event) {
    const int id = event->timerId();
    if (id == frameTimerId) {
        framePacer.request();
    } else if (id == guardTimerId) {
        const int before = elapsedMs;
        elapsedMs += kGuardStepMs;
        if (before < kGuardMs - kGuardStepMs)
            return;
        killTimer(guardTimerId);
        guardTimerId = -1;
        if (exitRequested)
            finishExit();
    } else {
        QWidget::timerEvent(event);
    }
}

void ToolOverlay::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (motionFilter) {
        m_asking = true;
        motionFilter->selectSparingly();
        m_asking = false;
    }
    // It brings the pointer from now on, asking each frame until motions come.
    if (asksEachFrame())
        setHearing(true);
}

void ToolOverlay::mouseMoveEvent(QMouseEvent* event) {
    const QPoint device = logicalToDevice(monitorLayout(), event->globalPos());
    heard(device.x(), device.y());
}

void ToolOverlay::heard(int x, int y) {
    // A position the filter asked for comes whether or not the window's events come: another
    // program may hold the pointer (an open menu), or it may be on another monitor.
    if (!m_asking && isVisible()) {
        m_motionsCome = true;
        setHearing(true);
    }
    emit pointerMoved(x, y);
}

void ToolOverlay::leaveEvent(QEvent*) {
    m_motionsCome = false;
    if (!asksEachFrame())
        setHearing(false);
    // The toolkit's pointer is what is awaited: a leave (or an enter it makes up on showing)
    // says nothing new.
    if (pointerAwaited)
        return;
    const QPoint device = logicalToDevice(monitorLayout(), QCursor::pos());
    emit pointerMoved(device.x(), device.y());
}

void ToolOverlay::hideEvent(QHideEvent* event) {
    m_motionsCome = false;
    setHearing(false);
    QWidget::hideEvent(event);
}

void ToolOverlay::setHearing(bool hears) {
    if (hears == m_hearsPointer)
        return;
    m_hearsPointer = hears;
    emit hearingChanged(hears);
}

void ToolOverlay::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (background && !background->isNull()) {
        // The picture holds the screen's device pixels: the area's own, copied as they are.
        const QRect area = event->rect();
        const qreal ratio = background->devicePixelRatio();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, !qFuzzyCompare(ratio, 1.0));
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawPixmap(area, *background,
                           QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    if (!pressed || pointerAwaited)
        return;
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRect area = event->rect() & layer->rect();
    painter.drawPixmap(area, *layer, area);
}

#include "overlays/drawingoverlay.h"

#include <QBackingStore>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>

#include "overlays/promptwindow2.h"
#include "overlays/screengeometry.h"
#include "platform/ioverlaywindows.h"

namespace {

constexpr int kButtonSize = 60;
constexpr int kButtonGap = 80;
constexpr int kButtonsFromBottom = 100;
constexpr int kCaptionWidth = 280;
constexpr int kCaptionHeight = 40;
// Room left at each end of the caption's rounded background.
constexpr int kCaptionPadding = 12;
constexpr int kCaptionPoints = 25;
constexpr int kCaptionMinPoints = 12;

QPoint pointerPosition(const QMouseEvent* event) {
    return QPoint(qRound(event->localPos().x()), qRound(event->localPos().y()));
}

int buttonsLeft(QSize screen) {
    return (screen.width() - kButtonSize) / 2;
}

} // namespace

DrawingOverlay::DrawingOverlay(int exitCode, QWidget* parent, const IOverlayWindows& windows,
                               const QRect& monitor)
    : QWidget(parent)
    , m_exitCode(exitCode)
    , m_overlayWindows(&windows)
    , m_monitor(monitor.isEmpty() ? primaryScreenGeometry() : monitor) {}

DrawingOverlay::~DrawingOverlay() {
    delete drawLayer;
    delete penCursorImage;
    delete eraserCursorImage;
    delete backgroundImage;
    // A notice without parent is a window of its own and goes with us all the same.
    if (colorNotice && colorNotice->parent() != this)
        delete colorNotice;
}

QColor DrawingOverlay::penColor(int colorId) {
    switch (colorId) {
    case 1:
        return QColor(0xFF, 0x41, 0x41);
    case 2:
        return QColor(0xFF, 0xFF, 0xFF);
    default:
        return QColor(0, 0, 0);
    }
}

QRect DrawingOverlay::captionRect(QSize screen) {
    return QRect((screen.width() - kCaptionWidth) / 2, 0, kCaptionWidth, kCaptionHeight);
}

QFont DrawingOverlay::captionFont(const QString& text) {
    QFont font(QStringLiteral("Arial"), kCaptionPoints);
    font.setBold(true);
    // Longer translations shrink to stay inside the caption's background instead of being cut.
    while (font.pointSize() > kCaptionMinPoints &&
           QFontMetrics(font).horizontalAdvance(text) > captionTextWidth())
        font.setPointSize(font.pointSize() - 1);
    return font;
}

int DrawingOverlay::captionTextWidth() {
    return kCaptionWidth - 2 * kCaptionPadding;
}

QRect DrawingOverlay::penButtonRect(QSize screen) {
    return QRect(buttonsLeft(screen) - kButtonGap, screen.height() - kButtonsFromBottom,
                 kButtonSize, kButtonSize);
}

QRect DrawingOverlay::eraserButtonRect(QSize screen) {
    return QRect(buttonsLeft(screen), screen.height() - kButtonsFromBottom, kButtonSize,
                 kButtonSize);
}

QRect DrawingOverlay::exitButtonRect(QSize screen) {
    return QRect(buttonsLeft(screen) + kButtonGap, screen.height() - kButtonsFromBottom,
                 kButtonSize, kButtonSize);
}

void DrawingOverlay::setUpWidgets(QLabel* label, QPushButton* penButton, QPushButton* eraserButton,
                                  QPushButton* exitButton, bool noticeParented) {
    m_penButton = penButton;
    m_eraserButton = eraserButton;
    m_exitButton = exitButton;
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                   m_overlayWindows->drawingOverlayFlags());
    m_keepAbove = m_overlayWindows->keepAbove(this);

    const QSize screen = m_monitor.size();
    label->setGeometry(captionRect(screen));
    label->setFont(captionFont(label->text()));
    QPalette captionPalette = label->palette();
    captionPalette.setColor(QPalette::WindowText, Qt::white);
    captionPalette.setBrush(QPalette::Window,
                            QBrush(QPixmap(QStringLiteral(":/annotatebg@1080p.png"))));
    label->setPalette(captionPalette);
    label->setAutoFillBackground(true);
    label->setAlignment(Qt::AlignCenter);
    penButton->setGeometry(penButtonRect(screen));
    eraserButton->setGeometry(eraserButtonRect(screen));
    exitButton->setGeometry(exitButtonRect(screen));
    penButton->setChecked(true);
    exitButton->installEventFilter(this);

    m_layerSize = screen;
    history.reset(m_layerSize);

    penColorId = 0;
    setPenInit();
    drawPenCursor();
    drawEraserCursor();
    colorNotice = new promptwindow2(noticeParented ? this : nullptr, *m_overlayWindows);
    colorNotice->showOn(m_monitor);
    setMyCursor(penMode);
}

QPixmap* DrawingOverlay::ensureLayer() const {
    if (!drawLayer) {
        drawLayer = new QPixmap(m_layerSize);
        drawLayer->fill(Qt::transparent);
    }
    return drawLayer;
}

void DrawingOverlay::prepareWindow(const QRect& geometry) {
    setGeometry(geometry);
    create();
    QBackingStore* store = backingStore();
    if (!store)
        return;
    const QRect all(QPoint(0, 0), size());
    store->resize(all.size());
    store->beginPaint(all);
    if (QPaintDevice* device = store->paintDevice()) {
        QPainter painter(device);
        painter.fillRect(all, Qt::black);
    }
    store->endPaint();
}

void DrawingOverlay::showOverMonitor() {
    setGeometry(m_monitor);
    // Out of the window manager's hands a window is shown where it is put; a managed one is
    // made full screen on the monitor it is on, which without a window manager leaves it at
    // its own size.
    if (windowFlags().testFlag(Qt::X11BypassWindowManagerHint)) {
        show();
    } else {
        showFullScreen();
        setGeometry(m_monitor);
    }
}

void DrawingOverlay::setPenInit() {
    penMode = 0;
    penWidth = 3;
    pen = QPen(penColor(penColorId), penWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void DrawingOverlay::drawPenCursor() {
    if (!penCursorImage)
        penCursorImage = new QPixmap(penWidth, penWidth);
    penCursorImage->fill(Qt::transparent);
    QPainter painter(penCursorImage);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    painter.setBrush(pen.color());
    const int side = 2 * (penWidth / 2);
    painter.drawEllipse(0, 0, side, side);
    painter.end();
    penCursor = QCursor(*penCursorImage);
}

void DrawingOverlay::drawEraserCursor() {
    eraserCursorImage = new QPixmap(eraserSize, eraserSize);
    eraserCursorImage->fill(Qt::transparent);
    QPainter painter(eraserCursorImage);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(Qt::white);
    const int half = eraserSize / 2;
    const int radius = half - 1;
    painter.drawEllipse(half - radius, half - radius, 2 * radius, 2 * radius);
    painter.end();
    eraserCursor = QCursor(*eraserCursorImage);
}

void DrawingOverlay::setMyCursor(int mode) {
    // The hot spot defaults to the centre of the image.
    if (mode == 1)
        setCursor(eraserCursor);
    else if (mode == 0)
        setCursor(penCursor);
    else
        setCursor(Qt::ArrowCursor);
}

void DrawingOverlay::ChangePenColorID() {
    if (penMode != 0 || isDrawing)
        return;
    penColorId = penColorId >= 2 ? 0 : penColorId + 1;
    colorNotice->setCurcolor(penColorId);
    colorNotice->showWithTimer();
    setPenInit();
    drawPenCursor();
    setMyCursor(penMode);
}

void DrawingOverlay::on_pushButton_pen_clicked() {
    penMode = 0;
    m_penButton->setChecked(true);
    setMyCursor(0);
}

void DrawingOverlay::on_pushButton_eraser_clicked() {
    penMode = 1;
    m_eraserButton->setChecked(true);
    setMyCursor(1);
}

void DrawingOverlay::on_pushButton_clicked() {
    leave();
}

void DrawingOverlay::leave() {
    emit signalPizhukWindow(m_exitCode);
    close();
}

bool DrawingOverlay::eventFilter(QObject* watched, QEvent* event) {
    // The exit acts on the press, so the button never sees it (and never clicks).
    if (watched == m_exitButton && event->type() == QEvent::MouseButtonPress) {
        leave();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void DrawingOverlay::mousePressEvent(QMouseEvent* event) {
    const QPoint p = pointerPosition(event);
    isDrawing = true;
    setMyCursor(penMode);
    if (penMode != 0) {
        repaintSoon(CStroke::erase(ensureLayer(), p, eraserSize, false));
        return;
    }
    colorNotice->hideWindow();
    repaintSoon(stroke.begin(ensureLayer(), pen, p));
}

void DrawingOverlay::mouseMoveEvent(QMouseEvent* event) {
    if (!isDrawing)
        return;
    const QPoint p = pointerPosition(event);
    if (penMode != 0)
        repaintSoon(CStroke::erase(ensureLayer(), p, eraserSize, true));
    else
        repaintSoon(stroke.extend(ensureLayer(), p));
}

void DrawingOverlay::repaintSoon(const QRect& area) {
    if (area.isEmpty())
        return;
    m_pendingRepaint |= area;
    m_repaintPacer.request();
}

void DrawingOverlay::repaintPending() {
    if (!m_pendingRepaint.isEmpty())
        update(m_pendingRepaint);
    m_pendingRepaint = QRect();
}

void DrawingOverlay::mouseReleaseEvent(QMouseEvent* event) {
    if (stroke.active()) {
        const QPoint p = pointerPosition(event);
        if (p != stroke.lastPoint())
            repaintSoon(stroke.extend(ensureLayer(), p));
        repaintSoon(stroke.end(ensureLayer()));
    }
    // The end of the stroke shows at once, before the history takes it.
    m_repaintPacer.runPending();
    isDrawing = false;
    setMyCursor(penMode);
    history.commit(*ensureLayer());
}

void DrawingOverlay::paintEvent(QPaintEvent* event) {
    // The background comes from the palette (the board colour), or straight from the frozen
    // picture where the window paints it itself: filling a whole screen with the palette's
    // texture costs the opening a quarter of its time.
    QPainter painter(this);
    const QRect area = event->rect();
    if (backgroundImage && testAttribute(Qt::WA_OpaquePaintEvent)) {
        const QRect covered(
            QPoint(0, 0),
            (QSizeF(backgroundImage->size()) / backgroundImage->devicePixelRatio()).toSize());
        if (!covered.contains(area))
            painter.fillRect(area, palette().window());
        painter.drawPixmap(0, 0, *backgroundImage);
    }
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    if (drawLayer) {
        painter.drawPixmap(area, *drawLayer, area);
    } else {
        // Nothing drawn yet, and a transparent layer changes no pixel: it is made once this
        // first picture is on its way to the screen.
        QTimer::singleShot(0, this, [this] { ensureLayer(); });
    }
}

// Taking strokes back waits for the stroke in hand to end, as the colour key does. Escape leaves
// as the exit button does: with the keyboard held, it reaches nothing else.
void DrawingOverlay::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        leave();
        return;
    }
    const auto action = CStrokeHistory::actionFor(event->key(), event->modifiers());
    if (action == CStrokeHistory::Action::None || isDrawing) {
        QWidget::keyPressEvent(event);
        return;
    }
    update(history.perform(action, ensureLayer()));
}

void DrawingOverlay::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_grabTries = 0;
    grabInput();
}

void DrawingOverlay::hideEvent(QHideEvent* event) {
    releaseInput();
    QWidget::hideEvent(event);
}

void DrawingOverlay::grabInput() {
    constexpr int kTries = 20;
    constexpr int kRetryMs = 50;
    QWindow* window = windowHandle();
    if (m_grabbed || !m_overlayWindows->drawingsGrabInput() || !window || !isVisible())
        return;
    const bool keyboard = window->setKeyboardGrabEnabled(true);
    const bool pointer = keyboard && window->setMouseGrabEnabled(true);
    if (keyboard && pointer) {
        m_grabbed = true;
        return;
    }
    if (keyboard)
        window->setKeyboardGrabEnabled(false);
    if (++m_grabTries < kTries)
        QTimer::singleShot(kRetryMs, this, &DrawingOverlay::grabInput);
}

void DrawingOverlay::releaseInput() {
    if (!m_grabbed)
        return;
    m_grabbed = false;
    if (QWindow* window = windowHandle()) {
        window->setMouseGrabEnabled(false);
        window->setKeyboardGrabEnabled(false);
    }
    // Done before whatever comes next reaches the server: a key sent to the show right after
    // must find the keyboard with it.
    m_overlayWindows->sync();
}

#include "overlays/magnifie.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

#include "overlays/colorvalue.h"
#include "overlays/overlayclosed.h"
#include "settings/orvotoolxmlclass.h"

namespace {

constexpr float kZoom = 1.25f;

} // namespace

Magnifie::Magnifie(QWidget* parent, const QRect& screenArea, const IOverlayWindows& windows)
    : ToolOverlay(parent, screenArea, windows)
    , ringColor(colorFromValue(OrvoToolXmlClass::MagnifierColor)) {}

int Magnifie::lensRadius() const {
    return usableSize(OrvoToolXmlClass::MagnifierSize, screen.size());
}

void Magnifie::SetMousePress(bool) {
    grabMouse();
    pressed = true;
    pos = QCursor::pos() - screen.topLeft();
    advanceFrame();
}

Magnifie::Geometry Magnifie::frameGeometry(QPoint p, int s, int k, QSize picturePixels) {
    Geometry g;
    // Single precision and truncation, as the lens has always been sized.
    g.half = static_cast<int>(2.0f * s / (2.0f * kZoom));
    g.side = static_cast<int>(2.0f * s / kZoom);
    const int side = g.side * k;
    g.source = QRect((p.x() - g.half) * k, (p.y() - g.half) * k, side, side) &
               QRect(QPoint(0, 0), picturePixels);
    const int left = p.x() - s <= 0 ? k * static_cast<int>((p.x() - s) / kZoom) : 0;
    const int top = p.y() - s <= 0 ? k * static_cast<int>((p.y() - s) / kZoom) : 0;
    g.disc = QRect(left, top, side, side);
    g.discRadius = g.half * k;
    g.lensPixels = QSize(static_cast<int>(kZoom * g.source.width()),
                         static_cast<int>(kZoom * g.source.height()));
    g.drawAt = QPoint(p.x() - s >= 1 ? p.x() - s : 0, p.y() - s >= 1 ? p.y() - s : 0);
    return g;
}

QImage Magnifie::lensOf(const QPixmap& picture, const Geometry& g) {
    const QImage copy = discCopy(picture, g.source, g.disc, g.discRadius);
    if (copy.isNull() || g.lensPixels.isEmpty())
        return QImage();
    QImage scaled = copy.scaled(g.lensPixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(picture.devicePixelRatio());
    return scaled;
}

QVector<int> Magnifie::frameInputs() const {
    return {lensRadius(), pos.x(), pos.y()};
}

QRect Magnifie::prepareFrame() {
    const int s = lensRadius();
    const int k = pixelScale(background, screenWidth);
    lens = QImage();
    if (k > 0) {
        const Geometry g = frameGeometry(pos, s, k, background->size());
        lens = lensOf(*background, g);
        lensAt = g.drawAt;
    }
    // The ring's outer circle has radius s + 2; antialiasing reaches half a pixel further.
    QRect area(pos.x() - s - 3, pos.y() - s - 3, 2 * s + 7, 2 * s + 7);
    if (!lens.isNull())
        area |= QRectF(lensAt, QSizeF(lens.size()) / lens.devicePixelRatio()).toAlignedRect();
    return area.adjusted(-2, -2, 2, 2);
}

void Magnifie::paintFrame(QPainter& painter) {
    const int s = lensRadius();
    if (!lens.isNull()) {
        // Drawn first on cleared pixels, where copying equals blending.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(lensAt, lens);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    painter.setPen(QPen(ringColor, 1));
    painter.setBrush(Qt::NoBrush);
    for (int r = s; r <= s + 2; ++r)
        painter.drawEllipse(QRectF(pos.x() - r, pos.y() - r, 2 * r, 2 * r));
}

void Magnifie::finishExit() {
    releaseMouse();
    emit singalExitWindow(OverlayClosed::Magnifier);
    hide();
    close();
}

void Magnifie::mousePressEvent(QMouseEvent* event) {
    grabMouse();
    pressed = true;
    pos = event->localPos().toPoint();
}

void Magnifie::mouseReleaseEvent(QMouseEvent*) {
    releaseMouse();
    pressed = false;
    update();
    close();
}

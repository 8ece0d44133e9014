#include "overlays/spolight2.h"

#include <algorithm>

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

#include "overlays/overlayclosed.h"
#include "settings/orvotoolxmlclass.h"

Spolight2::Spolight2(QWidget* parent, const QRect& screenArea, const IOverlayWindows& windows)
    : ToolOverlay(parent, screenArea, windows) {}

int Spolight2::radius() const {
    return usableSize(OrvoToolXmlClass::SportLightSize, screen.size());
}

int Spolight2::veilAlpha() const {
    return veiled ? std::clamp(OrvoToolXmlClass::SportLightTran, 0, 255) : 0;
}

void Spolight2::SetMousePress(bool on) {
    pressed = on;
    pos = QCursor::pos() - screen.topLeft();
    advanceFrame();
}

Spolight2::Geometry Spolight2::frameGeometry(QPoint p, int r, int k, QSize picturePixels,
                                             QSize screenSize) {
    Geometry g;
    const int side = 2 * r * k;
    g.source =
        QRect((p.x() - r) * k, (p.y() - r) * k, side, side) & QRect(QPoint(0, 0), picturePixels);
    // Clipped at the left or top, the disc moves with the pointer inside the smaller copy.
    g.disc = QRect(p.x() - r <= 0 ? k * (p.x() - r) : 0, p.y() - r <= 0 ? k * (p.y() - r) : 0, side,
                   side);
    g.discRadius = r * k;
    g.drawAt = QPoint(std::min(std::max(p.x() - r, 0), screenSize.width()),
                      std::min(std::max(p.y() - r, 0), screenSize.height()));
    return g;
}

QImage Spolight2::litDisc(const QPixmap& picture, const Geometry& g) {
    return discCopy(picture, g.source, g.disc, g.discRadius);
}

QVector<int> Spolight2::frameInputs() const {
    return {veilAlpha(), radius(), pos.x(), pos.y()};
}

bool Spolight2::changesWholeLayer(const QVector<int>& before, const QVector<int>& now) const {
    return before.value(0) != now.value(0);
}

QRect Spolight2::prepareFrame() {
    const int k = pixelScale(background, screenWidth);
    disc = QImage();
    hole = QRect();
    if (!background) {
        const int r = radius();
        hole = QRect(pos.x() - r, pos.y() - r, 2 * r, 2 * r);
        return hole.adjusted(-1, -1, 1, 1);
    }
    if (k <= 0)
        return QRect();
    const Geometry g = frameGeometry(pos, radius(), k, background->size(), screen.size());
    disc = litDisc(*background, g);
    discAt = g.drawAt;
    if (disc.isNull())
        return QRect();
    const QSizeF shown = QSizeF(disc.size()) / disc.devicePixelRatio();
    return QRectF(discAt, shown).toAlignedRect().adjusted(-1, -1, 1, 1);
}

void Spolight2::paintFrame(QPainter& painter) {
    if (!veiled)
        return;
    painter.setBrush(QColor(0, 0, 0, veilAlpha()));
    painter.drawRect(0, 0, screenWidth, screenHeight);
    if (!disc.isNull())
        painter.drawImage(discAt, disc);
    else if (!hole.isEmpty())
        clearDisc(painter, hole, hole.width() / 2);
}

void Spolight2::finishExit() {
    emit singalExitWindow(OverlayClosed::Spotlight);
    hide();
    close();
}

void Spolight2::mousePressEvent(QMouseEvent* event) {
    pressed = true;
    pos = event->localPos().toPoint();
    update();
}

void Spolight2::mouseReleaseEvent(QMouseEvent*) {
    pressed = false;
    close();
}

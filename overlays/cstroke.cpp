#include "overlays/cstroke.h"

#include <QImage>
#include <QPainter>

namespace {

// What a stroke of that width can touch beyond its path, antialiased fringe included.
int reach(const QPen& pen) {
    return int(pen.widthF() / 2) + 2;
}

void preparePainter(QPainter& painter) {
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
}

} // namespace

QPoint CStroke::midpoint(QPoint a, QPoint b) {
    return QPoint((a.x() + b.x()) / 2, (a.y() + b.y()) / 2);
}

QRect CStroke::begin(QPaintDevice* layer, const QPen& pen, QPoint p) {
    m_active = true;
    m_pen = pen;
    m_lastPoint = p;
    m_pieceStart = p;

    const int half = pen.width() / 2;
    const QRect dot(p.x() - half, p.y() - half, 2 * half, 2 * half);
    QPainter painter(layer);
    preparePainter(painter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(pen.color());
    painter.drawEllipse(dot);
    return dot.adjusted(-1, -1, 1, 1);
}

QRect CStroke::extend(QPaintDevice* layer, QPoint p) {
    if (!m_active)
        return QRect();
    const QPoint end = midpoint(m_lastPoint, p);
    QPainterPath piece(m_pieceStart);
    piece.quadTo(m_lastPoint, end);
    m_pieceStart = end;
    m_lastPoint = p;
    return drawPiece(layer, piece);
}

QRect CStroke::end(QPaintDevice* layer) {
    if (!m_active)
        return QRect();
    m_active = false;
    // The last piece ended halfway to the last position, where the pen was let go: the
    // stroke goes on to it, or a fast pen's stroke ends short of where it was lifted.
    if (m_pieceStart == m_lastPoint)
        return QRect();
    QPainterPath tail(m_pieceStart);
    tail.lineTo(m_lastPoint);
    m_pieceStart = m_lastPoint;
    return drawPiece(layer, tail);
}

QRect CStroke::drawPiece(QPaintDevice* layer, const QPainterPath& piece) const {
    const int r = reach(m_pen);
    const QRect box = piece.controlPointRect().toAlignedRect().adjusted(-r, -r, r, r);
    QImage scratch(box.size(), QImage::Format_ARGB32_Premultiplied);
    scratch.fill(Qt::transparent);
    {
        QPainter painter(&scratch);
        preparePainter(painter);
        painter.translate(-box.topLeft());
        painter.setPen(m_pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(piece);
    }
    // Redrawing a whole stroke on every move blends its antialiased fringe over itself until it
    // is solid; every pixel the piece touches is made solid at once, for the same picture.
    const QRgb solid = m_pen.color().rgba();
    for (int y = 0; y < scratch.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(scratch.scanLine(y));
        for (int x = 0; x < scratch.width(); ++x)
            if (qAlpha(line[x]) != 0)
                line[x] = solid;
    }
    QPainter painter(layer);
    painter.drawImage(box.topLeft(), scratch);
    return box;
}

QRect CStroke::erase(QPaintDevice* layer, QPoint p, int diameter, bool antialiased) {
    const QRect disc(p.x() - diameter / 2, p.y() - diameter / 2, diameter, diameter);
    QPainter painter(layer);
    if (antialiased)
        preparePainter(painter);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(disc);
    return disc.adjusted(-1, -1, 1, 1);
}

#pragma once

#include <QPainterPath>
#include <QPen>
#include <QPoint>
#include <QRect>

class QPaintDevice;

// One pen stroke on a drawing layer: a chain of quadratic curves through the midpoints of
// successive pointer positions, each position's predecessor as control point. Only the newest
// piece is stroked on each move, so a move costs the same however long the stroke already is;
// the round caps close the joins between pieces. Ends with a line from the last midpoint to the
// last position.
class CStroke {
public:
    // Starts at p with a dot of 2 x (width / 2) pixels, so that a click leaves a mark.
    // Returns the layer's rectangle that changed.
    QRect begin(QPaintDevice* layer, const QPen& pen, QPoint p);
    // Adds the piece towards p, ending at the midpoint between the previous position and p.
    // Does nothing outside a stroke.
    QRect extend(QPaintDevice* layer, QPoint p);
    // Draws the rest of the way to the last position and ends the stroke; returns the layer's
    // rectangle that changed.
    QRect end(QPaintDevice* layer);

    bool active() const { return m_active; }
    QPoint lastPoint() const { return m_lastPoint; }

    // Clears a disc of that diameter centred on p to transparent.
    static QRect erase(QPaintDevice* layer, QPoint p, int diameter, bool antialiased);

    // Where a piece ends: halfway between two positions, halves truncated toward zero.
    static QPoint midpoint(QPoint a, QPoint b);

private:
    QRect drawPiece(QPaintDevice* layer, const QPainterPath& piece) const;

    bool m_active = false;
    QPen m_pen;
    QPoint m_lastPoint;
    QPoint m_pieceStart; // end of the previous piece
};

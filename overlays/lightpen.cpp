#include "overlays/lightpen.h"

#include <QCloseEvent>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

#include "overlays/colorvalue.h"
#include "overlays/overlayclosed.h"
#include "settings/orvotoolxmlclass.h"

LightPen::LightPen(QWidget* parent, const QRect& screenArea, const IOverlayWindows& windows)
    : ToolOverlay(parent, screenArea, windows)
    , dotColor(colorFromValue(OrvoToolXmlClass::LaserPenColor)) {}

int LightPen::dotRadius() const {
    return usableSize(OrvoToolXmlClass::LaserPenSize, screen.size());
}

void LightPen::SetMousePress(bool) {
    grabMouse();
    pressed = true;
    pos = QCursor::pos() - screen.topLeft();
    advanceFrame();
}

QVector<int> LightPen::frameInputs() const {
    return {dotRadius(), pos.x(), pos.y()};
}

QRect LightPen::prepareFrame() {
    const int l = dotRadius();
    return QRect(pos.x() - l - 1, pos.y() - l - 1, 2 * l + 2, 2 * l + 2);
}

void LightPen::paintFrame(QPainter& painter) {
    const int l = dotRadius();
    painter.setPen(Qt::NoPen);
    painter.setBrush(dotColor);
    painter.drawEllipse(QRectF(pos.x() - l, pos.y() - l, 2 * l, 2 * l));
}

void LightPen::finishExit() {
    close();
}

void LightPen::mousePressEvent(QMouseEvent* event) {
    pressed = true;
    pos = event->localPos().toPoint();
    updateArea(advanceFrame());
}

void LightPen::mouseReleaseEvent(QMouseEvent*) {
    releaseMouse();
    pressed = false;
    close();
}

// Every way the laser dot closes is reported.
void LightPen::closeEvent(QCloseEvent* event) {
    releaseMouse();
    emit singalExitWindow(OverlayClosed::Laser);
    ToolOverlay::closeEvent(event);
}

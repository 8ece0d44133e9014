#include "overlays/screengeometry.h"

#include <cmath>

#include <QGuiApplication>
#include <QScreen>

namespace {

QRect overrideArea;

} // namespace

QRect primaryScreenGeometry() {
    if (!overrideArea.isEmpty())
        return overrideArea;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1920, 1080);
}

QPoint deviceToLogical(QPoint device, QPoint origin, qreal factor) {
    if (!(factor > 0))
        return device;
    return origin + QPointF(QPointF(device - origin) / factor).toPoint();
}

QPoint logicalToDevice(QPoint logical, QPoint origin, qreal factor) {
    if (!(factor > 0))
        return logical;
    return origin + QPointF(QPointF(logical - origin) * factor).toPoint();
}

QRect logicalToDevice(const QRect& logical, QPoint origin, qreal factor) {
    if (!(factor > 0))
        return logical;
    return QRect(logicalToDevice(logical.topLeft(), origin, factor),
                 (QSizeF(logical.size()) * factor).toSize());
}

QVector<QRect> screensInDevicePixels() {
    QVector<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect area = screen->geometry();
        screens << logicalToDevice(area, area.topLeft(), screen->devicePixelRatio());
    }
    return screens;
}

qreal primaryScreenScale() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

QPoint primaryDeviceToLogical(QPoint device) {
    return deviceToLogical(device, primaryScreenGeometry().topLeft(), primaryScreenScale());
}

QPoint primaryLogicalToDevice(QPoint logical) {
    return logicalToDevice(logical, primaryScreenGeometry().topLeft(), primaryScreenScale());
}

QRect primaryLogicalToDevice(const QRect& logical) {
    return logicalToDevice(logical, primaryScreenGeometry().topLeft(), primaryScreenScale());
}

int primaryScreenFrameUs() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    qreal rate = screen ? screen->refreshRate() : 0;
    if (!(rate >= 20 && rate <= 500))
        rate = 60;
    return static_cast<int>(std::ceil(1e6 / rate));
}

void overridePrimaryScreenGeometry(const QRect& area) {
    overrideArea = area;
}

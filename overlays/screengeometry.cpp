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

#include "platform/grabgeometry.h"

#include <cmath>

namespace GrabGeometry {

QImage crop(const QImage& desktopPicture, const QRect& desktop, const QRect& area) {
    if (desktopPicture.isNull() || desktop.isEmpty() || area.isEmpty())
        return QImage();
    const double scale = double(desktopPicture.width()) / desktop.width();
    const QSize areaPixels(int(std::lround(area.width() * scale)),
                           int(std::lround(area.height() * scale)));
    const QRect part(QPoint(int(std::lround((area.x() - desktop.x()) * scale)),
                            int(std::lround((area.y() - desktop.y()) * scale))),
                     areaPixels);
    if (!desktopPicture.rect().contains(part))
        return QImage();
    return desktopPicture.copy(part);
}

} // namespace GrabGeometry

#include "control/windowgeometry.h"

#include <algorithm>

namespace {

// The start of a span of length size inside [first, first + length), as near to want as it
// goes; a span longer than the range starts at first.
int clampSpan(qint64 want, int first, int length, int size) {
    const qint64 last = qint64(first) + std::max(0, length - size);
    return int(std::max<qint64>(first, std::min(want, last)));
}

} // namespace

QPoint centredIn(QSize window, const QRect& area) {
    const qint64 x = qint64(area.x()) + (qint64(area.width()) - window.width()) / 2;
    const qint64 y = qint64(area.y()) + (qint64(area.height()) - window.height()) / 2;
    return QPoint(clampSpan(x, area.x(), area.width(), window.width()),
                  clampSpan(y, area.y(), area.height(), window.height()));
}

qreal fitScale(QSize window, QSize area) {
    if (window.isEmpty() || area.isEmpty())
        return 1;
    return std::min(
        {qreal(1), qreal(area.width()) / window.width(), qreal(area.height()) / window.height()});
}

QPoint movedWithin(QPoint pos, int dx, int dy, QSize window, const QRect& area) {
    // In 64 bits: the sum of two ints need not be one.
    return QPoint(clampSpan(qint64(pos.x()) + dx, area.x(), area.width(), window.width()),
                  clampSpan(qint64(pos.y()) + dy, area.y(), area.height(), window.height()));
}

#include "overlays/screengeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace {

MonitorLayout overrideLayout;

// How far a point lies from a rectangle, squared; 0 inside.
qint64 distanceSquared(const QRect& area, QPoint p) {
    const qint64 dx = p.x() < area.left() ? area.left() - p.x()
                                          : (p.x() > area.right() ? p.x() - area.right() : 0);
    const qint64 dy = p.y() < area.top() ? area.top() - p.y()
                                         : (p.y() > area.bottom() ? p.y() - area.bottom() : 0);
    return dx * dx + dy * dy;
}

template <typename AreaOf> int monitorAt(const MonitorLayout& monitors, QPoint p, AreaOf areaOf) {
    int nearest = -1;
    qint64 best = std::numeric_limits<qint64>::max();
    for (int i = 0; i < monitors.size(); ++i) {
        const qint64 d = distanceSquared(areaOf(monitors[i]), p);
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    return nearest;
}

} // namespace

QRect Monitor::device() const {
    return logicalToDevice(logical, logical.topLeft(), scale);
}

MonitorLayout monitorLayout() {
    if (!overrideLayout.isEmpty())
        return overrideLayout;
    MonitorLayout monitors;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        monitors << Monitor{primary->geometry(), primary->devicePixelRatio()};
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary)
            monitors << Monitor{screen->geometry(), screen->devicePixelRatio()};
    }
    if (monitors.isEmpty())
        monitors << Monitor{QRect(0, 0, 1920, 1080), 1.0};
    return monitors;
}

void overrideMonitorLayout(const MonitorLayout& monitors) {
    overrideLayout = monitors;
}

void overridePrimaryScreenGeometry(const QRect& area) {
    overrideLayout = area.isEmpty() ? MonitorLayout() : MonitorLayout{Monitor{area, 1.0}};
}

QRect primaryScreenGeometry() {
    return monitorLayout().constFirst().logical;
}

int monitorAtDevice(const MonitorLayout& monitors, QPoint device) {
    return monitorAt(monitors, device, [](const Monitor& m) { return m.device(); });
}

int monitorAtLogical(const MonitorLayout& monitors, QPoint logical) {
    return monitorAt(monitors, logical, [](const Monitor& m) { return m.logical; });
}

Monitor monitorOfArea(const MonitorLayout& monitors, const QRect& logical) {
    const int at = monitorAtLogical(monitors, logical.center());
    return at < 0 ? Monitor{logical, 1.0} : monitors[at];
}

QRect monitorUnderPointer() {
    const MonitorLayout monitors = monitorLayout();
    return monitors[std::max(0, monitorAtLogical(monitors, QCursor::pos()))].logical;
}

QRect desktopDeviceArea(const MonitorLayout& monitors) {
    QRect all;
    for (const Monitor& m : monitors)
        all |= m.device();
    return all;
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

QPoint deviceToLogical(const MonitorLayout& monitors, QPoint device) {
    const int at = monitorAtDevice(monitors, device);
    if (at < 0)
        return device;
    return deviceToLogical(device, monitors[at].logical.topLeft(), monitors[at].scale);
}

QPoint logicalToDevice(const MonitorLayout& monitors, QPoint logical) {
    const int at = monitorAtLogical(monitors, logical);
    if (at < 0)
        return logical;
    return logicalToDevice(logical, monitors[at].logical.topLeft(), monitors[at].scale);
}

QRect logicalToDevice(const MonitorLayout& monitors, const QRect& logical) {
    const Monitor m = monitorOfArea(monitors, logical);
    return logicalToDevice(logical, m.logical.topLeft(), m.scale);
}

QPoint clampToMonitors(const MonitorLayout& monitors, QPoint device, int margin) {
    const int at = monitorAtDevice(monitors, device);
    if (at < 0)
        return device;
    const QRect d = monitors[at].device();
    const int m = static_cast<int>(std::lround(margin * std::max(monitors[at].scale, 1.0)));
    const auto covered = [&monitors](QPoint p) {
        return std::any_of(monitors.begin(), monitors.end(),
                           [p](const Monitor& other) { return other.device().contains(p); });
    };
    int x = std::clamp(device.x(), d.left(), d.right());
    int y = std::clamp(device.y(), d.top(), d.bottom());
    // An edge with a monitor beyond it does not hold the pointer back.
    if (x < d.left() + m && !covered(QPoint(d.left() - 1, y)))
        x = d.left() + m;
    else if (x > d.right() + 1 - m && !covered(QPoint(d.right() + 1, y)))
        x = d.right() + 1 - m;
    if (y < d.top() + m && !covered(QPoint(x, d.top() - 1)))
        y = d.top() + m;
    else if (y > d.bottom() + 1 - m && !covered(QPoint(x, d.bottom() + 1)))
        y = d.bottom() + 1 - m;
    return QPoint(x, y);
}

QVector<QRect> screensInDevicePixels() {
    QVector<QRect> screens;
    for (const Monitor& m : monitorLayout())
        screens << m.device();
    return screens;
}

qreal primaryScreenScale() {
    return monitorLayout().constFirst().scale;
}

int primaryScreenFrameUs() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    qreal rate = screen ? screen->refreshRate() : 0;
    if (!(rate >= 20 && rate <= 500))
        rate = 60;
    return static_cast<int>(std::ceil(1e6 / rate));
}

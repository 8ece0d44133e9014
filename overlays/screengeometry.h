#pragma once

#include <QRect>
#include <QVector>

// One monitor as the windows see it: its area in Qt's logical pixels, and how many of the X
// server's device pixels make one logical pixel there. A scaled monitor keeps its top-left
// corner in both (Qt converts so), so its device area has that corner and its size scaled.
struct Monitor {
    QRect logical;
    qreal scale = 1.0;

    QRect device() const;
    bool operator==(const Monitor& other) const {
        return logical == other.logical && scale == other.scale;
    }
};
// The monitors of the desktop, the primary one first.
using MonitorLayout = QVector<Monitor>;

// The monitors as Qt has them now; one 1920 x 1080 monitor at the origin when there is none.
MonitorLayout monitorLayout();
// Puts a layout in place of the real one (for tests of monitor layouts that the platform at
// hand cannot show); an empty layout goes back to the real monitors.
void overrideMonitorLayout(const MonitorLayout& monitors);
// The same for a single monitor.
void overridePrimaryScreenGeometry(const QRect& area);

// The primary screen in X root coordinates, origin included: the primary monitor need not
// start at (0, 0).
QRect primaryScreenGeometry();

// The monitor whose device (or logical) area holds the point, else the one nearest to it; -1
// in an empty layout. Monitors that overlap (mirrored) give the first.
int monitorAtDevice(const MonitorLayout& monitors, QPoint device);
int monitorAtLogical(const MonitorLayout& monitors, QPoint logical);
// The monitor a logical area lies on (the one under its centre), as its pictures are taken.
Monitor monitorOfArea(const MonitorLayout& monitors, const QRect& logical);
// The logical area of the monitor under the pointer now.
QRect monitorUnderPointer();
// The bounding box of every monitor's device area: the X root's part that shows anything.
QRect desktopDeviceArea(const MonitorLayout& monitors);

// Between the X server's device pixels, which the listener reports and the injector moves to,
// and Qt's logical pixels, which windows use: a screen scaled by factor keeps its top-left
// corner (origin) in both.
QPoint deviceToLogical(QPoint device, QPoint origin, qreal factor);
QPoint logicalToDevice(QPoint logical, QPoint origin, qreal factor);
// The device pixels of a logical area: its corner converted as a point, its size scaled.
QRect logicalToDevice(const QRect& logical, QPoint origin, qreal factor);
// The same, each point on the monitor that holds it, at that monitor's own scale.
QPoint deviceToLogical(const MonitorLayout& monitors, QPoint device);
QPoint logicalToDevice(const MonitorLayout& monitors, QPoint logical);
QRect logicalToDevice(const MonitorLayout& monitors, const QRect& logical);

// The pointer kept inside the monitors, device pixels: margin logical pixels (at the monitor's
// scale) from every edge that has no monitor beyond it, so that it moves freely from one
// monitor to the next. A point on no monitor goes to the nearest one first.
QPoint clampToMonitors(const MonitorLayout& monitors, QPoint device, int margin);

// Every monitor in the X server's device pixels.
QVector<QRect> screensInDevicePixels();
// How many device pixels make one logical pixel on the primary screen; 1 without a screen.
qreal primaryScreenScale();

// How long one frame of the primary screen lasts, in microseconds, from its refresh rate; a
// 60 Hz frame when the platform reports none that makes sense.
int primaryScreenFrameUs();

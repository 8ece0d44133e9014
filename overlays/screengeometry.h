#pragma once

#include <QRect>
#include <QVector>

// The primary screen in X root coordinates, origin included: the primary monitor need not
// start at (0, 0). A 1920 x 1080 rectangle at the origin when there is no screen at all.
QRect primaryScreenGeometry();

// Between the X server's device pixels, which the listener reports and the injector moves to,
// and Qt's logical pixels, which windows and the clamp use: a screen scaled by factor keeps its
// top-left corner (origin) in both.
QPoint deviceToLogical(QPoint device, QPoint origin, qreal factor);
QPoint logicalToDevice(QPoint logical, QPoint origin, qreal factor);
// The device pixels of a logical area: its corner converted as a point, its size scaled.
QRect logicalToDevice(const QRect& logical, QPoint origin, qreal factor);
// Every monitor in the X server's device pixels.
QVector<QRect> screensInDevicePixels();
// How many device pixels make one logical pixel on the primary screen; 1 without a screen.
qreal primaryScreenScale();
// The conversions on the primary screen, at its own scale.
QPoint primaryDeviceToLogical(QPoint device);
QPoint primaryLogicalToDevice(QPoint logical);
QRect primaryLogicalToDevice(const QRect& logical);

// How long one frame of the primary screen lasts, in microseconds, from its refresh rate; a
// 60 Hz frame when the platform reports none that makes sense.
int primaryScreenFrameUs();

// Puts a layout in place of the primary screen's (for tests of monitor layouts that the
// platform at hand cannot show); an empty rectangle goes back to the real screen.
void overridePrimaryScreenGeometry(const QRect& area);

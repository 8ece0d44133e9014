#pragma once

#include <QtGlobal>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where the settings window goes: pure geometry, so that every layout of screens can be tried.

// The top-left corner that centres a window of that size on the area; a window larger than the
// area keeps its top-left corner (and so its header) on it.
QPoint centredIn(QSize window, const QRect& area);

// The factor a window of that size is drawn at so that it fits the area, keeping its
// proportions: 1 where it fits as it is, never more.
qreal fitScale(QSize window, QSize area);

// The window's position after a drag by (dx, dy) from pos, kept inside the area the screens
// cover; any offsets, however large, give a position on it.
QPoint movedWithin(QPoint pos, int dx, int dy, QSize window, const QRect& area);

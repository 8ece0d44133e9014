#pragma once

#include <QColor>
#include <QObject>
#include <QVariantList>

// The colour value scale as the pages see it (context property "colorScale"), so that a
// preview shows exactly the colour the overlay will draw.
class CColorScale : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    Q_INVOKABLE QColor color(int value) const;

    // Gradient stops that draw the scale from 0 to last along a track: one at both ends and at
    // every value where the scale changes course, each {position: 0..1, color}. Between stops
    // the scale runs in a straight line, which is what a gradient draws there.
    Q_INVOKABLE QVariantList stops(int last = 1275) const;
};

#include "control/ccolorscale.h"

#include <tuple>

#include <QVariantMap>

#include "overlays/colorvalue.h"

QColor CColorScale::color(int value) const {
    return colorFromValue(value);
}

QVariantList CColorScale::stops(int last) const {
    QVariantList stops;
    if (last <= 0)
        return stops;
    // A step to v that differs from the step after it: the scale bends or jumps at v.
    auto step = [](int from) {
        const QColor a = colorFromValue(from), b = colorFromValue(from + 1);
        return std::make_tuple(b.red() - a.red(), b.green() - a.green(), b.blue() - a.blue());
    };
    for (int v = 0; v <= last; ++v) {
        if (v == 0 || v == last || step(v - 1) != step(v)) {
            stops.append(QVariantMap{{QStringLiteral("position"), double(v) / last},
                                     {QStringLiteral("color"), colorFromValue(v)}});
        }
    }
    return stops;
}

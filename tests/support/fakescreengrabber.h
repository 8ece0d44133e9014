#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QVector>

#include "platform/iscreengrabber.h"

// A session's grabber as the tests need it: answers from the event loop with a picture of one
// colour at the requested size, or with none; keeps the requests it saw.
class FakeScreenGrabber : public IScreenGrabber {
public:
    explicit FakeScreenGrabber(QColor colour = QColor(40, 80, 120), bool answers = true);

    void grab(const QRect& area, QObject* context, Done done) override;
    QString mechanism() const override { return QStringLiteral("fake"); }

    QColor colour;
    bool answers = true;
    QVector<QRect> requests;
};

#pragma once

#include "platform/iscreengrabber.h"

// Where no picture of the screen can be had: every request is answered with none.
class CNullScreenGrabber : public IScreenGrabber {
public:
    void grab(const QRect& area, QObject* context, Done done) override;
    QString mechanism() const override { return QStringLiteral("none"); }
};

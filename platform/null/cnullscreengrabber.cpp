#include "platform/null/cnullscreengrabber.h"

#include <QTimer>

void CNullScreenGrabber::grab(const QRect&, QObject* context, Done done) {
    // From the event loop, as every grabber answers.
    QTimer::singleShot(0, context, [done = std::move(done)] { done(QImage()); });
}

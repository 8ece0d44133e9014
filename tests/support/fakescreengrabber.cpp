#include "support/fakescreengrabber.h"

#include <memory>

#include "platform/cpendinggrab.h"

FakeScreenGrabber::FakeScreenGrabber(QColor c, bool a)
    : colour(c)
    , answers(a) {}

void FakeScreenGrabber::grab(const QRect& area, QObject* context, Done done) {
    requests.push_back(area);
    QImage picture;
    if (answers) {
        picture = QImage(area.size(), QImage::Format_RGB32);
        picture.fill(colour);
    }
    CPendingGrab::finishLater(std::make_shared<CPendingGrab>(context, std::move(done)), picture);
}

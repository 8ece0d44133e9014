#include "platform/iscreengrabber.h"

#include <memory>

#include <QObject>
#include <QPainter>
#include <QPointer>

#include "overlays/screengeometry.h"

namespace {

// One request for every monitor: their pictures go onto one canvas as they come, one after the
// other (some desktops take one picture at a time).
struct DesktopRequest {
    QPointer<QObject> context;
    bool hadContext = false;
    MonitorLayout monitors;
    QRect desktop;
    QImage canvas;
    int next = 0;
    IScreenGrabber::Done done;
};

void grabNext(IScreenGrabber* grabber, const std::shared_ptr<DesktopRequest>& request) {
    // As every answer: never into a context that is gone.
    if (request->hadContext && !request->context)
        return;
    if (request->next >= request->monitors.size()) {
        request->done(request->canvas);
        return;
    }
    const Monitor monitor = request->monitors.at(request->next++);
    grabber->grab(
        monitor.logical, request->context, [grabber, request, monitor](const QImage& picture) {
            if (picture.isNull()) {
                request->done(QImage());
                return;
            }
            {
                QPainter painter(&request->canvas);
                QImage pixels = picture;
                pixels.setDevicePixelRatio(1);
                painter.drawImage(monitor.device().topLeft() - request->desktop.topLeft(), pixels);
            }
            grabNext(grabber, request);
        });
}

} // namespace

void IScreenGrabber::grabDesktop(QObject* context, Done done) {
    auto request = std::make_shared<DesktopRequest>();
    request->context = context;
    request->hadContext = context != nullptr;
    request->monitors = monitorLayout();
    request->desktop = desktopDeviceArea(request->monitors);
    request->canvas = QImage(request->desktop.size(), QImage::Format_RGB32);
    request->canvas.fill(Qt::black);
    request->done = std::move(done);
    grabNext(this, request);
}

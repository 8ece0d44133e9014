#include "support/xscreen.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace XScreen {

QColor pixel(Display* display, QPoint p) {
    XImage* image =
        XGetImage(display, DefaultRootWindow(display), p.x(), p.y(), 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return QColor();
    const unsigned long value = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return QColor(QRgb(value & 0xFFFFFF));
}

QImage grab(Display* display, QRect area) {
    XSync(display, False);
    QImage copy(area.size(), QImage::Format_RGB32);
    copy.fill(Qt::black);
    XImage* image = XGetImage(display, DefaultRootWindow(display), area.x(), area.y(),
                              unsigned(area.width()), unsigned(area.height()), AllPlanes, ZPixmap);
    if (!image)
        return copy;
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x)
            copy.setPixel(x, y, QRgb(XGetPixel(image, x, y) & 0xFFFFFF));
    }
    XDestroyImage(image);
    return copy;
}

void click(Display* display, QPoint p) {
    XTestFakeMotionEvent(display, -1, p.x(), p.y(), CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
}

QPoint pointer(Display* display) {
    Window root, child;
    int x = 0, y = 0, wx, wy;
    unsigned mask;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &wx, &wy, &mask);
    return QPoint(x, y);
}

void movePointer(Display* display, QPoint p) {
    XTestFakeMotionEvent(display, -1, p.x(), p.y(), CurrentTime);
    XSync(display, False);
}

} // namespace XScreen

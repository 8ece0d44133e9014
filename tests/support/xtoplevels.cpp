#include "support/xtoplevels.h"

namespace {

// A window can go between the listing and the question about it; it is then simply not there.
int ignoreXError(Display*, XErrorEvent*) {
    return 0;
}

} // namespace

namespace XTopLevels {

std::optional<QRect> find(Display* display, QSize size) {
    XSync(display, False);
    const XErrorHandler previous = XSetErrorHandler(ignoreXError);
    Window root = DefaultRootWindow(display), parent, *children = nullptr;
    unsigned count = 0;
    std::optional<QRect> found;
    if (XQueryTree(display, root, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i) {
            XWindowAttributes a = {};
            if (XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable &&
                a.width == size.width() && a.height == size.height())
                found = QRect(a.x, a.y, a.width, a.height);
        }
        XFree(children);
    }
    XSync(display, False);
    XSetErrorHandler(previous);
    return found;
}

} // namespace XTopLevels

#include "support/xtoplevels.h"

#include <X11/Xutil.h>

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

std::optional<QRect> findOfProgram(Display* display, const QByteArray& instance,
                                   const std::function<bool(QSize)>& fits, int fromDepth) {
    XSync(display, False);
    const XErrorHandler previous = XSetErrorHandler(ignoreXError);
    std::optional<QRect> found;
    std::function<void(Window, int)> walk = [&](Window w, int depth) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (found || depth > 4 || !XQueryTree(display, w, &root, &parent, &children, &count))
            return;
        for (unsigned i = 0; i < count && !found; ++i) {
            XClassHint hint = {};
            XWindowAttributes a = {};
            if (depth >= fromDepth && XGetClassHint(display, children[i], &hint)) {
                if (QByteArray(hint.res_name) == instance &&
                    XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable &&
                    fits(QSize(a.width, a.height))) {
                    int x = 0, y = 0;
                    Window child = 0;
                    XTranslateCoordinates(display, children[i], root, 0, 0, &x, &y, &child);
                    found = QRect(x, y, a.width, a.height);
                }
                XFree(hint.res_name);
                XFree(hint.res_class);
            }
            walk(children[i], depth + 1);
        }
        XFree(children);
    };
    walk(DefaultRootWindow(display), 0);
    XSync(display, False);
    XSetErrorHandler(previous);
    return found;
}

} // namespace XTopLevels

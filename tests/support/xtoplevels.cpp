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

std::vector<TopLevel> list(Display* display) {
    XSync(display, False);
    const XErrorHandler previous = XSetErrorHandler(ignoreXError);
    std::vector<TopLevel> found;
    // The client's window is the top-level window itself or, under a frame, a child of it.
    std::function<bool(Window, int, TopLevel*)> client = [&](Window w, int depth, TopLevel* t) {
        XClassHint hint = {};
        if (XGetClassHint(display, w, &hint)) {
            t->window = w;
            t->instance = QByteArray(hint.res_name);
            XFree(hint.res_name);
            XFree(hint.res_class);
            char* name = nullptr;
            if (XFetchName(display, w, &name) && name) {
                t->title = QString::fromLocal8Bit(name);
                XFree(name);
            }
            return true;
        }
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        bool done = false;
        if (depth < 3 && XQueryTree(display, w, &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count && !done; ++i)
                done = client(children[i], depth + 1, t);
            XFree(children);
        }
        return done;
    };
    Window root = DefaultRootWindow(display), parent, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, root, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes a = {};
            TopLevel t;
            if (!XGetWindowAttributes(display, children[i], &a) || a.map_state != IsViewable ||
                !client(children[i], 0, &t))
                continue;
            t.geometry = QRect(a.x, a.y, a.width, a.height);
            t.overrideRedirect = a.override_redirect;
            found.push_back(t);
        }
        XFree(children);
    }
    XSync(display, False);
    XSetErrorHandler(previous);
    return found;
}

void askToClose(Display* display, Window window) {
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &e);
    XFlush(display);
}

} // namespace XTopLevels

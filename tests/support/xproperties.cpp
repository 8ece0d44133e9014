#include "support/xproperties.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace XProperties {

std::vector<long> items(Display* display, Window window, const char* name, Atom type) {
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False, type,
                           &actual, &format, &count, &after, &data) == Success &&
        data && format == 32) {
        // Xlib hands 32-bit items out as longs.
        const auto* longs = reinterpret_cast<const long*>(data);
        values.assign(longs, longs + count);
    }
    if (data)
        XFree(data);
    return values;
}

Window window(Display* display, Window of, const char* name) {
    const std::vector<long> values = items(display, of, name, XA_WINDOW);
    return values.empty() ? None : Window(values.front());
}

long cardinal(Display* display, Window of, const char* name) {
    const std::vector<long> values = items(display, of, name, XA_CARDINAL);
    return values.empty() ? -1 : values.front();
}

QString text(Display* display, Window of, const char* name) {
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    QString value;
    if (XGetWindowProperty(display, of, XInternAtom(display, name, False), 0, 256, False,
                           XInternAtom(display, "UTF8_STRING", False), &actual, &format, &count,
                           &after, &data) == Success &&
        data)
        value = QString::fromUtf8(reinterpret_cast<const char*>(data), int(count));
    if (data)
        XFree(data);
    return value;
}

Window activeWindow(Display* display) {
    return window(display, DefaultRootWindow(display), "_NET_ACTIVE_WINDOW");
}

} // namespace XProperties

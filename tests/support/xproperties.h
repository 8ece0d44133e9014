#pragma once

#include <vector>

#include <QString>

// As Xlib names them, without its macros.
typedef struct _XDisplay Display;
typedef unsigned long Window;
typedef unsigned long Atom;

// Window properties as a test reads them from the X server, empty (or None, -1) when a property
// is not set or the window is gone.
namespace XProperties {

// The 32-bit items of a property of that type (XA_ATOM, XA_WINDOW, XA_CARDINAL).
std::vector<long> items(Display* display, Window window, const char* name, Atom type);
// Its first item as a window, None when it has none.
Window window(Display* display, Window of, const char* name);
// Its first item as a number, -1 when it has none.
long cardinal(Display* display, Window of, const char* name);
// A UTF8_STRING property as text.
QString text(Display* display, Window of, const char* name);
// The root's _NET_ACTIVE_WINDOW.
Window activeWindow(Display* display);

} // namespace XProperties

#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>

#include <X11/Xlib.h>

// What an X display's root window shows, as the tests driving the real program read it.
namespace XScreen {

// The colour at that root position; invalid when it cannot be read.
QColor pixel(Display* display, QPoint p);
// What that root area shows; a black picture where it cannot be read.
QImage grab(Display* display, QRect area);
// A left click there, as the pointer makes it: moved, pressed, let go.
void click(Display* display, QPoint p);
// Where the server's pointer is, in root coordinates.
QPoint pointer(Display* display);
// Moves the server's pointer there, as a mouse would.
void movePointer(Display* display, QPoint p);

} // namespace XScreen

#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QByteArray>

#include <QRect>
#include <QSize>
#include <QString>

#include <X11/Xlib.h>

// The top-level windows an X display shows, as the tests driving the real program see them.
namespace XTopLevels {

// The viewable top-level window of that size, if any, in root coordinates.
std::optional<QRect> find(Display* display, QSize size);

// A viewable window of that program (the first part of its WM_CLASS) whose size fits, if any,
// in root coordinates: looked for among the top-level windows and inside them (window manager
// frames, a tray), down to fromDepth and below (0: the top-level windows themselves).
std::optional<QRect> findOfProgram(Display* display, const QByteArray& instance,
                                   const std::function<bool(QSize)>& fits, int fromDepth = 0);

// A viewable top-level window: the client's own window, inside a window manager's frame or not.
struct TopLevel {
    Window window = 0; // the client's window
    QRect geometry;    // in root coordinates
    bool overrideRedirect = false;
    QByteArray instance; // the first part of WM_CLASS
    QString title;       // WM_NAME
};
// Every viewable top-level window, bottom to top in the server's stacking order.
std::vector<TopLevel> list(Display* display);

// Asks the window's client to close it, as a window manager's close button does.
void askToClose(Display* display, Window window);

} // namespace XTopLevels

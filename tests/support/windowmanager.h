#pragma once

#include <QProcess>
#include <QTemporaryDir>

#include <X11/Xlib.h>

// A real window manager (openbox) on the test's own X display, with its settings and cache in a
// home of its own, so that windows are managed, focused and activated as on a desktop.
class WindowManager {
public:
    WindowManager() = default;
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // Starts it on the display of DISPLAY and waits until it manages the screen; false when
    // openbox is missing or did not come up.
    bool start(Display* display);

    // The window that has the focus, as the window manager announces it; None when none has.
    static Window activeWindow(Display* display);

private:
    QTemporaryDir m_home;
    QProcess m_process;
};

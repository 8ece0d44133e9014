#include "support/xwindowmanager.h"

#include <QDeadlineTimer>
#include <QThread>

#include <X11/Xlib.h>

namespace {

// Whether the window manager has taken the window into a frame of its own.
bool framed(Display* d, Window w) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &count))
        return false;
    if (children)
        XFree(children);
    return parent != root;
}

} // namespace

XWindowManager::~XWindowManager() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

bool XWindowManager::start() {
    if (!m_home.isValid())
        return false;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", m_home.path());
    env.insert("XDG_CONFIG_HOME", m_home.filePath("config"));
    env.insert("XDG_CACHE_HOME", m_home.filePath("cache"));
    env.insert("XDG_DATA_HOME", m_home.filePath("data"));
    m_process.setProcessEnvironment(env);
    m_process.start("openbox", {"--sm-disable"});
    if (!m_process.waitForStarted())
        return false;
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return false;
    // Ready once it frames a window mapped now: a window mapped earlier in its start may be
    // left alone.
    const Window probe = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
    const QDeadlineTimer deadline(10000);
    bool up = false;
    while (!up && !deadline.hasExpired() && m_process.state() == QProcess::Running) {
        XMapWindow(d, probe);
        XSync(d, False);
        for (int i = 0; i < 10 && !(up = framed(d, probe)); ++i)
            QThread::msleep(20);
        if (!up) {
            XUnmapWindow(d, probe);
            XSync(d, False);
        }
    }
    XDestroyWindow(d, probe);
    XCloseDisplay(d);
    return up;
}

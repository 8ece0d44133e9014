#include "support/windowmanager.h"

#include <QElapsedTimer>
#include <QThread>

#include <X11/Xatom.h>

namespace {

// The first window of a WINDOW property of w; None when it is not set.
Window windowProperty(Display* display, Window w, const char* name) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    Window value = None;
    if (XGetWindowProperty(display, w, XInternAtom(display, name, False), 0, 1, False, XA_WINDOW,
                           &type, &format, &items, &after, &data) == Success &&
        data && items == 1)
        value = *reinterpret_cast<Window*>(data);
    if (data)
        XFree(data);
    return value;
}

} // namespace

WindowManager::~WindowManager() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

bool WindowManager::start(Display* display) {
    if (!m_home.isValid())
        return false;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), m_home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
    m_process.setProcessEnvironment(env);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!m_process.waitForStarted())
        return false;
    // It manages the screen once it names its check window on the root.
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < 10000 && m_process.state() == QProcess::Running) {
        if (windowProperty(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK") != None)
            return true;
        QThread::msleep(50);
    }
    return false;
}

Window WindowManager::activeWindow(Display* display) {
    return windowProperty(display, DefaultRootWindow(display), "_NET_ACTIVE_WINDOW");
}

#include "support/xwindowmanager.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <csignal>

#include <unistd.h>

#include <X11/Xlib.h>

namespace {

// i3 asks for a configuration at its first start; this one is all it needs, with no bar.
const char kI3Config[] = "# i3 config file (v4)\nfont pango:monospace 8\nfocus_follows_mouse no\n";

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

void XWindowManager::Process::setupChildProcess() {
    ::setpgid(0, 0);
}

XWindowManager::~XWindowManager() {
    stop();
}

QString XWindowManager::name(Kind kind) {
    switch (kind) {
    case Kind::Openbox:
        return QStringLiteral("openbox");
    case Kind::Xfwm4:
        return QStringLiteral("xfwm4");
    case Kind::I3:
        return QStringLiteral("i3");
    case Kind::Fluxbox:
        return QStringLiteral("fluxbox");
    }
    return QString();
}

bool XWindowManager::installed(Kind kind) {
    return !QStandardPaths::findExecutable(name(kind)).isEmpty() &&
           (kind != Kind::Xfwm4 ||
            !QStandardPaths::findExecutable(QStringLiteral("dbus-run-session")).isEmpty());
}

void XWindowManager::stop() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Its own process group: xfwm4 runs under a session bus of its own, which goes with it.
    if (::kill(-pid_t(m_process.processId()), SIGKILL) != 0)
        m_process.kill();
    m_process.waitForFinished();
}

bool XWindowManager::start() {
    if (!m_home.isValid() || !installed(m_kind))
        return false;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", m_home.path());
    env.insert("XDG_CONFIG_HOME", m_home.filePath("config"));
    env.insert("XDG_CACHE_HOME", m_home.filePath("cache"));
    env.insert("XDG_DATA_HOME", m_home.filePath("data"));
    m_process.setProcessEnvironment(env);
    switch (m_kind) {
    case Kind::Openbox:
        m_process.start("openbox", {"--sm-disable"});
        break;
    case Kind::Xfwm4:
        // Its settings come from xfconf, a service of the session bus: a bus of its own.
        m_process.start("dbus-run-session",
                        {"--", "xfwm4", "--compositor=off", "--sm-client-disable"});
        break;
    case Kind::I3: {
        const QString config = m_home.filePath("i3.conf");
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly) || file.write(kI3Config) < 0)
            return false;
        file.close();
        m_process.start("i3", {"-c", config});
        break;
    }
    case Kind::Fluxbox:
        m_process.start("fluxbox", QStringList());
        break;
    }
    if (!m_process.waitForStarted())
        return false;
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return false;
    // Ready once it frames a window mapped now: a window mapped earlier in its start may be
    // left alone.
    const Window probe = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 10, 10, 0, 0, 0);
    const QDeadlineTimer deadline(15000);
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
    XSync(d, False);
    XCloseDisplay(d);
    return up;
}

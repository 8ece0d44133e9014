#include "support/gnomesession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <unistd.h>

namespace {

// Patient: beside a loaded test suite the shell's start takes many times its quiet 2 s.
constexpr int kStartMs = 90000;

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

GnomeSession::~GnomeSession() {
    stop();
}

bool GnomeSession::available() {
    // Where the session looks for them.
    const QStringList path = {QStringLiteral("/usr/bin"), QStringLiteral("/bin")};
    for (const char* program : {"gnome-shell", "Xwayland", "dbus-run-session", "gdbus"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(program), path).isEmpty())
            return false;
    }
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), path);
    if (python.isEmpty())
        return false;
    // Without the test's preloads: a sanitizer's leak report would fail the question.
    QProcess question;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("LD_PRELOAD"));
    question.setProcessEnvironment(env);
    question.start(python, {QStringLiteral("-c"), QStringLiteral("import dbusmock")});
    return question.waitForFinished(30000) && question.exitStatus() == QProcess::NormalExit &&
           question.exitCode() == 0;
}

bool GnomeSession::start(int width, int height, QString* why) {
    stop();
    if (geteuid() == 0) {
        *why = QStringLiteral("as root: the session's clients must run as its account");
        return false;
    }
    m_folder = makeRuntimeFolder(QStringLiteral("gnome"));
    if (m_folder.isEmpty()) {
        *why = QStringLiteral("no runtime folder");
        return false;
    }
    // The session bus ends with the shell (dbus-run-session); the system bus and logind's mock
    // end with the process group.
    const QString script = m_folder + QStringLiteral("/session.sh");
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly)) {
        *why = QStringLiteral("cannot write %1").arg(script);
        return false;
    }
    file.write(
        QStringLiteral("F=%1\n"
                       "dbus-daemon --config-file=/usr/share/dbus-1/session.conf "
                       "--address=unix:path=$F/system_bus --nofork > $F/system-bus.log 2>&1 &\n"
                       "export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$F/system_bus\n"
                       "for _ in $(seq 1 900); do [ -S $F/system_bus ] && break; sleep 0.1; done\n"
                       "python3 -m dbusmock --system --template logind > $F/logind.log 2>&1 &\n"
                       "gdbus wait --system --timeout 90 org.freedesktop.login1\n"
                       "export XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME "
                       "WAYLAND_DISPLAY=gnome-test-0\n"
                       // The portals the bus starts get the session's displays.
                       "dbus-update-activation-environment WAYLAND_DISPLAY XDG_CURRENT_DESKTOP "
                       "XDG_SESSION_TYPE DBUS_SYSTEM_BUS_ADDRESS\n"
                       "echo \"$DBUS_SESSION_BUS_ADDRESS\" > $F/bus.part && mv $F/bus.part $F/bus\n"
                       // The settings in a file of the session's own, where an installed
                       // build's extension is enabled.
                       "export GSETTINGS_BACKEND=keyfile\n"
                       "%4"
                       "exec gnome-shell --headless --wayland --wayland-display=gnome-test-0 "
                       "--virtual-monitor %2x%3 > $F/compositor.log 2>&1\n")
            .arg(m_folder)
            .arg(width)
            .arg(height)
            .arg(m_installedData.isEmpty()
                     ? QString()
                     : QStringLiteral("export XDG_DATA_DIRS=%1:/usr/local/share:/usr/share\n")
                           .arg(m_installedData))
            .toUtf8());
    if (!m_installedData.isEmpty()) {
        const QString settings = m_folder + QStringLiteral("/.config/glib-2.0/settings");
        QFile keyfile(settings + QStringLiteral("/keyfile"));
        if (!QDir().mkpath(settings) || !keyfile.open(QIODevice::WriteOnly) ||
            keyfile.write("[org/gnome/shell]\n"
                          "enabled-extensions=['tavrio-shell@tavrio.com']\n") <= 0) {
            *why = QStringLiteral("cannot write the shell's settings");
            return false;
        }
    }
    file.close();

    // A TERM to the group's leader goes to the whole group, so that whatever the bus started
    // ends with the session even when the test process was killed.
    QStringList command;
    command << QStringLiteral("env") << QStringLiteral("-i") << QStringLiteral("PATH=/usr/bin:/bin")
            << QStringLiteral("HOME=") + m_folder << QStringLiteral("XDG_RUNTIME_DIR=") + m_folder
            << QStringLiteral("sh") << QStringLiteral("-c")
            << QStringLiteral("trap 'trap - TERM; kill -TERM 0' TERM; "
                              "dbus-run-session -- sh %1 & wait $!")
                   .arg(script);
    m_shell.setLeadsGroup(true);
    m_shell.setProcessChannelMode(QProcess::MergedChannels);
    m_shell.setStandardOutputFile(m_folder + QStringLiteral("/session.log"));
    m_shell.start(command.takeFirst(), command);
    if (!m_shell.waitForStarted(5000)) {
        *why = QStringLiteral("the session did not start");
        return false;
    }
    const QString log = m_folder + QStringLiteral("/compositor.log");
    const bool up = waitFor(
        [&] {
            return readAll(log).contains("GNOME Shell started") ||
                   m_shell.state() == QProcess::NotRunning;
        },
        kStartMs);
    if (!up || m_shell.state() == QProcess::NotRunning) {
        *why =
            QStringLiteral("gnome-shell did not come up; the end of %1:\n%2").arg(log, tail(log));
        return false;
    }
    const QRegularExpressionMatch display =
        QRegularExpression(QStringLiteral("Using public X11 display (:[0-9]+)"))
            .match(QString::fromLocal8Bit(readAll(log)));
    const QStringList keys = QDir(m_folder).entryList({QStringLiteral(".mutter-Xwaylandauth.*")},
                                                      QDir::Files | QDir::Hidden);
    m_bus = QString::fromLocal8Bit(readAll(m_folder + QStringLiteral("/bus"))).trimmed();
    if (!display.hasMatch() || keys.isEmpty() || m_bus.isEmpty()) {
        *why = QStringLiteral("no Xwayland display or no session bus; see %1").arg(log);
        return false;
    }
    m_x = display.captured(1);
    m_xauthority = m_folder + QLatin1Char('/') + keys.first();
    m_wayland = m_folder + QStringLiteral("/gnome-test-0");

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QProcessEnvironment client = clientEnvironment();
    for (const QString& name : client.keys())
        env.insert(name, client.value(name));
    // Tests only: what the user's one "Allow" of the Screenshot portal stores.
    QProcess grant;
    grant.setProcessEnvironment(env);
    grant.start(QStringLiteral("gdbus"),
                {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                 QStringLiteral("org.freedesktop.impl.portal.PermissionStore"),
                 QStringLiteral("--object-path"),
                 QStringLiteral("/org/freedesktop/impl/portal/PermissionStore"),
                 QStringLiteral("--method"),
                 QStringLiteral("org.freedesktop.impl.portal.PermissionStore.SetPermission"),
                 QStringLiteral("screenshot"), QStringLiteral("true"), QStringLiteral("screenshot"),
                 QString(), QStringLiteral("['yes']")});
    if (!grant.waitForFinished(60000) || grant.exitCode() != 0) {
        *why = QStringLiteral("the screenshot permission was not stored: %1")
                   .arg(QString::fromLocal8Bit(grant.readAllStandardError()));
        return false;
    }

    if (!m_installedData.isEmpty()) {
        // The extension's service, which the program looks for once at start.
        QProcess wait;
        wait.setProcessEnvironment(env);
        wait.start(QStringLiteral("gdbus"), {QStringLiteral("wait"), QStringLiteral("--session"),
                                             QStringLiteral("--timeout"), QStringLiteral("60"),
                                             QStringLiteral("com.tavrio.Tavrio.Shell")});
        if (!wait.waitForFinished(70000) || wait.exitCode() != 0) {
            *why = QStringLiteral("the shell did not load the extension; the end of %1:\n%2")
                       .arg(log, tail(log));
            return false;
        }
    }
    if (!startInput(env, width, height)) {
        *why = QStringLiteral("no virtual input");
        return false;
    }
    // GNOME Shell starts in its overview; Escape leaves it for the desktop.
    return send({QStringLiteral("tap 1")});
}

QProcessEnvironment GnomeSession::clientEnvironment() const {
    QProcessEnvironment env = DesktopSession::clientEnvironment();
    env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
    return env;
}

void GnomeSession::stop() {
    stopInput();
    m_shell.end(10000);
    forgetSession();
}

#include "support/kwinsession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

#include "support/sessionaccount.h"

namespace {

// Patient: beside a loaded test suite the start takes many times its quiet second.
constexpr int kStartMs = 90000;
const QString kKwin = QStringLiteral("/usr/bin/kwin_wayland");

QString readLine(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()).trimmed()
                                          : QString();
}

bool write(const QString& path, const QString& text, QFileDevice::Permissions permissions) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) > 0 &&
           file.setPermissions(permissions);
}

} // namespace

KwinSession::~KwinSession() {
    stop();
}

bool KwinSession::available() {
    const QStringList path = {QStringLiteral("/usr/bin"), QStringLiteral("/bin")};
    return QFileInfo(kKwin).isExecutable() &&
           !QStandardPaths::findExecutable(QStringLiteral("Xwayland"), path).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"), path).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("kbuildsycoca5"), path).isEmpty();
}

bool KwinSession::start(int width, int height, QString* why) {
    stop();
    if (geteuid() == 0) {
        *why = QStringLiteral("as root: the session's clients must run as its account");
        return false;
    }
    m_folder = makeRuntimeFolder(QStringLiteral("kwin"));
    if (m_folder.isEmpty()) {
        *why = QStringLiteral("no runtime folder");
        return false;
    }
    const QFileDevice::Permissions script =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const QString applications = m_folder + QStringLiteral("/.local/share/applications");
    const QString kwin = m_folder + QStringLiteral("/kwin_wayland");
    if (!QDir().mkpath(applications) || !QFile::copy(kKwin, kwin) ||
        !QFile::setPermissions(kwin, script) ||
        !write(applications + QStringLiteral("/tavrio-test-vinput.desktop"),
               QStringLiteral("[Desktop Entry]\nType=Application\nName=Tavrio test input\n"
                              "Exec=%1\nNoDisplay=true\n"
                              "X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input\n")
                   .arg(SessionAccount::reachable(QStringLiteral(TAVRIO_TEST_VINPUT))),
               QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        // KWin's child for the session's life: it tells what KWin gives its clients.
        !write(m_folder + QStringLiteral("/child.sh"),
               QStringLiteral("#!/bin/sh\nF=%1\necho \"$DISPLAY\" > $F/display\n"
                              "echo \"$XAUTHORITY\" > $F/xauthority\n"
                              "echo \"$DBUS_SESSION_BUS_ADDRESS\" > $F/bus.part && "
                              "mv $F/bus.part $F/bus\nexec sleep infinity\n")
                   .arg(m_folder),
               script) ||
        !write(
            m_folder + QStringLiteral("/session.sh"),
            QStringLiteral("F=%1\n"
                           "export XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=KDE "
                           "KDE_FULL_SESSION=true KWIN_COMPOSE=%4\n"
                           "%5"
                           // The desktop files, known before KWin asks for them.
                           "kbuildsycoca5 > $F/sycoca.log 2>&1\n"
                           "exec $F/kwin_wayland --virtual --no-lockscreen --xwayland "
                           "--socket kwin-test-0 --width %2 --height %3 "
                           "--exit-with-session $F/child.sh > $F/compositor.log 2>&1\n")
                .arg(m_folder)
                .arg(width)
                .arg(height)
                // OpenGL on llvmpipe: its screenshot interface needs it.
                .arg(m_composeWithOpenGl ? QStringLiteral("O2") : QStringLiteral("Q"))
                .arg(m_installedData.isEmpty()
                         ? QString()
                         : QStringLiteral("export XDG_DATA_DIRS=%1:/usr/local/share:/usr/share\n")
                               .arg(m_installedData)),
            script)) {
        *why = QStringLiteral("cannot prepare %1").arg(m_folder);
        return false;
    }

    // A TERM to the group's leader goes to the whole group.
    QStringList command = {QStringLiteral("env"),
                           QStringLiteral("-i"),
                           QStringLiteral("PATH=/usr/bin:/bin"),
                           QStringLiteral("HOME=") + m_folder,
                           QStringLiteral("XDG_RUNTIME_DIR=") + m_folder,
                           QStringLiteral("sh"),
                           QStringLiteral("-c"),
                           QStringLiteral("trap 'trap - TERM; kill -TERM 0' TERM; "
                                          "dbus-run-session -- sh %1/session.sh & wait $!")
                               .arg(m_folder)};
    m_kwin.setLeadsGroup(true);
    m_kwin.setProcessChannelMode(QProcess::MergedChannels);
    m_kwin.setStandardOutputFile(m_folder + QStringLiteral("/session.log"));
    m_kwin.start(command.takeFirst(), command);
    if (!m_kwin.waitForStarted(5000)) {
        *why = QStringLiteral("the session did not start");
        return false;
    }
    const QString bus = m_folder + QStringLiteral("/bus");
    const QString log = m_folder + QStringLiteral("/compositor.log");
    if (!waitFor([&] { return QFileInfo::exists(bus) || m_kwin.state() == QProcess::NotRunning; },
                 kStartMs) ||
        m_kwin.state() == QProcess::NotRunning) {
        *why =
            QStringLiteral("kwin_wayland did not come up; the end of %1:\n%2").arg(log, tail(log));
        return false;
    }
    m_x = readLine(m_folder + QStringLiteral("/display"));
    m_xauthority = readLine(m_folder + QStringLiteral("/xauthority"));
    m_bus = readLine(bus);
    m_wayland = m_folder + QStringLiteral("/kwin-test-0");
    if (m_x.isEmpty() || m_bus.isEmpty()) {
        *why = QStringLiteral("no Xwayland display or no session bus; see %1").arg(log);
        return false;
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QProcessEnvironment client = clientEnvironment();
    for (const QString& name : client.keys())
        env.insert(name, client.value(name));
    // Fake input asked for before KWin has its desktop files at hand is refused for good.
    QProcess ready;
    ready.setProcessEnvironment(env);
    ready.start(QStringLiteral("gdbus"),
                {QStringLiteral("wait"), QStringLiteral("--session"), QStringLiteral("--timeout"),
                 QStringLiteral("60"), QStringLiteral("org.kde.KWin")});
    ready.waitForFinished(70000);
    if (!startInput(env, width, height)) {
        *why = QStringLiteral("no virtual input; the end of %1:\n%2").arg(log, tail(log));
        return false;
    }
    return true;
}

QProcessEnvironment KwinSession::clientEnvironment() const {
    QProcessEnvironment env = DesktopSession::clientEnvironment();
    env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("KDE"));
    env.insert(QStringLiteral("KDE_FULL_SESSION"), QStringLiteral("true"));
    return env;
}

void KwinSession::stop() {
    stopInput();
    m_kwin.end(10000);
    forgetSession();
}

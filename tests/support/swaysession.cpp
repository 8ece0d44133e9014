#include "support/swaysession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <cstdlib>
#include <functional>
#include <csignal>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The account sway runs under when the tests run as root.
constexpr uid_t kNobody = 65534;

} // namespace

SwaySession::~SwaySession() {
    stop();
}

bool SwaySession::available() {
    return !QStandardPaths::findExecutable(QStringLiteral("sway")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("Xwayland")).isEmpty();
}

bool SwaySession::start(int width, int height, QString* why) {
    stop();
    m_folder = makeRuntimeFolder(QStringLiteral("sway"));
    if (m_folder.isEmpty()) {
        *why = QStringLiteral("no runtime folder");
        return false;
    }
    const QString config = m_folder + QStringLiteral("/sway.conf");
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) {
        *why = QStringLiteral("cannot write %1").arg(config);
        return false;
    }
    // Xwayland at once, so that its display number is known before the first X client.
    file.write(QStringLiteral("output HEADLESS-1 resolution %1x%2 position 0 0\n"
                              "default_border none\nfocus_follows_mouse no\nxwayland force\n")
                   .arg(width)
                   .arg(height)
                   .toUtf8());
    file.close();
    if (geteuid() == 0)
        chown(config.toLocal8Bit().constData(), kNobody, kNobody);

    QStringList command;
    if (geteuid() == 0)
        command << QStringLiteral("setpriv") << QStringLiteral("--reuid=65534")
                << QStringLiteral("--regid=65534")
                << QStringLiteral("--clear-groups")
                // The change of account clears the parent-death signal; this sets it again.
                << QStringLiteral("--pdeathsig=SIGTERM");
    command << QStringLiteral("env") << QStringLiteral("-i") << QStringLiteral("PATH=/usr/bin:/bin")
            << QStringLiteral("HOME=") + m_folder << QStringLiteral("XDG_RUNTIME_DIR=") + m_folder
            << QStringLiteral("WLR_BACKENDS=headless") << QStringLiteral("WLR_RENDERER=pixman")
            << QStringLiteral("WLR_LIBINPUT_NO_DEVICES=1") << QStringLiteral("sway")
            << QStringLiteral("-c") << config;
    m_sway.setProcessChannelMode(QProcess::MergedChannels);
    m_sway.setStandardOutputFile(m_folder + QStringLiteral("/sway.log"));
    m_sway.start(command.takeFirst(), command);
    if (!m_sway.waitForStarted(5000)) {
        *why = QStringLiteral("sway did not start");
        return false;
    }
    const QDir folder(m_folder);
    QString socket;
    const bool up = waitFor(
        [&] {
            const QStringList found = folder.entryList({QStringLiteral("wayland-*")}, QDir::System);
            for (const QString& name : found) {
                if (!name.endsWith(QLatin1String(".lock")))
                    socket = name;
            }
            return !socket.isEmpty() || m_sway.state() == QProcess::NotRunning;
        },
        10000);
    if (!up || socket.isEmpty()) {
        *why = QStringLiteral("sway did not come up; see %1/sway.log").arg(m_folder);
        return false;
    }
    m_wayland = m_folder + QLatin1Char('/') + socket;

    // The X display sway hands its children, told by one of them. Xwayland admits only its own
    // account, so the same child lets this process's account in as well.
    const QStringList ipc = folder.entryList({QStringLiteral("sway-ipc.*.sock")}, QDir::System);
    const QString displayFile = m_folder + QStringLiteral("/display");
    const QString admit =
        geteuid() == 0 ? QStringLiteral(" && xhost +si:localuser:root") : QString();
    if (ipc.isEmpty() ||
        QProcess::execute(QStringLiteral("swaymsg"),
                          {QStringLiteral("-q"), QStringLiteral("-s"),
                           m_folder + QLatin1Char('/') + ipc.first(), QStringLiteral("exec"),
                           QStringLiteral("echo $DISPLAY > %1.part%2 && mv %1.part %1")
                               .arg(displayFile, admit)}) != 0 ||
        !waitFor([&] { return QFileInfo(displayFile).size() > 0; }, 10000)) {
        *why = QStringLiteral("no Xwayland display");
        return false;
    }
    QFile display(displayFile);
    display.open(QIODevice::ReadOnly);
    m_x = QString::fromLocal8Bit(display.readAll()).trimmed();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), m_wayland);
    m_layout = QRect(0, 0, width, height);
    if (!startInput(env, width, height)) {
        *why = QStringLiteral("no virtual input");
        return false;
    }
    return true;
}

bool SwaySession::message(const QStringList& command) {
    const QStringList ipc =
        QDir(m_folder).entryList({QStringLiteral("sway-ipc.*.sock")}, QDir::System);
    if (ipc.isEmpty())
        return false;
    return QProcess::execute(QStringLiteral("swaymsg"),
                             QStringList{QStringLiteral("-q"), QStringLiteral("-s"),
                                         m_folder + QLatin1Char('/') + ipc.first()} +
                                 command) == 0;
}

bool SwaySession::addOutput(const QRect& area, QString* why) {
    // The headless back end names its outputs in order.
    if (!message({QStringLiteral("create_output")}) ||
        !message(
            {QStringLiteral("output"), QStringLiteral("HEADLESS-2"), QStringLiteral("resolution"),
             QStringLiteral("%1x%2").arg(area.width()).arg(area.height()),
             QStringLiteral("position"), QString::number(area.x()), QString::number(area.y())})) {
        *why = QStringLiteral("sway made no second output");
        return false;
    }
    m_layout |= area;
    stopInput();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), m_wayland);
    if (!startInput(env, m_layout.right() + 1, m_layout.bottom() + 1)) {
        *why = QStringLiteral("no virtual input over both outputs");
        return false;
    }
    return true;
}

QProcessEnvironment SwaySession::clientEnvironment() const {
    QProcessEnvironment env = DesktopSession::clientEnvironment();
    env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("sway"));
    return env;
}

void SwaySession::stop() {
    stopInput();
    if (m_sway.state() != QProcess::NotRunning) {
        // sway ends Xwayland on its way out.
        m_sway.terminate();
        if (!m_sway.waitForFinished(5000)) {
            m_sway.kill();
            m_sway.waitForFinished(2000);
        }
    }
    forgetSession();
}

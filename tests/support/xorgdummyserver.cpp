#include "support/xorgdummyserver.h"

#include <csignal>
#include <string>
#include <vector>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Outputs the layouts may use; the dummy driver has sixteen.
constexpr int kOutputs = 4;
constexpr int kRefreshHz = 60;

const char kDriver[] = "/usr/lib/xorg/modules/drivers/dummy_drv.so";

} // namespace

XorgDummyServer::~XorgDummyServer() {
    stop();
}

bool XorgDummyServer::start(QString* why) {
    stop();
    const QString config = QStringLiteral(TAVRIO_TEST_XORG_CONFIG);
    if (QStandardPaths::findExecutable(QStringLiteral("Xorg")).isEmpty() ||
        !QFileInfo::exists(QString::fromLatin1(kDriver))) {
        *why = QStringLiteral("Xorg with the dummy driver is not installed "
                              "(xserver-xorg-core, xserver-xorg-video-dummy)");
        return false;
    }
    if (::geteuid() != 0) {
        *why = QStringLiteral("Xorg needs root here");
        return false;
    }
    if (!m_dir.isValid() || !QDir(m_dir.path()).mkpath(QStringLiteral("conf.d"))) {
        *why = QStringLiteral("no folder for the server's log");
        return false;
    }
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        *why = QStringLiteral("no pipe");
        return false;
    }
    // Built before fork: the child only execs. No configuration of the machine's is read,
    // no virtual terminal taken, no input device added.
    std::vector<std::string> args = {"Xorg",
                                     "-displayfd",
                                     "3",
                                     "-config",
                                     config.toStdString(),
                                     "-configdir",
                                     m_dir.filePath(QStringLiteral("conf.d")).toStdString(),
                                     "-logfile",
                                     m_dir.filePath(QStringLiteral("Xorg.log")).toStdString(),
                                     "-nolisten",
                                     "tcp",
                                     "-noreset",
                                     "-novtswitch",
                                     "-sharevts"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        *why = QStringLiteral("fork failed");
        return false;
    }
    if (pid == 0) {
        if (dup2(fds[1], 3) < 0)
            _exit(127);
        const int devnull = open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            dup2(devnull, 0);
            dup2(devnull, 1);
            dup2(devnull, 2);
        }
        execvp("Xorg", argv.data());
        _exit(127);
    }
    close(fds[1]);
    m_pid = pid;
    std::string digits;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 20000) > 0) {
        char c;
        if (read(fds[0], &c, 1) <= 0 || c == '\n')
            break;
        digits.push_back(c);
    }
    close(fds[0]);
    if (digits.empty()) {
        stop();
        *why = QStringLiteral("Xorg did not come up; its log: ") +
               m_dir.filePath(QStringLiteral("Xorg.log"));
        return false;
    }
    m_display = QStringLiteral(":") + QString::fromStdString(digits);
    return true;
}

void XorgDummyServer::stop() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        int status = 0;
        for (int i = 0; i < 300 && waitpid(m_pid, &status, WNOHANG) != m_pid; ++i)
            usleep(10000);
        if (kill(m_pid, 0) == 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
        }
    }
    m_pid = -1;
    m_display.clear();
}

QString XorgDummyServer::outputName(int index) {
    return QStringLiteral("DUMMY%1").arg(index);
}

bool XorgDummyServer::xrandr(const QStringList& arguments, QString* why) const {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("xrandr"), arguments);
    if (process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit &&
        process.exitCode() == 0)
        return true;
    if (why)
        *why = QStringLiteral("xrandr %1: %2")
                   .arg(arguments.join(QLatin1Char(' ')),
                        QString::fromLocal8Bit(process.readAll()).trimmed());
    return false;
}

bool XorgDummyServer::setMonitors(const QVector<QRect>& areas, int primary, QString* why) {
    if (areas.isEmpty() || areas.size() > kOutputs) {
        *why = QStringLiteral("1 to %1 monitors").arg(kOutputs);
        return false;
    }
    QRect all;
    for (const QRect& area : areas)
        all |= area;
    QStringList layout = {QStringLiteral("--fb"),
                          QStringLiteral("%1x%2").arg(all.right() + 1).arg(all.bottom() + 1)};
    for (int i = 0; i < kOutputs; ++i) {
        layout << QStringLiteral("--output") << outputName(i);
        if (i >= areas.size()) {
            layout << QStringLiteral("--off");
            continue;
        }
        const QRect& area = areas.at(i);
        const int w = area.width(), h = area.height();
        // A mode of that size at 60 Hz, as a monitor of that size offers one. Made once; a
        // second making and adding fails, which changes nothing.
        const QString mode = QStringLiteral("test-%1x%2").arg(w).arg(h);
        const double clockMhz = (w + 160) * double(h + 40) * kRefreshHz / 1e6;
        xrandr({QStringLiteral("--newmode"), mode, QString::number(clockMhz, 'f', 2),
                QString::number(w), QString::number(w + 48), QString::number(w + 80),
                QString::number(w + 160), QString::number(h), QString::number(h + 3),
                QString::number(h + 8), QString::number(h + 40), QStringLiteral("-hsync"),
                QStringLiteral("+vsync")},
               nullptr);
        xrandr({QStringLiteral("--addmode"), outputName(i), mode}, nullptr);
        layout << QStringLiteral("--mode") << mode << QStringLiteral("--pos")
               << QStringLiteral("%1x%2").arg(area.x()).arg(area.y());
        if (i == primary)
            layout << QStringLiteral("--primary");
    }
    // The server finds an output connected at the next full query only, which toolkits never
    // make (they ask for the resources as they stand): made here, so Qt sees every monitor.
    return xrandr(layout, why) && xrandr({QStringLiteral("--query")}, why);
}

#include "support/xorgdummyserver.h"

#include <string>
#include <vector>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <unistd.h>

#include "support/xserverprocess.h"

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
    // No configuration of the machine's is read, no virtual terminal taken, no input device
    // added.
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
    m_pid = XServerProcess::start(std::move(args), 20000, &m_display);
    if (m_pid > 0)
        return true;
    *why = QStringLiteral("Xorg did not come up; its log: ") +
           m_dir.filePath(QStringLiteral("Xorg.log"));
    return false;
}

void XorgDummyServer::stop() {
    XServerProcess::stop(&m_pid);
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

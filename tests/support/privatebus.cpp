#include "support/privatebus.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

PrivateBus::~PrivateBus() {
    for (const QString& name : m_names)
        QDBusConnection::disconnectFromBus(name);
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
}

bool PrivateBus::start(const QString& folder) {
    const QString socket = folder + QStringLiteral("/bus");
    const QString config = folder + QStringLiteral("/bus.conf");
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QStringLiteral("<busconfig><type>session</type><listen>unix:path=%1</listen>"
                              "<policy context=\"default\"><allow send_destination=\"*\"/>"
                              "<allow own=\"*\"/><allow receive_sender=\"*\"/></policy>"
                              "</busconfig>\n")
                   .arg(socket)
                   .toUtf8());
    file.close();
    const QByteArray configArg = "--config-file=" + config.toLocal8Bit();
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        execlp("dbus-daemon", "dbus-daemon", "--nofork", "--nopidfile", configArg.constData(),
               static_cast<char*>(nullptr));
        _exit(127);
    }
    m_pid = pid;
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(socket) && waited.elapsed() < 5000)
        QThread::msleep(10);
    if (!QFile::exists(socket))
        return false;
    m_address = QStringLiteral("unix:path=") + socket;
    // The socket's file is there once it is bound, a moment before the daemon listens on it.
    for (int attempt = 0; waited.elapsed() < 5000; ++attempt) {
        const QString probe = QStringLiteral("tavrio-bus-probe-%1").arg(attempt);
        const bool answered = QDBusConnection::connectToBus(m_address, probe).isConnected();
        QDBusConnection::disconnectFromBus(probe);
        if (answered)
            return true;
        QThread::msleep(10);
    }
    return false;
}

QDBusConnection PrivateBus::connect(const QString& name) {
    m_names << name;
    return QDBusConnection::connectToBus(m_address, name);
}

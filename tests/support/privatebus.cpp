#include "support/privatebus.h"

#include <QFile>

#include <csignal>
#include <poll.h>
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
    // The daemon prints its address once it accepts connections; the socket file alone comes
    // earlier, between its bind and its listen, when a connection is still refused.
    int ready[2];
    if (pipe(ready) != 0)
        return false;
    const QByteArray printArg = "--print-address=" + QByteArray::number(ready[1]);
    const pid_t pid = fork();
    if (pid < 0) {
        close(ready[0]);
        close(ready[1]);
        return false;
    }
    if (pid == 0) {
        close(ready[0]);
        execlp("dbus-daemon", "dbus-daemon", "--nofork", "--nopidfile", configArg.constData(),
               printArg.constData(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ready[1]);
    m_pid = pid;
    pollfd answer = {ready[0], POLLIN, 0};
    char line[512];
    const bool printed = poll(&answer, 1, 10000) == 1 && read(ready[0], line, sizeof line) > 0;
    close(ready[0]);
    if (!printed || !QFile::exists(socket))
        return false;
    m_address = QStringLiteral("unix:path=") + socket;
    return true;
}

QDBusConnection PrivateBus::connect(const QString& name) {
    m_names << name;
    return QDBusConnection::connectToBus(m_address, name);
}

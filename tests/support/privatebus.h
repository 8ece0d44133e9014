#pragma once

#include <QDBusConnection>
#include <QString>

#include <sys/types.h>

// A D-Bus daemon of the test's own, on a socket in a folder of the test's: stands for the
// session bus, with no service activation, so nothing of the machine's is ever started.
class PrivateBus {
public:
    PrivateBus() = default;
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // Starts the daemon with its socket and configuration in folder.
    bool start(const QString& folder);
    QString address() const { return m_address; }
    // A new connection of its own to the bus, under that connection name.
    QDBusConnection connect(const QString& name);

private:
    pid_t m_pid = -1;
    QString m_address;
    QStringList m_names;
};

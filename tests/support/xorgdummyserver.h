#pragma once

#include <QRect>
#include <QString>
#include <QTemporaryDir>
#include <QVector>

#include <sys/types.h>

// Xorg with the dummy video driver for one test process: its RandR outputs become monitors
// that Qt sees as screens of their own, which Xvfb cannot give. The server needs root, which
// the tests have in CI; killed when the object goes.
class XorgDummyServer {
public:
    XorgDummyServer() = default;
    ~XorgDummyServer();
    XorgDummyServer(const XorgDummyServer&) = delete;
    XorgDummyServer& operator=(const XorgDummyServer&) = delete;

    // Starts the server; false, with why, when it cannot run here or did not come up.
    bool start(QString* why);
    void stop();
    // ":N", empty before start().
    QString displayName() const { return m_display; }

    // The output that shows the monitor at that place in a layout given to setMonitors().
    static QString outputName(int index);
    // One monitor per area (root coordinates, device pixels, none left or above the origin), on
    // the outputs in that order, the one at primary the primary monitor; the other outputs off.
    // False, with why, when the server refused.
    bool setMonitors(const QVector<QRect>& areas, int primary, QString* why);

private:
    bool xrandr(const QStringList& arguments, QString* why) const;

    pid_t m_pid = -1;
    QString m_display;
    QTemporaryDir m_dir;
};

#pragma once

#include <string>
#include <utility>
#include <vector>

#include <QString>

#include <sys/types.h>

// A private Xvfb for one test process. The server picks a free display number itself
// (-displayfd), so tests may run side by side; it is killed when the object goes.
class XvfbServer {
public:
    XvfbServer() = default;
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // Starts the server with one screen of the given size; false when Xvfb is missing or did
    // not come up within a few seconds.
    bool start(int width = 1920, int height = 1080);
    void stop();

    // Further Xvfb options for the next start(), e.g. {"-extension", "RECORD"} to switch one off.
    void setExtraArguments(std::vector<std::string> arguments) { m_extra = std::move(arguments); }

    // The server's process, -1 before start().
    pid_t pid() const { return m_pid; }
    // ":N", empty before start().
    QString displayName() const { return m_display; }
    // Also sets DISPLAY of this process to the server.
    bool startAndExport(int width = 1920, int height = 1080);

private:
    pid_t m_pid = -1;
    QString m_display;
    std::vector<std::string> m_extra;
};

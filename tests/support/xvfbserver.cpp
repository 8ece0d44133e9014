#include "support/xvfbserver.h"

#include <string>
#include <vector>

#include "support/xserverprocess.h"

XvfbServer::~XvfbServer() {
    stop();
}

bool XvfbServer::start(int width, int height) {
    stop();
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<std::string> args = {"Xvfb", "-displayfd", "3",   "-screen", "0",
                                     screen, "-nolisten",  "tcp", "-noreset"};
    args.insert(args.end(), m_extra.begin(), m_extra.end());
    m_pid = XServerProcess::start(std::move(args), 10000, &m_display);
    return m_pid > 0;
}

bool XvfbServer::startAndExport(int width, int height) {
    if (!start(width, height))
        return false;
    qputenv("DISPLAY", m_display.toLocal8Bit());
    return true;
}

void XvfbServer::stop() {
    XServerProcess::stop(&m_pid);
    m_display.clear();
}

#include "app/cprocessexit.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include <QByteArray>
#include <QFile>

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

CProcessExit::CProcessExit(pid_t pid)
    : m_pid(pid) {
#ifdef SYS_pidfd_open
    if (m_pid > 0)
        m_pidfd = int(::syscall(SYS_pidfd_open, m_pid, 0));
#endif
}

CProcessExit::~CProcessExit() {
    if (m_pidfd >= 0)
        ::close(m_pidfd);
}

bool CProcessExit::waitUntilGone(int timeoutMs) {
    if (m_pid <= 0)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    if (m_pidfd >= 0) {
        pollfd watch{m_pidfd, POLLIN, 0};
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count();
            const int ready = ::poll(&watch, 1, int(std::max<long long>(left, 0)));
            if (ready > 0)
                return true;
            if (ready == 0)
                return false;
            if (errno != EINTR)
                break;
        }
    }
    // Kernels before 5.3 have no process descriptors: look every few milliseconds.
    while (!isGone(m_pid)) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

bool CProcessExit::isGone(pid_t pid) {
    if (::kill(pid, 0) != 0 && errno == ESRCH)
        return true;
    // The state follows the command name in parentheses, which may hold any character.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const int end = line.lastIndexOf(')');
    return end < 0 || line.mid(end + 2, 1) == "Z" || line.mid(end + 2, 1) == "X";
}

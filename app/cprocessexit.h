#pragma once

#include <sys/types.h>

// Watches another process of this user until it has ended. Taken while the process is known to
// run (a peer that has just answered), so that a later process given the same id is never
// mistaken for it.
class CProcessExit {
public:
    explicit CProcessExit(pid_t pid);
    ~CProcessExit();
    CProcessExit(const CProcessExit&) = delete;
    CProcessExit& operator=(const CProcessExit&) = delete;

    // Waits up to timeoutMs for the process to end; true once it has (a process that is only
    // waiting for its parent to collect it has ended). An id of 0 or less is never watched.
    bool waitUntilGone(int timeoutMs);

    // Whether the process with that id has ended or is not there; looked at once.
    static bool isGone(pid_t pid);

private:
    pid_t m_pid = 0;
    int m_pidfd = -1; // readable once the process has ended; -1 where the kernel has none
};

#include "support/sessionprocess.h"

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

void SessionProcess::setupChildProcess() {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (m_leadsGroup)
        setpgid(0, 0);
}

void SessionProcess::end(int ms) {
    if (state() == QProcess::NotRunning)
        return;
    const pid_t pid = pid_t(processId());
    const auto signal = [&](int number) {
        if (m_leadsGroup)
            ::kill(-pid, number);
        else
            ::kill(pid, number);
    };
    signal(SIGTERM);
    if (!waitForFinished(ms)) {
        signal(SIGKILL);
        waitForFinished(2000);
    } else if (m_leadsGroup) {
        // What did not end with its leader.
        ::kill(-pid, SIGKILL);
    }
}

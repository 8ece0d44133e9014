#include "support/xserverprocess.h"

#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace XServerProcess {

pid_t start(std::vector<std::string> arguments, int waitMs, QString* display) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return -1;
    // Built before fork: the child only execs.
    std::vector<char*> argv;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return -1;
    }
    if (pid == 0) {
        // The write end must survive exec; dup2 clears close-on-exec.
        if (dup2(fds[1], 3) < 0)
            _exit(127);
        const int devnull = open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            dup2(devnull, 0);
            dup2(devnull, 1);
            dup2(devnull, 2);
        }
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    std::string digits;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, waitMs) > 0) {
        char c;
        if (read(fds[0], &c, 1) <= 0 || c == '\n')
            break;
        digits.push_back(c);
    }
    close(fds[0]);
    pid_t started = pid;
    if (digits.empty()) {
        stop(&started);
        return -1;
    }
    *display = QStringLiteral(":") + QString::fromStdString(digits);
    return pid;
}

void stop(pid_t* pid) {
    if (*pid > 0) {
        kill(*pid, SIGTERM);
        int status = 0;
        bool gone = false;
        for (int i = 0; i < 300 && !gone; ++i) {
            gone = waitpid(*pid, &status, WNOHANG) == *pid;
            if (!gone)
                usleep(10000);
        }
        if (!gone) {
            kill(*pid, SIGKILL);
            waitpid(*pid, &status, 0);
        }
    }
    *pid = -1;
}

} // namespace XServerProcess

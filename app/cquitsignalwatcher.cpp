#include "app/cquitsignalwatcher.h"

#include <array>
#include <cerrno>
#include <csignal>

#include <QCoreApplication>
#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};
constexpr std::array<int, 3> kSignals{SIGTERM, SIGINT, SIGHUP};

void onSignal(int number) {
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t n = write(g_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

CQuitSignalWatcher::CQuitSignalWatcher(QObject* parent)
    : QObject(parent) {
    if (g_pipe[0] < 0 && socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0)
        return;
    fcntl(g_pipe[1], F_SETFL, O_NONBLOCK);
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CQuitSignalWatcher::readSignal);
    connect(this, &CQuitSignalWatcher::quitRequested, qApp, &QCoreApplication::quit);

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : kSignals) {
        // A signal ignored by whoever started us (nohup ignores SIGHUP) stays ignored.
        struct sigaction inherited = {};
        if (sigaction(number, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN)
            continue;
        if (sigaction(number, &action, nullptr) == 0)
            m_caught.push_back(number);
    }
}

CQuitSignalWatcher::~CQuitSignalWatcher() {
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int number : m_caught)
        sigaction(number, &action, nullptr);
}

void CQuitSignalWatcher::readSignal() {
    unsigned char byte = 0;
    if (read(g_pipe[0], &byte, 1) == 1) {
        m_requested = true;
        emit quitRequested(byte);
    }
}

void CQuitSignalWatcher::requestQuit() {
    m_requested = true;
    emit quitRequested(0);
}

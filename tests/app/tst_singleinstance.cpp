#include <atomic>
#include <csignal>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "app/csingleinstance.h"

#include <grp.h>
#include <pwd.h>
#include <poll.h>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uid_t kStranger = 65534;

sockaddr_un unixAddress(const QString& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::memcpy(address.sun_path, native.constData(),
                std::min(sizeof(address.sun_path) - 1, std::size_t(native.size())));
    return address;
}

bool sendShow(const QString& name) {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(1000))
        return false;
    socket.write("show\n");
    return socket.waitForBytesWritten(1000);
}

int openDescriptors() {
    return int(QDir(QStringLiteral("/proc/self/fd"))
                   .entryList(QDir::NoDotAndDotDot | QDir::System)
                   .size());
}

// A server of another account at each path: it tells through report whether anyone sent it
// "show", and ends when hold closes.
pid_t strangerServer(const QStringList& paths, bool bindAsRoot, int* report, int* hold) {
    int toParent[2];
    int fromParent[2];
    if (::pipe(toParent) != 0 || ::pipe(fromParent) != 0)
        return -1;
    std::vector<QByteArray> folders;
    std::vector<sockaddr_un> addresses;
    for (const QString& path : paths) {
        folders.push_back(QFile::encodeName(QFileInfo(path).absolutePath()));
        addresses.push_back(unixAddress(path));
    }
    const pid_t child = ::fork();
    if (child != 0) {
        ::close(toParent[1]);
        ::close(fromParent[0]);
        *report = toParent[0];
        *hold = fromParent[1];
        char ready = 0;
        return ::read(*report, &ready, 1) == 1 ? child : -1;
    }
    ::close(toParent[0]);
    ::close(fromParent[1]);
    std::vector<int> fds;
    auto bindAll = [&] {
        for (std::size_t i = 0; i < addresses.size(); ++i) {
            ::mkdir(folders[i].constData(), 0700);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (::bind(fd, reinterpret_cast<sockaddr*>(&addresses[i]), sizeof(addresses[i])) == 0)
                fds.push_back(fd);
        }
    };
    if (bindAsRoot)
        bindAll();
    if (::setgroups(0, nullptr) != 0 || ::setgid(kStranger) != 0 || ::setuid(kStranger) != 0)
        ::_exit(2);
    if (!bindAsRoot)
        bindAll();
    // The credentials a client sees are taken here, as the other account.
    for (int fd : fds)
        ::listen(fd, 8);
    char byte = 'r';
    [[maybe_unused]] ssize_t n = ::write(toParent[1], &byte, 1);
    std::vector<pollfd> polled{{fromParent[0], POLLIN, 0}};
    for (int fd : fds)
        polled.push_back({fd, POLLIN, 0});
    while (::poll(polled.data(), polled.size(), 10000) > 0 && polled[0].revents == 0) {
        for (std::size_t i = 1; i < polled.size(); ++i) {
            if ((polled[i].revents & POLLIN) == 0)
                continue;
            const int client = ::accept(polled[i].fd, nullptr, nullptr);
            char text[16] = {};
            pollfd in{client, POLLIN, 0};
            if (::poll(&in, 1, 1000) > 0 && ::read(client, text, sizeof(text) - 1) > 0 &&
                std::strstr(text, "show") != nullptr) {
                byte = 's';
                n = ::write(toParent[1], &byte, 1);
            }
            ::close(client);
        }
    }
    ::_exit(0);
}

// What may hold the second-launch socket when --quit asks, played by a thread of this user for
// at most kLifeMs: a copy that answers, one that is stopped (the kernel takes the connection and
// the request, nobody reads them), or another program that hangs up, trickles a byte at a time
// or sends without end.
class QuitPeer {
public:
    enum Behaviour { Answers, Stopped, HangsUp, Trickles, Floods };
    static constexpr int kLifeMs = 20000;

    QuitPeer(const QString& path, Behaviour behaviour) {
        // A copy that ends is a process of its own, whose end --quit waits for; the socket is
        // its own too, since the peer a socket names is the process that listens on it.
        if (behaviour == Answers) {
            m_child = ::fork();
            if (m_child == 0) {
                if (listen(path))
                    serve(behaviour);
                ::_exit(0);
            }
            for (int wait = 0; wait < 200 && !QFileInfo::exists(path); ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return;
        }
        if (listen(path))
            m_thread = std::thread([this, behaviour] { serve(behaviour); });
    }
    ~QuitPeer() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_child > 0) {
            ::kill(m_child, SIGKILL);
            ::waitpid(m_child, nullptr, 0);
        }
        ::close(m_listening);
    }
    QuitPeer(const QuitPeer&) = delete;
    QuitPeer& operator=(const QuitPeer&) = delete;

    bool isServing() const { return (m_thread.joinable() || m_child > 0) && !m_lifeEnded; }

private:
    bool listen(const QString& path) {
        const sockaddr_un address = unixAddress(path);
        m_listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const auto* at = reinterpret_cast<const sockaddr*>(&address);
        return ::bind(m_listening, at, sizeof(address)) == 0 && ::listen(m_listening, 8) == 0;
    }
    void serve(Behaviour behaviour) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLifeMs);
        const auto alive = [&] {
            return !m_stop && std::chrono::steady_clock::now() < end;
        };
        int client = -1;
        while (behaviour != Stopped && client < 0 && alive()) {
            pollfd incoming{m_listening, POLLIN, 0};
            if (::poll(&incoming, 1, 10) > 0)
                client = ::accept4(m_listening, nullptr, nullptr, SOCK_CLOEXEC);
        }
        if (behaviour == Answers) {
            char request[16] = {};
            pollfd in{client, POLLIN, 0};
            if (::poll(&in, 1, 1000) > 0 && ::read(client, request, sizeof(request)) > 0)
                send(client, "quitting\n", 9);
        }
        const std::vector<char> flood(64 * 1024, 'x');
        while (client >= 0 && (behaviour == Trickles || behaviour == Floods) && alive()) {
            if (behaviour == Trickles) {
                send(client, "x", 1);
                std::this_thread::sleep_for(std::chrono::seconds(1));
            } else if (!send(client, flood.data(), flood.size())) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        while (behaviour == Stopped && alive())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        m_lifeEnded = !alive() && !m_stop;
        if (client >= 0)
            ::close(client);
    }
    static bool send(int fd, const char* bytes, std::size_t size) {
        return ::send(fd, bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT) > 0;
    }

    int m_listening = -1;
    pid_t m_child = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_lifeEnded{false};
    std::thread m_thread;
};

} // namespace

Q_DECLARE_METATYPE(CSingleInstance::QuitOutcome)

// The second-launch socket, tried by a careless environment and by another account.
class TestSingleInstance : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_runtime;

private slots:
    void initTestCase();
    void init();

    void strangerIsNeverAskedToShow_data();
    void strangerIsNeverAskedToShow();
    void strangerClientIsIgnored();
    void startingCopyHoldsTheLock();
    void idleConnectionsAreCappedAndTimedOut();
    void listensAgainAfterRunningOutOfDescriptors();
    void withoutPrivateFolderASecondLaunchEnds();
    void quitIsBoundedWhateverHoldsTheSocket_data();
    void quitIsBoundedWhateverHoldsTheSocket();
};

void TestSingleInstance::initTestCase() {
    QVERIFY(m_dir.isValid());
    m_runtime = m_dir.filePath(QStringLiteral("run"));
    QVERIFY(QDir().mkdir(m_runtime));
    QVERIFY(::chmod(QFile::encodeName(m_runtime).constData(), 0700) == 0);
}

void TestSingleInstance::init() {
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime));
    qunsetenv("TMPDIR");
    QFile::remove(CSingleInstance::serverName());
    QFile::remove(CSingleInstance::serverName() + QStringLiteral(".lock"));
}

void TestSingleInstance::strangerIsNeverAskedToShow_data() {
    QTest::addColumn<bool>("runtimeSet");
    // Set: the stranger's server sits in our own folder (made there by root, then served as the
    // other account). Unset: the stranger got to the shared temporary folder first.
    QTest::newRow("stranger's server in our folder") << true;
    QTest::newRow("stranger's folder, no runtime folder set") << false;
}

void TestSingleInstance::strangerIsNeverAskedToShow() {
    QFETCH(bool, runtimeSet);
    if (::geteuid() != 0)
        QSKIP("Acting as another account needs root");
    QStringList paths;
    if (runtimeSet) {
        paths << CSingleInstance::serverName();
    } else {
        // A shared temporary folder, as /tmp is.
        const QString shared = m_dir.filePath(QStringLiteral("shared"));
        QVERIFY(QDir().mkpath(shared));
        QVERIFY(::chmod(QFile::encodeName(shared).constData(), 01777) == 0);
        QVERIFY(::chmod(QFile::encodeName(m_dir.path()).constData(), 0711) == 0);
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", QFile::encodeName(shared));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("cache"))));
        paths << shared + QStringLiteral("/tavrio-%1").arg(::getuid())
              << shared + QStringLiteral("/runtime-root/tavrio.socket");
    }
    int report = -1;
    int hold = -1;
    const pid_t child = strangerServer(paths, runtimeSet, &report, &hold);
    QVERIFY(child > 0);

    CSingleInstance instance;
    QVERIFY(!instance.handOverToRunning(200));
    QVERIFY(instance.holdsStartLock());
    if (!runtimeSet)
        QVERIFY(!paths.contains(CSingleInstance::serverName()));
    QVERIFY(instance.listen());

    pollfd told{report, POLLIN, 0};
    char byte = 0;
    const bool shown = ::poll(&told, 1, 300) > 0 && ::read(report, &byte, 1) == 1 && byte == 's';
    ::close(hold);
    ::close(report);
    ::waitpid(child, nullptr, 0);
    qunsetenv("XDG_CACHE_HOME");
    QVERIFY(!shown);
}

void TestSingleInstance::strangerClientIsIgnored() {
    if (::geteuid() != 0)
        QSKIP("Acting as another account needs root");
    CSingleInstance instance;
    QVERIFY(!instance.handOverToRunning(200));
    QVERIFY(instance.listen());
    QSignalSpy shows(&instance, &CSingleInstance::showRequested);

    // Another account's process that could reach the socket file.
    const sockaddr_un address = unixAddress(CSingleInstance::serverName());
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // The peer credentials carry the effective user; the file system still sees root.
        if (::setegid(kStranger) != 0 || ::seteuid(kStranger) != 0)
            ::_exit(2);
        ::setfsuid(0);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
            ::_exit(3);
        [[maybe_unused]] ssize_t n = ::write(fd, "show\n", 5);
        ::usleep(300000);
        ::_exit(0);
    }
    QTest::qWait(500);
    int status = 0;
    ::waitpid(child, &status, 0);
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(shows.count(), 0);

    QVERIFY(sendShow(CSingleInstance::serverName()));
    QTRY_COMPARE(shows.count(), 1);
}

void TestSingleInstance::startingCopyHoldsTheLock() {
    QLockFile starting(CSingleInstance::serverName() + QStringLiteral(".lock"));
    QVERIFY(starting.tryLock(0));
    CSingleInstance instance;
    QVERIFY(instance.handOverToRunning(200));
    QVERIFY(!instance.holdsStartLock());
}

void TestSingleInstance::idleConnectionsAreCappedAndTimedOut() {
    CSingleInstance instance;
    QVERIFY(!instance.handOverToRunning(200));
    QVERIFY(instance.listen());
    QSignalSpy shows(&instance, &CSingleInstance::showRequested);

    std::vector<std::unique_ptr<QLocalSocket>> idle;
    for (int i = 0; i < 3 * CSingleInstance::kMaxConnections; ++i) {
        idle.push_back(std::make_unique<QLocalSocket>());
        idle.back()->connectToServer(CSingleInstance::serverName());
        QVERIFY(idle.back()->waitForConnected(1000));
    }
    QTest::qWait(200);
    QVERIFY(instance.findChildren<QLocalSocket*>().size() <= CSingleInstance::kMaxConnections);
    // The idle ones are closed in time and the next launch gets through.
    QTRY_COMPARE_WITH_TIMEOUT(instance.findChildren<QLocalSocket*>().size(), 0,
                              3 * CSingleInstance::kIdleTimeoutMs);
    QVERIFY(sendShow(CSingleInstance::serverName()));
    QTRY_COMPARE(shows.count(), 1);
}

void TestSingleInstance::listensAgainAfterRunningOutOfDescriptors() {
    CSingleInstance instance;
    QVERIFY(!instance.handOverToRunning(200));
    QVERIFY(instance.listen());
    QSignalSpy shows(&instance, &CSingleInstance::showRequested);

    std::vector<std::unique_ptr<QLocalSocket>> clients;
    clients.push_back(std::make_unique<QLocalSocket>());
    clients.back()->connectToServer(CSingleInstance::serverName());
    QVERIFY(clients.back()->waitForConnected(1000));
    QTRY_COMPARE(instance.findChildren<QLocalSocket*>().size(), 1);

    // Connections wait while the process has no descriptor left, so that accepting them fails.
    for (int i = 0; i < 3; ++i) {
        clients.push_back(std::make_unique<QLocalSocket>());
        clients.back()->connectToServer(CSingleInstance::serverName());
        QVERIFY(clients.back()->waitForConnected(1000));
    }
    rlimit saved{};
    QVERIFY(::getrlimit(RLIMIT_NOFILE, &saved) == 0);
    rlimit low = saved;
    low.rlim_cur = rlim_t(openDescriptors() + 8);
    QVERIFY(::setrlimit(RLIMIT_NOFILE, &low) == 0);
    std::vector<int> taken;
    for (int fd = ::dup(0); fd >= 0; fd = ::dup(0))
        taken.push_back(fd);
    QTest::qWait(100);
    for (int fd : taken)
        ::close(fd);
    QVERIFY(::setrlimit(RLIMIT_NOFILE, &saved) == 0);
    clients.clear();

    QTRY_VERIFY_WITH_TIMEOUT(sendShow(CSingleInstance::serverName()) && shows.count() > 0,
                             3 * CSingleInstance::kIdleTimeoutMs);
}

void TestSingleInstance::withoutPrivateFolderASecondLaunchEnds() {
    // No XDG_RUNTIME_DIR, another account's folder where the temporary candidate goes, and a
    // cache folder that cannot be made (as after a program run with sudo).
    const QString tmp = m_dir.filePath(QStringLiteral("careless"));
    QVERIFY(QDir().mkpath(tmp));
    QFile blocker(m_dir.filePath(QStringLiteral("blocker")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(tmp));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(blocker.fileName() + QStringLiteral("/cache")));
    for (const QString& entry : QDir(tmp).entryList(QDir::NoDotAndDotDot | QDir::AllEntries))
        QDir(tmp + '/' + entry).removeRecursively();
    const QByteArray savedDisplay = qgetenv("DISPLAY");
    // A display of this test alone, so that no other run on the machine shares the name.
    qputenv("DISPLAY", ":tavrio-test-" + QByteArray::number(qlonglong(::getpid())));
    const passwd* user = ::getpwuid(::geteuid());
    QVERIFY(user != nullptr);
    const QString taken = tmp + QStringLiteral("/runtime-") + QString::fromLocal8Bit(user->pw_name);
    QVERIFY(QDir().mkpath(taken));
    QVERIFY(::chmod(QFile::encodeName(taken).constData(), 0755) == 0);
    QCOMPARE(CSingleInstance::serverName(), QString());

    {
        auto first = std::make_unique<CSingleInstance>();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("second launch cannot reach"));
        QVERIFY(!first->handOverToRunning(200));

        CSingleInstance second;
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("No private runtime folder.*already runs.*ends"));
        QVERIFY(second.handOverToRunning(200));

        // Once the first copy is gone, a launch starts again.
        first.reset();
        CSingleInstance third;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("second launch cannot reach"));
        QVERIFY(!third.handOverToRunning(200));
    }
    savedDisplay.isNull() ? qunsetenv("DISPLAY") : qputenv("DISPLAY", savedDisplay);
    qunsetenv("XDG_CACHE_HOME");
}

void TestSingleInstance::quitIsBoundedWhateverHoldsTheSocket_data() {
    using Outcome = CSingleInstance::QuitOutcome;
    QTest::addColumn<int>("behaviour");
    QTest::addColumn<Outcome>("outcome");
    QTest::newRow("a copy that answers and ends") << int(QuitPeer::Answers) << Outcome::Ended;
    QTest::newRow("a stopped copy") << int(QuitPeer::Stopped) << Outcome::NoAnswer;
    QTest::newRow("hangs up") << int(QuitPeer::HangsUp) << Outcome::Refused;
    QTest::newRow("trickles a byte a second, no line")
        << int(QuitPeer::Trickles) << Outcome::NoAnswer;
    QTest::newRow("sends without end") << int(QuitPeer::Floods) << Outcome::Refused;
}

// --quit returns within its bound and says what it met, whatever holds the socket and however
// long that goes on.
void TestSingleInstance::quitIsBoundedWhateverHoldsTheSocket() {
    QFETCH(int, behaviour);
    QFETCH(CSingleInstance::QuitOutcome, outcome);
    QuitPeer peer(CSingleInstance::serverName(), QuitPeer::Behaviour(behaviour));
    QVERIFY(peer.isServing());
    QCOMPARE(CSingleInstance::askRunningToQuit(1000, 0), outcome);
    QVERIFY2(peer.isServing() || behaviour == QuitPeer::Answers,
             "--quit waited as long as the peer went on");
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"

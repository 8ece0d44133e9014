#include "app/csingleinstance.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "app/ccommandline.h"
#include "app/cprocessexit.h"
#include "platform/ipc/cruntimedir.h"

namespace {

constexpr int kConnectTimeoutMs = 300;
const QByteArray kShow = QByteArrayLiteral("show\n");
const QByteArray kQuit = QByteArrayLiteral("quit\n");
const QByteArray kQuitting = QByteArrayLiteral("quitting\n");

// Who is at the other end of a connected local socket; pid 0 and uid -1 when unknown.
ucred peerOf(qintptr fd) {
    ucred peer{0, uid_t(-1), gid_t(-1)};
    socklen_t length = sizeof(peer);
    if (fd < 0 || ::getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 ||
        length != sizeof(peer))
        return ucred{0, uid_t(-1), gid_t(-1)};
    return peer;
}

// True when the other end of a connected local socket runs as this user.
bool peerIsThisUser(qintptr fd) {
    return peerOf(fd).uid == ::geteuid();
}

// Connects to the running copy of this user; false when none answers.
bool connectToRunning(QLocalSocket& socket, const QString& name) {
    socket.connectToServer(name);
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return false;
    if (!peerIsThisUser(socket.socketDescriptor())) {
        qWarning("%s", qPrintable(CCommandLine::terminalText(
                                      QT_TRANSLATE_NOOP("CCommandLine",
                                                        "单实例套接字 %1 属于另一个用户；不使用"))
                                      .arg(name)));
        socket.abort();
        return false;
    }
    return true;
}

// Reads the running copy's answer to --quit for a bounded time and size, so that whatever holds
// the socket can neither keep the caller waiting by trickling bytes nor make it take in a reply
// without end. Ended stands for the answer that the copy is ending.
CSingleInstance::QuitOutcome readQuitAnswer(QLocalSocket& socket) {
    using Outcome = CSingleInstance::QuitOutcome;
    QElapsedTimer clock;
    clock.start();
    QByteArray received;
    while (!received.contains('\n') && received.size() < kQuitting.size()) {
        if (socket.bytesAvailable() == 0) {
            const qint64 left = CSingleInstance::kAnswerTimeoutMs - clock.elapsed();
            if (left <= 0)
                return Outcome::NoAnswer;
            if (!socket.waitForReadyRead(int(left)))
                return socket.state() == QLocalSocket::ConnectedState ? Outcome::NoAnswer
                                                                      : Outcome::Refused;
        }
        // Never more than the answer's own length.
        received += socket.read(kQuitting.size() - received.size());
    }
    return received == kQuitting ? Outcome::Ended : Outcome::Refused;
}

bool askRunningToShow(const QString& name) {
    QLocalSocket socket;
    if (!connectToRunning(socket, name))
        return false;
    socket.write(kShow);
    socket.waitForBytesWritten(kConnectTimeoutMs);
    socket.disconnectFromServer();
    return true;
}

} // namespace

CSingleInstance::CSingleInstance(QObject* parent)
    : QObject(parent) {}

CSingleInstance::~CSingleInstance() {
    if (m_startName >= 0)
        ::close(m_startName);
}

bool CSingleInstance::holdStartName() {
    // An abstract socket name needs no folder and is freed with its holder, even after a
    // crash. It is taken per user and display, the way a runtime folder belongs to one user.
    const QByteArray name =
        "tavrio-" + QByteArray::number(qulonglong(::geteuid())) + '-' + qgetenv("DISPLAY");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t length = std::min(sizeof(address.sun_path) - 1, std::size_t(name.size()));
    std::memcpy(address.sun_path + 1, name.constData(), length);
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address),
               socklen_t(offsetof(sockaddr_un, sun_path) + 1 + length)) != 0) {
        ::close(fd);
        return false;
    }
    m_startName = fd;
    return true;
}

QString CSingleInstance::serverName() {
    const QString runtime = CRuntimeDir::path();
    return runtime.isEmpty() ? QString() : QDir(runtime).filePath(QStringLiteral("tavrio.socket"));
}

bool CSingleInstance::handOverToRunning(int lockWaitMs) {
    const QString name = serverName();
    if (name.isEmpty()) {
        // A socket file outside a private folder could be another account's; a later launch
        // cannot reach this copy then, but it must still not start a further one.
        if (holdStartName()) {
            qWarning("%s",
                     qPrintable(CCommandLine::terminalText(QT_TRANSLATE_NOOP(
                         "CCommandLine", "没有私有的运行时文件夹：再次启动时无法找到这个副本"))));
            return false;
        }
        qWarning("%s", qPrintable(CCommandLine::terminalText(QT_TRANSLATE_NOOP(
                           "CCommandLine",
                           "没有私有的运行时文件夹，而这里已有一个副本在运行：这次启动无法找到它，"
                           "就此结束。XDG_RUNTIME_DIR 应指向只有本用户能打开的本用户文件夹"
                           "（权限 0700）。"))));
        return true;
    }
    // Connect before listening: listen() would replace a live server's socket.
    if (askRunningToShow(name))
        return true;

    m_lock = std::make_unique<QLockFile>(name + QStringLiteral(".lock"));
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(lockWaitMs)) {
        // A copy that is starting holds the lock; it serves the user, this one is not needed.
        m_lock.reset();
        if (!askRunningToShow(name))
            qWarning("%s", qPrintable(CCommandLine::terminalText(QT_TRANSLATE_NOOP(
                               "CCommandLine", "另一个副本正在启动；这个副本结束"))));
        return true;
    }
    // Another start may have got going meanwhile, before the lock or while we waited for it.
    return askRunningToShow(name);
}

bool CSingleInstance::holdsStartLock() const {
    return m_lock && m_lock->isLocked();
}

CSingleInstance::QuitOutcome CSingleInstance::askRunningToQuit(int waitMs, int lockWaitMs) {
    const QString name = serverName();
    if (name.isEmpty())
        return QuitOutcome::NoneRunning;
    QLocalSocket socket;
    if (!connectToRunning(socket, name)) {
        // A copy that is starting holds the start-up lock until it listens.
        QLockFile lock(name + QStringLiteral(".lock"));
        lock.setStaleLockTime(0);
        if (lock.tryLock(lockWaitMs))
            lock.unlock();
        if (!connectToRunning(socket, name))
            return QuitOutcome::NoneRunning;
    }
    // The running copy answers that it is ending and keeps the connection until it has torn
    // down; a connection closed without the answer was refused (too many at once). The process
    // itself is gone a little later.
    CProcessExit running(peerOf(socket.socketDescriptor()).pid);
    QElapsedTimer waited;
    waited.start();
    socket.write(kQuit);
    const QuitOutcome answer = readQuitAnswer(socket);
    if (answer != QuitOutcome::Ended)
        return answer;
    if ((socket.state() == QLocalSocket::UnconnectedState || socket.waitForDisconnected(waitMs)) &&
        running.waitUntilGone(std::max(0, waitMs - int(waited.elapsed()))))
        return QuitOutcome::Ended;
    return QuitOutcome::StillRunning;
}

bool CSingleInstance::listen() {
    const QString name = serverName();
    if (name.isEmpty())
        return false;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->setMaxPendingConnections(kMaxConnections);
    // A socket left by a crashed copy must not block this start; no live copy answered above.
    if (holdsStartLock())
        QLocalServer::removeServer(name);
    const bool ok = m_server->listen(name);
    connect(m_server, &QLocalServer::newConnection, this, &CSingleInstance::acceptConnection);
    if (m_lock)
        m_lock->unlock();
    return ok;
}

void CSingleInstance::listenAgainIfClosed() {
    // After a failed accept Qt closes the socket and removes its file, yet still reports that
    // it listens; the missing file is what shows it.
    if (m_server == nullptr || !m_server->isListening())
        return;
    const QString name = serverName();
    if (QFileInfo::exists(name))
        return;
    m_server->close();
    if (!m_server->listen(name))
        qWarning("%s", qPrintable(CCommandLine::terminalText(
                           QT_TRANSLATE_NOOP("CCommandLine", "单实例套接字无法重新监听"))));
}

void CSingleInstance::acceptConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        if (m_connections >= kMaxConnections || !peerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        serve(socket);
    }
}

void CSingleInstance::serve(QLocalSocket* socket) {
    ++m_connections;
    connect(socket, &QObject::destroyed, this, [this] {
        --m_connections;
        listenAgainIfClosed();
    });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    auto* idle = new QTimer(socket);
    idle->setSingleShot(true);
    connect(idle, &QTimer::timeout, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    idle->start(kIdleTimeoutMs);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, idle] {
        while (socket->canReadLine()) {
            const QByteArray request = socket->readLine();
            if (request == kShow) {
                emit showRequested();
            } else if (request == kQuit) {
                idle->stop();
                socket->write(kQuitting);
                socket->flush();
                emit quitRequested();
            }
        }
        if (socket->bytesAvailable() > 64) {
            socket->abort();
            socket->deleteLater();
        }
    });
}

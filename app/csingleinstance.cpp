#include "app/csingleinstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

#include <unistd.h>

namespace {

constexpr int kConnectTimeoutMs = 300;
const QByteArray kShow = QByteArrayLiteral("show\n");

bool askRunningToShow(const QString& name) {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return false;
    socket.write(kShow);
    socket.waitForBytesWritten(kConnectTimeoutMs);
    socket.disconnectFromServer();
    return true;
}

} // namespace

CSingleInstance::CSingleInstance(QObject* parent)
    : QObject(parent) {}

CSingleInstance::~CSingleInstance() = default;

QString CSingleInstance::serverName() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return QDir(runtime).filePath(QStringLiteral("tavrio.socket"));
    return QStringLiteral("tavrio-%1").arg(getuid());
}

bool CSingleInstance::handOverToRunning() {
    const QString name = serverName();
    // Connect before listening: listen() would replace a live server's socket.
    if (askRunningToShow(name))
        return true;

    const QString lockDir = name.contains('/')
                                ? QFileInfo(name).absolutePath()
                                : QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    m_lock = std::make_unique<QLockFile>(
        QDir(lockDir).filePath(QFileInfo(name).fileName() + QStringLiteral(".lock")));
    m_lock->setStaleLockTime(0);
    // Another start may have got going meanwhile, before the lock or while we waited for it.
    m_lock->tryLock(5000);
    return askRunningToShow(name);
}

bool CSingleInstance::listen() {
    const QString name = serverName();
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left by a crashed copy must not block this start; no live copy answered above.
    QLocalServer::removeServer(name);
    const bool ok = m_server->listen(name);
    if (ok)
        connect(m_server, &QLocalServer::newConnection, this, &CSingleInstance::acceptConnection);
    if (m_lock)
        m_lock->unlock();
    return ok;
}

void CSingleInstance::acceptConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Only a "show" line from a peer of our own user (the socket is user-only) counts.
            while (socket->canReadLine()) {
                if (socket->readLine() == kShow)
                    emit showRequested();
            }
            if (socket->bytesAvailable() > 64)
                socket->abort();
        });
    }
}

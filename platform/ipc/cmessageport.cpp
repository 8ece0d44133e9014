#include "platform/ipc/cmessageport.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

#include <QFile>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/ipc/cruntimedir.h"

namespace {

bool socketAddress(const QByteArray& name, sockaddr_un* address, socklen_t* length) {
    std::memset(address, 0, sizeof(*address));
    address->sun_family = AF_UNIX;
    const QByteArray path = CMessagePort::PathOf(name);
    if (path.isEmpty())
        return false;
    std::memcpy(address->sun_path, path.constData(), std::size_t(path.size()));
    *length = socklen_t(offsetof(sockaddr_un, sun_path) + std::size_t(path.size()) + 1);
    return true;
}

// A port without a private runtime folder: a socket pair whose sending end this process hands
// out by name. Nobody outside the process can reach it, so nobody can take its name first.
// The listener makes its port on its own thread and the handler asks for a sending end after
// the stop handle has crossed, so the list is guarded although the two never race in practice.
struct UnnamedPort {
    QByteArray name;
    int local = -1;
    ino_t localInode = 0;
    int peer = -1;
};

std::mutex unnamedPortsMutex;
std::vector<UnnamedPort> unnamedPorts;

ino_t inodeOf(int fd) {
    struct stat info = {};
    return ::fstat(fd, &info) == 0 ? info.st_ino : 0;
}

// Whether the receiving end of the port is still the socket that was made: a descriptor closed
// behind the port's back may since name something else.
bool isAlive(const UnnamedPort& port) {
    return inodeOf(port.local) == port.localInode;
}

// The names of ports in the private runtime folder when there is one, else of unnamed pairs.
bool usesUnnamedPair(const QByteArray& name) {
    return !name.isEmpty() && !name.contains('/') && CRuntimeDir::path().isEmpty();
}

std::vector<UnnamedPort>::iterator findUnnamed(const QByteArray& name) {
    return std::find_if(unnamedPorts.begin(), unnamedPorts.end(),
                        [&](const UnnamedPort& port) { return port.name == name; });
}

int createUnnamedLocal(const QByteArray& name) {
    const std::lock_guard<std::mutex> lock(unnamedPortsMutex);
    auto found = findUnnamed(name);
    if (found != unnamedPorts.end()) {
        if (isAlive(*found))
            return -1;
        ::close(found->peer);
        unnamedPorts.erase(found);
    }
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, ends) != 0)
        return -1;
    const int on = 1;
    if (::fcntl(ends[0], F_SETFL, O_NONBLOCK) != 0 ||
        ::setsockopt(ends[0], SOL_SOCKET, SO_PASSCRED, &on, sizeof(on)) != 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return -1;
    }
    unnamedPorts.push_back({name, ends[0], inodeOf(ends[0]), ends[1]});
    return ends[0];
}

// A sending end of the unnamed port called name; -1 when there is none. Found says whether
// name is an unnamed port at all.
int createUnnamedRemote(const QByteArray& name, bool* found) {
    const std::lock_guard<std::mutex> lock(unnamedPortsMutex);
    const auto port = findUnnamed(name);
    *found = port != unnamedPorts.end();
    if (!*found || !isAlive(*port))
        return -1;
    return ::fcntl(port->peer, F_DUPFD_CLOEXEC, 0);
}

// Forgets the unnamed port whose receiving end fd is, if any.
void freeUnnamedLocal(int fd) {
    const std::lock_guard<std::mutex> lock(unnamedPortsMutex);
    const auto port = std::find_if(unnamedPorts.begin(), unnamedPorts.end(),
                                   [&](const UnnamedPort& p) { return p.local == fd; });
    if (port == unnamedPorts.end() || !isAlive(*port))
        return;
    ::close(port->peer);
    unnamedPorts.erase(port);
}

} // namespace

QByteArray CMessagePort::PathOf(const QByteArray& name) {
    if (name.isEmpty())
        return QByteArray();
    QByteArray path = name;
    if (!name.contains('/')) {
        const QString folder = CRuntimeDir::path();
        if (folder.isEmpty())
            return QByteArray();
        path = QFile::encodeName(folder) + '/' + name;
    }
    if (std::size_t(path.size()) + 1 > sizeof(sockaddr_un::sun_path) || path.contains('\0'))
        return QByteArray();
    return path;
}

CMessagePort& CMessagePort::operator=(CMessagePort&& other) noexcept {
    if (this != &other)
        Set(other.Release());
    return *this;
}

CMessagePort& CMessagePort::operator=(std::nullptr_t) noexcept {
    Set(-1);
    return *this;
}

void CMessagePort::Set(int fd) noexcept {
    if (fd == m_fd)
        return;
    Free();
    m_fd = fd;
}

int CMessagePort::Release() noexcept {
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

void CMessagePort::Free() noexcept {
    if (m_fd < 0)
        return;
    freeUnnamedLocal(m_fd);
    // A bound end names its file; while it is open nobody else can bind that name, so the file
    // is still ours.
    sockaddr_un address{};
    socklen_t length = sizeof(address);
    if (::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
        length > offsetof(sockaddr_un, sun_path) + 1 && address.sun_path[0] != 0) {
        address.sun_path[sizeof(address.sun_path) - 1] = 0;
        ::unlink(address.sun_path);
    }
    ::close(m_fd);
    m_fd = -1;
}

int CMessagePort::CreateLocal(const QByteArray& name) {
    if (usesUnnamedPair(name))
        return createUnnamedLocal(name);
    sockaddr_un address;
    socklen_t length = 0;
    if (!socketAddress(name, &address, &length))
        return -1;
    CMessagePort port;
    port.Set(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    const int on = 1;
    if (!port || ::setsockopt(port.Get(), SOL_SOCKET, SO_PASSCRED, &on, sizeof(on)) != 0 ||
        ::bind(port.Get(), reinterpret_cast<const sockaddr*>(&address), length) != 0)
        return -1;
    return port.Release();
}

int CMessagePort::CreateRemote(const QByteArray& name) {
    bool unnamed = false;
    const int fd = createUnnamedRemote(name, &unnamed);
    if (unnamed)
        return fd;
    sockaddr_un address;
    socklen_t length = 0;
    if (!socketAddress(name, &address, &length))
        return -1;
    CMessagePort port;
    port.Set(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!port || ::connect(port.Get(), reinterpret_cast<const sockaddr*>(&address), length) != 0)
        return -1;
    return port.Release();
}

bool CMessagePort::RemoveStale(const QByteArray& name) {
    sockaddr_un address;
    socklen_t length = 0;
    if (!socketAddress(name, &address, &length))
        return false;
    struct stat info = {};
    if (::lstat(address.sun_path, &info) != 0 || !S_ISSOCK(info.st_mode) ||
        info.st_uid != ::geteuid())
        return false;
    CMessagePort probe;
    probe.Set(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!probe ||
        ::connect(probe.Get(), reinterpret_cast<const sockaddr*>(&address), length) == 0 ||
        errno != ECONNREFUSED)
        return false;
    return ::unlink(address.sun_path) == 0;
}

int CMessagePort::SendRequest(int msgid, double sendTimeout) const {
    if (m_fd < 0)
        return EBADF;
    int flags = MSG_NOSIGNAL;
    if (sendTimeout > 0) {
        double whole = 0;
        const double fraction = std::modf(sendTimeout, &whole);
        const timeval timeout{time_t(whole), suseconds_t(fraction * 1e6)};
        ::setsockopt(m_fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
    } else {
        flags |= MSG_DONTWAIT;
    }
    const std::int32_t id = msgid;
    while (true) {
        if (::send(m_fd, &id, sizeof(id), flags) == ssize_t(sizeof(id)))
            return 0;
        if (errno != EINTR)
            return errno;
    }
}

bool CMessagePort::ReceiveRequest(int* msgid) const {
    std::int32_t id = 0;
    // One byte more than a request, so that a longer datagram shows as truncated.
    char payload[sizeof(id) + 1];
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
    iovec io{payload, sizeof(payload)};
    msghdr message{};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof(control);
    ssize_t n = -1;
    do {
        n = ::recvmsg(m_fd, &message, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
    } while (n < 0 && errno == EINTR);
    if (n < 0)
        return false;

    bool sameUser = false;
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_CREDENTIALS &&
            c->cmsg_len >= CMSG_LEN(sizeof(ucred))) {
            ucred credentials;
            std::memcpy(&credentials, CMSG_DATA(c), sizeof(credentials));
            sameUser = credentials.uid == ::geteuid();
        } else if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS) {
            // Descriptors sent along would otherwise leak into this process.
            const std::size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
            for (std::size_t i = 0; i < count; ++i) {
                int fd = -1;
                std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof(fd));
                ::close(fd);
            }
        }
    }
    const bool wellFormed =
        n == ssize_t(sizeof(id)) && (message.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) == 0;
    if (sameUser && wellFormed) {
        std::memcpy(&id, payload, sizeof(id));
        *msgid = id;
    } else {
        *msgid = -1;
    }
    return true;
}

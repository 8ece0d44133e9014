#pragma once

#include <cstddef>

#include <QByteArray>

// Owns one end of the stop port: a Unix datagram socket file in the user's private runtime
// folder, so no other account can create the name first. Where no private folder can be had,
// the port is an unnamed socket pair that only this process can reach. Holds a socket
// descriptor or nothing; freeing the receiving end removes its file, or forgets the pair.
class CMessagePort {
public:
    CMessagePort() = default;
    ~CMessagePort() { Free(); }
    CMessagePort(CMessagePort&& other) noexcept
        : m_fd(other.Release()) {}
    CMessagePort& operator=(CMessagePort&& other) noexcept;
    CMessagePort& operator=(std::nullptr_t) noexcept;
    CMessagePort(const CMessagePort&) = delete;
    CMessagePort& operator=(const CMessagePort&) = delete;

    // Frees the held socket, if any, and takes over fd (-1 for none).
    void Set(int fd) noexcept;
    int Get() const noexcept { return m_fd; }
    // Gives the socket up to the caller.
    int Release() noexcept;
    explicit operator bool() const noexcept { return m_fd >= 0; }

    // The socket file of name: name itself when it holds a '/', else name in the private
    // runtime folder. Empty when there is no private folder or the path is too long.
    static QByteArray PathOf(const QByteArray& name);

    // A socket bound to name that receives the senders' credentials; -1 when the name is taken
    // or the socket cannot be made. Without a private runtime folder, a name without a '/' is
    // that of an unnamed pair, which only CreateRemote in this process can reach.
    static int CreateLocal(const QByteArray& name);
    // A socket connected to the local end called name; -1 when there is none.
    static int CreateRemote(const QByteArray& name);
    // Removes the file of name when it is a socket of this user that nobody serves any more, as a
    // crash leaves it. Only for the one who holds the single-instance lock: a copy that is
    // just starting has its file bound before it serves it. True when a file was removed.
    static bool RemoveStale(const QByteArray& name);

    // Sends message msgid, waiting at most sendTimeout seconds for room in the receiver's
    // queue; with 0 or less it does not wait. 0 on success, otherwise the errno.
    int SendRequest(int msgid, double sendTimeout) const;
    // Reads one pending datagram without blocking. False when none is pending; otherwise
    // msgid is the message id, or -1 when the datagram is malformed or comes from another user.
    bool ReceiveRequest(int* msgid) const;

private:
    void Free() noexcept;

    int m_fd = -1;
};

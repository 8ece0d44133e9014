#include "platform/evdev/cevdevnode.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kEventsPerRead = 64;

} // namespace

CEvdevNode::CEvdevNode(std::string syspath, const std::string& devnode, Changes* changes)
    : m_syspath(std::move(syspath)) {
    m_fd = ::open(devnode.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (m_fd < 0) {
        m_error = errno;
        return;
    }
    // A plain file or a FIFO put at the node's path is none of the receiver's nodes.
    struct stat info;
    if (::fstat(m_fd, &info) != 0 || !S_ISCHR(info.st_mode)) {
        ::close(m_fd);
        m_fd = -1;
        m_error = ENODEV;
        return;
    }
    resync(changes);
}

CEvdevNode::~CEvdevNode() {
    if (m_fd >= 0)
        ::close(m_fd);
}

bool CEvdevNode::resync(Changes* changes) {
    unsigned char bits[(KEY_CNT + 7) / 8] = {};
    if (::ioctl(m_fd, EVIOCGKEY(sizeof(bits)), bits) < 0)
        return false;
    m_keys.resync(CEvdevKeyState::fromBits(bits, sizeof(bits)), changes);
    return true;
}

CEvdevNode::Read CEvdevNode::read(Changes* changes, Clock::time_point now) {
    if (now - m_secondStart >= std::chrono::seconds(1)) {
        m_secondStart = now;
        m_eventsThisSecond = 0;
    }
    unsigned char buffer[sizeof(input_event) * kEventsPerRead];
    for (std::size_t turn = 0; turn < kEventsPerTurn; turn += kEventsPerRead) {
        std::memcpy(buffer, m_partial, m_partialBytes);
        const ssize_t n = ::read(m_fd, buffer + m_partialBytes, sizeof(buffer) - m_partialBytes);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            return Read::Drained;
        // ENODEV once the device is gone; an end of file from a stream standing in for it.
        if (n <= 0)
            return Read::Gone;
        const std::size_t bytes = m_partialBytes + std::size_t(n);
        const std::size_t whole = bytes / sizeof(input_event) * sizeof(input_event);
        for (std::size_t offset = 0; offset < whole; offset += sizeof(input_event)) {
            input_event event;
            std::memcpy(&event, buffer + offset, sizeof(event));
            if (m_keys.feed(event, changes))
                resync(changes);
        }
        m_partialBytes = bytes - whole;
        std::memcpy(m_partial, buffer + whole, m_partialBytes);
        m_eventsThisSecond += whole / sizeof(input_event);
        if (m_eventsThisSecond > kMaxEventsPerSecond)
            return Read::Floods;
    }
    return Read::More;
}

void CEvdevNode::close(Changes* changes) {
    m_keys.releaseAll(changes);
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

#include "platform/evdev/cevdevnode.h"

#include <algorithm>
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
    stopHandOn();
    if (m_fd >= 0)
        ::close(m_fd);
}

bool CEvdevNode::resync(Changes* changes) {
    unsigned char bits[(KEY_CNT + 7) / 8] = {};
    if (::ioctl(m_fd, EVIOCGKEY(sizeof(bits)), bits) < 0)
        return false;
    const CEvdevKeyState::Keys held = CEvdevKeyState::fromBits(bits, sizeof(bits));
    m_keys.resync(held, changes);
    if (m_grabbed)
        m_filter.resync(held, &m_out);
    return true;
}

bool CEvdevNode::startHandOn(Clock::time_point now) {
    if (m_handOn)
        return true;
    m_handOn = CEvdevHandOn::create(m_fd);
    if (!m_handOn)
        return false;
    m_grabDue = now + kHandOnSettle;
    return true;
}

void CEvdevNode::stopHandOn() {
    if (m_grabbed) {
        m_filter.releaseAll(&m_out);
        handOn();
        ::ioctl(m_fd, EVIOCGRAB, 0);
        m_grabbed = false;
    }
    m_out.clear();
    m_filter = CChordFilter();
    m_handOn.reset();
    m_grabDue = Clock::time_point::max();
    m_grabRefused = false;
}

void CEvdevNode::tryGrab(Clock::time_point now) {
    if (::ioctl(m_fd, EVIOCGRAB, 1) != 0) {
        // Another program has the node to itself; asked again a while later.
        m_grabRefused = errno == EBUSY;
        m_grabDue = now + std::chrono::seconds(1);
        return;
    }
    m_grabRefused = false;
    // A key that went down since the last read reached the desktop: its release must too.
    unsigned char bits[(KEY_CNT + 7) / 8] = {};
    if (::ioctl(m_fd, EVIOCGKEY(sizeof(bits)), bits) >= 0 &&
        CEvdevKeyState::fromBits(bits, sizeof(bits)).any()) {
        ::ioctl(m_fd, EVIOCGRAB, 0);
        return;
    }
    m_grabbed = true;
    m_filter = CChordFilter();
}

bool CEvdevNode::handOn() {
    if (m_out.empty())
        return true;
    const bool sent = !m_handOn || m_handOn->send(m_out);
    m_out.clear();
    return sent;
}

bool CEvdevNode::flushHeldBack() {
    m_filter.flush(&m_out);
    return handOn();
}

bool CEvdevNode::tick(Clock::time_point now) {
    if (now >= m_filter.deadline())
        m_filter.flush(&m_out);
    const bool sent = handOn();
    if (m_handOn && !m_grabbed && now >= m_grabDue && m_drained && m_keys.held().none())
        tryGrab(now);
    return sent;
}

CEvdevNode::Clock::time_point CEvdevNode::deadline() const {
    // A grab waits for a quiet node: until then the node's own events wake the listener.
    const bool grabWaits = m_handOn && !m_grabbed && m_drained && m_keys.held().none();
    return std::min(m_filter.deadline(), grabWaits ? m_grabDue : Clock::time_point::max());
}

CEvdevNode::Read CEvdevNode::read(Changes* changes, Clock::time_point now) {
    m_drained = false;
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
        if (n < 0 && errno == EAGAIN) {
            m_drained = true;
            return Read::Drained;
        }
        // ENODEV once the device is gone; an end of file from a stream standing in for it.
        if (n <= 0)
            return Read::Gone;
        const std::size_t bytes = m_partialBytes + std::size_t(n);
        const std::size_t whole = bytes / sizeof(input_event) * sizeof(input_event);
        for (std::size_t offset = 0; offset < whole; offset += sizeof(input_event)) {
            input_event event;
            std::memcpy(&event, buffer + offset, sizeof(event));
            if (m_grabbed)
                m_filter.feed(event, now, &m_out);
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
    stopHandOn();
    m_keys.releaseAll(changes);
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include <linux/input.h>

#include "platform/evdev/cevdevkeystate.h"

// One event node of the pen's receiver, open read-only and without blocking. It is never grabbed
// (no EVIOCGRAB), so the desktop goes on getting every event whatever this program does.
class CEvdevNode {
public:
    using Changes = std::vector<CEvdevKeyState::Change>;
    using Clock = std::chrono::steady_clock;

    // Events read from one node at one turn of the listener, at most: the other nodes and the
    // stop request are served between.
    static constexpr std::size_t kEventsPerTurn = 256;
    // More events in a second than any receiver sends (a mouse reporting at 1 kHz gives a few
    // thousand): what gives them is no receiver but something endless standing in for one.
    static constexpr std::size_t kMaxEventsPerSecond = 20000;

    enum class Read {
        Drained, // nothing more is pending
        More,    // the turn's share was read; more may be pending
        Gone,    // the node has gone (the receiver was pulled out); it is to be closed
        Floods,  // it gave more than kMaxEventsPerSecond; it is to be closed
    };

    // Opens devnode, which must be a character device; when that fails, fd() is -1 and error()
    // tells why. The keys already held are appended to changes as presses.
    CEvdevNode(std::string syspath, const std::string& devnode, Changes* changes);
    ~CEvdevNode();
    CEvdevNode(const CEvdevNode&) = delete;
    CEvdevNode& operator=(const CEvdevNode&) = delete;

    int fd() const { return m_fd; }
    int error() const { return m_error; }
    const std::string& syspath() const { return m_syspath; }

    // Reads what is pending, up to kEventsPerTurn events, and appends the key changes; now is the
    // time of the turn.
    Read read(Changes* changes, Clock::time_point now);
    // Closes the node; the keys still held are appended as releases.
    void close(Changes* changes);

private:
    // The device's key state now, into the tracker; false when the device does not say.
    bool resync(Changes* changes);

    const std::string m_syspath;
    int m_fd = -1;
    int m_error = 0;
    CEvdevKeyState m_keys;
    // A device node gives whole events; a stream standing in for one may split them.
    unsigned char m_partial[sizeof(input_event)] = {};
    std::size_t m_partialBytes = 0;
    // Events read in the second that began at m_secondStart.
    Clock::time_point m_secondStart;
    std::size_t m_eventsThisSecond = 0;
};

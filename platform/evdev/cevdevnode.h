#pragma once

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

    // Opens devnode; when that fails, fd() is -1 and error() tells why. The keys already held
    // are appended to changes as presses.
    CEvdevNode(std::string syspath, const std::string& devnode, Changes* changes);
    ~CEvdevNode();
    CEvdevNode(const CEvdevNode&) = delete;
    CEvdevNode& operator=(const CEvdevNode&) = delete;

    int fd() const { return m_fd; }
    int error() const { return m_error; }
    const std::string& syspath() const { return m_syspath; }

    // Reads every event pending and appends the key changes. False once the node has gone (the
    // receiver was pulled out); it is then to be closed.
    bool read(Changes* changes);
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
};

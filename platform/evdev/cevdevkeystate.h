#pragma once

#include <bitset>
#include <vector>

#include <linux/input.h>

// The keys of one event device as its event stream tells them. When the kernel had to drop
// events (the reader fell behind and its queue overflowed), the stream is ignored up to the end
// of that report and the device's own key state is taken instead; what changed meanwhile is
// reported as if it had been read.
class CEvdevKeyState {
public:
    using Keys = std::bitset<KEY_CNT>;

    struct Change {
        int code = 0; // evdev key code
        int down = 0; // 1 pressed or repeated, 0 released
        bool operator==(const Change& other) const {
            return code == other.code && down == other.down;
        }
    };

    // Takes now as the device's state, at open and after a drop; appends what differs from the
    // state known so far, releases first.
    void resync(const Keys& now, std::vector<Change>* changes);
    // One event read from the device; appends the key change it makes, if any. True when the
    // device's state is to be read now and handed to resync(): a drop has just ended.
    bool feed(const input_event& event, std::vector<Change>* changes);
    // The device has gone: appends a release for every key still held and forgets them.
    void releaseAll(std::vector<Change>* changes);

    const Keys& held() const { return m_held; }
    // Key bits in the layout EVIOCGKEY fills, as Keys.
    static Keys fromBits(const unsigned char* bits, std::size_t bytes);

private:
    Keys m_held;
    bool m_dropping = false;
};

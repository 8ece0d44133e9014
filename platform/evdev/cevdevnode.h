#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <linux/input.h>

#include "platform/evdev/cchordfilter.h"
#include "platform/evdev/cevdevhandon.h"
#include "platform/evdev/cevdevkeystate.h"

// One event node of the pen's receiver, open read-only and without blocking. Listening, the
// desktop goes on getting every event whatever this program does. Handing on, the node is
// grabbed (EVIOCGRAB): only this program gets its events, and everything but the pen's chords
// goes on through a hand-on device in its likeness. The grab is taken only while the node holds
// no key, so that no key the desktop saw go down comes up where it cannot see it; and only
// kHandOnSettle after the hand-on device was made, so that the desktop has taken that device in
// before the first event goes through it. The kernel ends the grab when the node is closed, also
// when the process dies.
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

    // From the hand-on device's making to the first moment the grab may be taken.
    static constexpr std::chrono::milliseconds kHandOnSettle{300};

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
    // time of the turn. What goes on to the hand-on device waits for handOn().
    Read read(Changes* changes, Clock::time_point now);
    // Closes the node; the keys still held are appended as releases.
    void close(Changes* changes);

    // Makes the hand-on device; the grab follows once it may. False when it cannot be made.
    bool startHandOn(Clock::time_point now);
    // Ends the grab and the hand-on: what the hand-on device holds is let go, and it goes.
    void stopHandOn();
    bool handsOn() const { return m_handOn != nullptr; }
    bool grabbed() const { return m_grabbed; }
    // EVIOCGRAB refused the node: another program has it to itself.
    bool grabRefused() const { return m_grabRefused; }
    // Sends on what read() left for the hand-on device; false when it could not be written.
    bool handOn();
    // Whether read() handed on a press, which decides the other nodes' hold-backs.
    bool takePressHandedOn() { return m_filter.takePressHandedOn(); }
    // A press on another node decided: what is held back goes on at once. False as handOn().
    bool flushHeldBack();
    // Time has passed: a hold-back that reached its bound goes on, and the grab is taken once
    // due and the node is quiet. False as handOn().
    bool tick(Clock::time_point now);
    // When tick() has something to do; Clock::time_point::max() when nothing.
    Clock::time_point deadline() const;

private:
    // The device's key state now, into the tracker; false when the device does not say.
    bool resync(Changes* changes);
    void tryGrab(Clock::time_point now);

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

    std::unique_ptr<CEvdevHandOn> m_handOn;
    Clock::time_point m_grabDue = Clock::time_point::max();
    bool m_grabbed = false;
    bool m_grabRefused = false;
    // The last read found nothing more pending: events still queued would have reached the
    // desktop before a grab taken now.
    bool m_drained = true;
    CChordFilter m_filter;
    CChordFilter::Events m_out;
};

#pragma once

#include <bitset>
#include <chrono>
#include <vector>

#include <linux/input.h>

// What of one grabbed node of the pen's receiver goes on to its hand-on device: everything but
// the pen's chords. A chord is the left Control, Shift and Alt held with one of the pen's letters.
// The receiver presses the three modifiers before the letter, so a modifier pressed is held back
// until the next key tells: a pen letter with all three held makes a chord, and the modifiers
// held back are dropped with it; any other key hands them on first, in their order. A hold-back
// lasts at most kHoldBound; after it the modifiers go on, and should a pen letter still follow,
// the hand-on device lets them go before it, so that no program ever sees a chord, at worst the
// bare modifiers. A release goes on only for a key the hand-on device holds, so a chord's keys
// never come up where they never went down. Key repeats stay back: the desktop repeats keys
// itself. Events come in whole reports, each ended by SYN_REPORT; what goes on does too.
class CChordFilter {
public:
    using Clock = std::chrono::steady_clock;
    using Events = std::vector<input_event>;
    using Keys = std::bitset<KEY_CNT>;

    static constexpr std::chrono::milliseconds kHoldBound{200};

    // One event read from the node at now; appends to out what goes on now.
    void feed(const input_event& event, Clock::time_point now, Events* out);
    // Hands on what is held back: the bound has passed, or a press on another node of the
    // receiver has decided that no chord is coming.
    void flush(Events* out);
    // When what is held back must go on at the latest; Clock::time_point::max() when nothing is.
    Clock::time_point deadline() const;
    // Whether a press went on since the last call (which decides the other nodes' hold-backs).
    bool takePressHandedOn();
    // The kernel dropped events and the node's keys are now held: what the hand-on device holds
    // and the node no longer does is let go; what was held back is dropped, as the events lost.
    void resync(const Keys& held, Events* out);
    // Lets go of every key the hand-on device holds, as one report (the grab ends).
    void releaseAll(Events* out);

    const Keys& handedOn() const { return m_handedOn; }

    static bool isChordModifier(int code);
    // A letter of one of the pen's presses.
    static bool isPenLetter(int code);

private:
    enum class To { HandOn, HoldBack, Drop };

    To route(int code, int value, Clock::time_point now, Events* out);
    void put(To to, const input_event& event);
    bool allModifiersDown() const;
    static bool holdsChordKey(const Keys& keys);
    void endReport(Events* out);

    // Keys down on the node, and on the hand-on device.
    Keys m_down;
    Keys m_handedOn;
    // The report being read: what goes on with it.
    Events m_report;
    // Reports held back, the one being read last (its events after the last SYN_REPORT).
    Events m_held;
    bool m_heldInReport = false;
    Clock::time_point m_holdSince = Clock::time_point::max();
    // The scan code that came before a key goes wherever the key goes.
    bool m_scanPending = false;
    input_event m_scan{};
    // A pen letter with the three modifiers: the chord's keys stay back until all are up.
    bool m_chord = false;
    bool m_pressHandedOn = false;
    bool m_dropping = false;
};

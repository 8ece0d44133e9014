#include "platform/evdev/cchordfilter.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "input/penchords.h"
#include "platform/evdev/cevdevcodeinjector.h"
#include "platform/evdev/inputevent.h"

namespace {

bool isKey(const input_event& e) {
    return e.type == EV_KEY && e.code < KEY_CNT;
}

bool isScan(const input_event& e) {
    return e.type == EV_MSC && e.code == MSC_SCAN;
}

bool isReport(const input_event& e) {
    return e.type == EV_SYN && e.code == SYN_REPORT;
}

bool isWheel(const input_event& e) {
    return e.type == EV_REL && (e.code == REL_WHEEL || e.code == REL_HWHEEL ||
                                e.code == REL_WHEEL_HI_RES || e.code == REL_HWHEEL_HI_RES);
}

int code(PenChords::Key key) {
    return CEvdevCodeInjector::linuxFromMac(key);
}

} // namespace

bool CChordFilter::holdsChordKey(const Keys& keys) {
    for (std::size_t k = 0; k < keys.size(); ++k) {
        if (keys.test(k) && (isChordModifier(int(k)) || isPenLetter(int(k))))
            return true;
    }
    return false;
}

bool CChordFilter::isChordModifier(int c) {
    return std::any_of(std::begin(PenChords::kModifiers), std::end(PenChords::kModifiers),
                       [c](PenChords::Key modifier) { return code(modifier) == c; });
}

bool CChordFilter::isPenLetter(int c) {
    using namespace PenChords;
    static const int letters[] = {code(Key1Single), code(Key1Long),      code(Key2Single),
                                  code(Key2Double), code(Key2LongStart), code(Key2LongEnd),
                                  code(Key3Long),   code(Key4Long),      code(QButtonSingle),
                                  code(QButtonLong)};
    return std::find(std::begin(letters), std::end(letters), c) != std::end(letters);
}

bool CChordFilter::allModifiersDown() const {
    return std::all_of(std::begin(PenChords::kModifiers), std::end(PenChords::kModifiers),
                       [this](PenChords::Key modifier) { return m_down.test(code(modifier)); });
}

CChordFilter::Clock::time_point CChordFilter::deadline() const {
    return m_holdSince == Clock::time_point::max() ? m_holdSince : m_holdSince + kHoldBound;
}

bool CChordFilter::takePressHandedOn() {
    return std::exchange(m_pressHandedOn, false);
}

void CChordFilter::put(To to, const input_event& e) {
    if (to == To::Drop)
        return;
    // While something is held back, everything after it waits behind it, so that the order
    // stays the receiver's.
    if (to == To::HoldBack || m_holdSince != Clock::time_point::max()) {
        m_held.push_back(e);
        m_heldInReport = true;
        return;
    }
    if (isKey(e))
        m_handedOn.set(e.code, e.value != 0);
    m_report.push_back(e);
}

void CChordFilter::endReport(Events* out) {
    const input_event report = inputEvent(EV_SYN, SYN_REPORT, 0);
    if (m_holdSince != Clock::time_point::max()) {
        if (m_heldInReport)
            m_held.push_back(report);
        m_heldInReport = false;
        return;
    }
    if (m_report.empty())
        return;
    out->insert(out->end(), m_report.begin(), m_report.end());
    out->push_back(report);
    m_report.clear();
}

void CChordFilter::flush(Events* out) {
    if (m_holdSince == Clock::time_point::max())
        return;
    m_holdSince = Clock::time_point::max();
    for (const input_event& e : m_held) {
        if (isKey(e))
            m_handedOn.set(e.code, e.value != 0);
    }
    // Whole reports go now; the one being read goes on with the rest of it.
    const auto lastReport = std::find_if(m_held.rbegin(), m_held.rend(), isReport).base();
    out->insert(out->end(), m_held.begin(), lastReport);
    m_report.insert(m_report.begin(), lastReport, m_held.end());
    m_held.clear();
    m_heldInReport = false;
}

CChordFilter::To CChordFilter::route(int c, int value, Clock::time_point now, Events* out) {
    const bool modifier = isChordModifier(c);
    if (value == 2)
        return To::Drop;
    if (value != 0) {
        m_down.set(c);
        if (m_chord)
            return modifier || isPenLetter(c) ? To::Drop : To::HandOn;
        if (modifier) {
            if (m_holdSince == Clock::time_point::max()) {
                m_holdSince = now;
                // The report being read stays whole: what of it came before waits too.
                m_held.insert(m_held.end(), m_report.begin(), m_report.end());
                m_heldInReport = !m_report.empty();
                m_report.clear();
            }
            return To::HoldBack;
        }
        if (isPenLetter(c) && allModifiersDown()) {
            // The modifiers held back go nowhere; those that went on already are let go first.
            Events kept;
            for (const input_event& e : m_held) {
                if (isKey(e) && e.value == 1 && isChordModifier(e.code)) {
                    if (!kept.empty() && isScan(kept.back()))
                        kept.pop_back();
                    continue;
                }
                // A report left empty goes nowhere either.
                if (isReport(e) && (kept.empty() || isReport(kept.back())))
                    continue;
                kept.push_back(e);
            }
            m_held = kept;
            m_heldInReport = !m_held.empty() && !isReport(m_held.back());
            flush(out);
            for (PenChords::Key m : PenChords::kModifiers) {
                if (m_handedOn.test(code(m)))
                    put(To::HandOn, inputEvent(EV_KEY, code(m), 0));
            }
            m_chord = true;
            return To::Drop;
        }
        flush(out);
        m_pressHandedOn = true;
        return To::HandOn;
    }
    m_down.reset(c);
    // A modifier let go before any key decided: it and what was held back go on.
    if (modifier && m_holdSince != Clock::time_point::max() &&
        std::any_of(m_held.begin(), m_held.end(),
                    [c](const input_event& e) { return isKey(e) && e.code == c && e.value == 1; }))
        flush(out);
    m_chord = m_chord && holdsChordKey(m_down);
    return m_handedOn.test(c) ? To::HandOn : To::Drop;
}

void CChordFilter::feed(const input_event& e, Clock::time_point now, Events* out) {
    if (e.type == EV_SYN && e.code == SYN_DROPPED) {
        m_dropping = true;
        return;
    }
    if (isReport(e)) {
        // The report a drop cut is lost; resync() follows.
        if (m_dropping) {
            m_dropping = false;
            return;
        }
        if (m_scanPending)
            put(To::HandOn, m_scan);
        m_scanPending = false;
        endReport(out);
        return;
    }
    if (m_dropping)
        return;
    if (isScan(e)) {
        if (m_scanPending)
            put(To::HandOn, m_scan);
        m_scan = e;
        m_scanPending = true;
        return;
    }
    if (isKey(e)) {
        const To to = route(e.code, e.value, now, out);
        if (m_scanPending)
            put(to, m_scan);
        m_scanPending = false;
        put(to, e);
        return;
    }
    if (m_scanPending)
        put(To::HandOn, m_scan);
    m_scanPending = false;
    // A turn of the wheel decides as a press does: Control held with it zooms.
    if (isWheel(e)) {
        flush(out);
        m_pressHandedOn = true;
    }
    put(To::HandOn, e);
}

void CChordFilter::resync(const Keys& held, Events* out) {
    m_held.clear();
    m_heldInReport = false;
    m_holdSince = Clock::time_point::max();
    m_report.clear();
    m_scanPending = false;
    const Keys lifted = m_handedOn & ~held;
    for (std::size_t k = 0; k < lifted.size(); ++k) {
        if (lifted.test(k))
            out->push_back(inputEvent(EV_KEY, int(k), 0));
    }
    if (lifted.any())
        out->push_back(inputEvent(EV_SYN, SYN_REPORT, 0));
    m_handedOn &= held;
    m_down = held;
    m_chord = m_chord && holdsChordKey(held);
}

void CChordFilter::releaseAll(Events* out) {
    resync(Keys(), out);
    m_down.reset();
    m_chord = false;
}

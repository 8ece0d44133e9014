#include "platform/ikeysource.h"

namespace {

// Seconds the stop request may wait for room in the listener's queue.
constexpr double kStopSendTimeout = 60.0;
constexpr int kStopMessageId = 0;
constexpr int kMotionOnMessageId = 1;
constexpr int kMotionOffMessageId = 2;
constexpr int kMotionTakenMessageId = 3;
// Followed by the count of keys taken in its low 16 bits.
constexpr int kKeyTakenMessageId = 0x10000;
constexpr unsigned kKeyCountMask = 0xFFFF;

} // namespace

const char* const IKeySource::PORT_NAME = "KeyboardKillerPort";

QByteArray IKeySource::defaultPortName() {
    return QByteArray(PORT_NAME);
}

int IKeySource::stopRequestId() {
    return kStopMessageId;
}

int IKeySource::motionRequestId(bool wanted) {
    return wanted ? kMotionOnMessageId : kMotionOffMessageId;
}

int IKeySource::motionTakenId() {
    return kMotionTakenMessageId;
}

int IKeySource::keyTakenId(unsigned taken) {
    return kKeyTakenMessageId + int(taken & kKeyCountMask);
}

bool IKeySource::isKeyTaken(int msgid, unsigned* taken) {
    if ((msgid & ~int(kKeyCountMask)) != kKeyTakenMessageId)
        return false;
    *taken = unsigned(msgid) & kKeyCountMask;
    return true;
}

bool IKeySource::CKiller::stopListening() const {
    return m_port.SendRequest(kStopMessageId, kStopSendTimeout) == 0;
}

#include "platform/ikeysource.h"

namespace {

// Seconds the stop request may wait for room in the listener's queue.
constexpr double kStopSendTimeout = 60.0;
constexpr int kStopMessageId = 0;
constexpr int kMotionOnMessageId = 1;
constexpr int kMotionOffMessageId = 2;
constexpr int kMotionTakenMessageId = 3;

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

bool IKeySource::CKiller::stopListening() const {
    return m_port.SendRequest(kStopMessageId, kStopSendTimeout) == 0;
}

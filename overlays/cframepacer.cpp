#include "overlays/cframepacer.h"

#include <algorithm>

#include <QTimerEvent>

#include "overlays/screengeometry.h"

CFramePacer::CFramePacer(std::function<void()> frame, QObject* parent)
    : QObject(parent)
    , m_frame(std::move(frame))
    , m_frameUs(primaryScreenFrameUs()) {
    m_clock.start();
}

void CFramePacer::request() {
    if (m_timerId != -1)
        return;
    // Never later than due: a frame up to a millisecond early keeps to the schedule, which
    // the next one is reckoned from.
    const qint64 waitUs =
        m_dueUs < 0 ? 0 : std::max<qint64>(0, m_dueUs - m_clock.nsecsElapsed() / 1000);
    m_timerId = startTimer(static_cast<int>(waitUs / 1000), Qt::PreciseTimer);
}

void CFramePacer::runPending() {
    if (m_timerId != -1)
        run();
}

void CFramePacer::cancel() {
    if (m_timerId != -1) {
        killTimer(m_timerId);
        m_timerId = -1;
    }
}

void CFramePacer::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_timerId)
        run();
    else
        QObject::timerEvent(event);
}

void CFramePacer::run() {
    cancel();
    const qint64 nowUs = m_clock.nsecsElapsed() / 1000;
    // On the schedule while frames follow each other; a frame after a quiet spell starts a
    // new one.
    m_dueUs = m_dueUs >= 0 && nowUs - m_dueUs < m_frameUs
                  ? std::max(m_dueUs, nowUs - m_frameUs / 2) + m_frameUs
                  : nowUs + m_frameUs;
    m_frame();
}

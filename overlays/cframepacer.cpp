#include "overlays/cframepacer.h"

#include <algorithm>

#include <QTimerEvent>

#include "overlays/screengeometry.h"

CFramePacer::CFramePacer(std::function<void()> frame, QObject* parent)
    : QObject(parent)
    , m_frame(std::move(frame))
    , m_frameUs(primaryScreenFrameUs()) {}

void CFramePacer::request() {
    if (m_timerId != -1)
        return;
    qint64 waitUs = 0;
    if (m_sinceRun.isValid())
        waitUs = std::max<qint64>(0, m_frameUs - m_sinceRun.nsecsElapsed() / 1000);
    m_timerId = startTimer(static_cast<int>((waitUs + 999) / 1000), Qt::PreciseTimer);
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
    m_sinceRun.start();
    m_frame();
}

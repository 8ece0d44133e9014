#include "platform/cpendinggrab.h"

#include <utility>

#include <QTimer>

CPendingGrab::CPendingGrab(QObject* context, IScreenGrabber::Done done)
    : m_context(context)
    , m_hadContext(context != nullptr)
    , m_done(std::move(done)) {}

std::shared_ptr<CPendingGrab> CPendingGrab::start(QObject* context, IScreenGrabber::Done done,
                                                  int timeoutMs) {
    auto pending = std::make_shared<CPendingGrab>(context, std::move(done));
    QTimer::singleShot(timeoutMs, [weak = std::weak_ptr<CPendingGrab>(pending)] {
        if (auto p = weak.lock())
            p->finish(QImage());
    });
    return pending;
}

void CPendingGrab::finish(const QImage& picture) {
    if (m_finished)
        return;
    m_finished = true;
    // Moved out first: the callback may drop the last reference to this request.
    IScreenGrabber::Done done = std::move(m_done);
    if (done && (!m_hadContext || m_context))
        done(picture);
}

void CPendingGrab::finishLater(const std::shared_ptr<CPendingGrab>& pending,
                               const QImage& picture) {
    QTimer::singleShot(0, [pending, picture] { pending->finish(picture); });
}

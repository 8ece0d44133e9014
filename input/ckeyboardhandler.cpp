#include "input/ckeyboardhandler.h"

#include <exception>
#include <utility>

#include <QtGlobal>

#include <pthread.h>

#include "app/ccommandline.h"
#include "platform/keysources.h"

namespace {

void reportFailure(CKeyboardHandler* handler, const char* text) {
    qWarning("%s", qPrintable(CCommandLine::terminalText(
                                  QT_TRANSLATE_NOOP("CCommandLine", "全局输入捕获已关闭：%1"))
                                  .arg(QString::fromUtf8(text))));
    emit handler->signalKeyboardException(CKeyboardExceptionMessage(text));
}

} // namespace

CKeyboardHandler::CKeyboardHandler(const QByteArray& portName, Listener listener)
    : m_portName(portName.isEmpty() ? IKeySource::defaultPortName() : portName)
    , m_listener(listener) {
    std::promise<CAnyKeyboardKiller> promise;
    std::future<CAnyKeyboardKiller> future = promise.get_future();
    listenerThread = std::thread([this, promise = std::move(promise)]() mutable {
        // A name to tell the thread apart in ps, top and /proc.
        pthread_setname_np(pthread_self(), "tavrio-input");
        run(std::move(promise), this);
    });
    try {
        keyboardKiller = future.get();
        m_requests.Set(CMessagePort::CreateRemote(m_portName));
    } catch (const std::future_error&) {
        // The listener could not start and has reported why; the program runs on without
        // capture and without a stop handle.
    }
    connect(this, &CKeyboardHandler::signalKeyboardException, this,
            &CKeyboardHandler::slotOnKeyboardException, Qt::QueuedConnection);
    m_keyReportRetry.setSingleShot(true);
    m_keyReportRetry.setInterval(kKeyReportRetryMs);
    connect(&m_keyReportRetry, &QTimer::timeout, this, &CKeyboardHandler::reportKeysTaken);
}

CKeyboardHandler::~CKeyboardHandler() {
    stopAndWait();
}

void CKeyboardHandler::stopListening() const {
    keyboardKiller.stopListening();
}

void CKeyboardHandler::stopAndWait() {
    stopListening();
    if (listenerThread.joinable())
        listenerThread.join();
}

void CKeyboardHandler::setMouseMotionWanted(bool wanted) {
    if (wanted == m_motionWanted)
        return;
    m_motionWanted = wanted;
    m_motionsTaken = 0;
    m_requests.SendRequest(IKeySource::motionRequestId(wanted), 1.0);
}

void CKeyboardHandler::run(std::promise<CAnyKeyboardKiller> promise, CKeyboardHandler* handler) {
    try {
        const std::unique_ptr<IKeySource> source =
            KeySources::open(handler->m_listener, std::move(promise), handler->m_portName);
        connect(source.get(), &IKeySource::signalKeyboardMessage, handler,
                &CKeyboardHandler::slotOnKeyboardMessage, Qt::QueuedConnection);
        connect(source.get(), &IKeySource::signalMouseMessage, handler,
                &CKeyboardHandler::slotOnMouseMessage, Qt::QueuedConnection);
        connect(source.get(), &IKeySource::signalDisplayLost, handler,
                &CKeyboardHandler::displayLost, Qt::QueuedConnection);
        connect(source.get(), &IKeySource::signalReceiverReadable, handler,
                &CKeyboardHandler::slotOnReceiverReadable, Qt::QueuedConnection);
        source->exec();
    } catch (const std::exception& e) {
        reportFailure(handler, e.what());
    } catch (...) {
        reportFailure(handler, "Unknown keyboard exception!");
    }
}

void CKeyboardHandler::slotOnKeyboardMessage(const CKeyboardMessage& message) {
    emit MysignalKeyboardMessage(message.keyCode, message.keyState);
    // The X listener sends only so many keys ahead of what this thread has taken.
    if (m_listener == Listener::XRecord && ++m_keysTaken % IKeySource::kKeyTakenBatch == 0)
        reportKeysTaken();
}

void CKeyboardHandler::reportKeysTaken() {
    // Told again a moment later when the port's queue is full: the listener holding keys back
    // would otherwise wait for ever for a report that nothing is left to send.
    if (m_requests.SendRequest(IKeySource::keyTakenId(m_keysTaken), 0) != 0 &&
        !m_keyReportRetry.isActive())
        m_keyReportRetry.start();
}

void CKeyboardHandler::slotOnMouseMessage(const CKeyboardMessage& message) {
    if (m_motionWanted)
        emit MysignalMouseMessage(message.mouseAction, message.x, message.y);
    // Lets the listener send more; meanwhile it holds back only the latest motion. Told in
    // batches, so that it is not woken for each motion.
    if (++m_motionsTaken >= IKeySource::kMotionTakenBatch) {
        m_motionsTaken = 0;
        m_requests.SendRequest(IKeySource::motionTakenId(), 0);
    }
}

void CKeyboardHandler::slotOnKeyboardException(const CKeyboardExceptionMessage&) {}

void CKeyboardHandler::slotOnReceiverReadable(bool readable) {
    if (readable == m_receiverReadable)
        return;
    m_receiverReadable = readable;
    emit receiverReadableChanged(readable);
}

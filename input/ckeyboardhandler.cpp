#include "input/ckeyboardhandler.h"

#include <exception>
#include <utility>

#include <QtGlobal>

#include <pthread.h>

#include "input/ckeyboardlistenerevdev.h"
#include "input/ckeyboardlistenerx11.h"

namespace {

void reportFailure(CKeyboardHandler* handler, const char* text) {
    qWarning("Global input capture is off: %s", text);
    emit handler->signalKeyboardException(CKeyboardExceptionMessage(text));
}

} // namespace

CKeyboardHandler::Listener CKeyboardHandler::chooseListener(bool waylandSession, int setting,
                                                            const QByteArray& environment) {
    if (waylandSession)
        return Listener::Evdev;
    const QByteArray chosen = environment.trimmed().toLower();
    if (chosen == "evdev")
        return Listener::Evdev;
    if (chosen == "xrecord")
        return Listener::XRecord;
    return setting == 1 ? Listener::Evdev : Listener::XRecord;
}

CKeyboardHandler::CKeyboardHandler(const QByteArray& portName, Listener listener)
    : m_portName(portName.isEmpty() ? CKeyboardListenerX11::defaultPortName() : portName)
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
    m_requests.SendRequest(CKeyboardListenerX11::motionRequestId(wanted), 1.0);
}

void CKeyboardHandler::run(std::promise<CAnyKeyboardKiller> promise, CKeyboardHandler* handler) {
    try {
        if (handler->m_listener == Listener::Evdev) {
            CKeyboardListenerEvdev listener(std::move(promise), handler->m_portName);
            connect(&listener, &CKeyboardListenerEvdev::signalKeyboardMessage, handler,
                    &CKeyboardHandler::slotOnKeyboardMessage, Qt::QueuedConnection);
            connect(&listener, &CKeyboardListenerEvdev::signalReceiverReadable, handler,
                    &CKeyboardHandler::slotOnReceiverReadable, Qt::QueuedConnection);
            listener.exec();
            return;
        }
        CKeyboardListenerX11 listener(std::move(promise), handler->m_portName);
        connect(&listener, &CKeyboardListenerX11::signalKeyboardMessage, handler,
                &CKeyboardHandler::slotOnKeyboardMessage, Qt::QueuedConnection);
        connect(&listener, &CKeyboardListenerX11::signalMouseMessage, handler,
                &CKeyboardHandler::slotOnMouseMessage, Qt::QueuedConnection);
        connect(&listener, &CKeyboardListenerX11::signalDisplayLost, handler,
                &CKeyboardHandler::displayLost, Qt::QueuedConnection);
        listener.exec();
    } catch (const std::exception& e) {
        reportFailure(handler, e.what());
    } catch (...) {
        reportFailure(handler, "Unknown keyboard exception!");
    }
}

void CKeyboardHandler::slotOnKeyboardMessage(const CKeyboardMessage& message) {
    emit MysignalKeyboardMessage(message.keyCode, message.keyState);
    // The X listener sends only so many keys ahead of what this thread has taken.
    if (m_listener == Listener::XRecord &&
        ++m_keysTaken % CKeyboardListenerX11::kKeyTakenBatch == 0)
        reportKeysTaken();
}

void CKeyboardHandler::reportKeysTaken() {
    // Told again a moment later when the port's queue is full: the listener holding keys back
    // would otherwise wait for ever for a report that nothing is left to send.
    if (m_requests.SendRequest(CKeyboardListenerX11::keyTakenId(m_keysTaken), 0) != 0 &&
        !m_keyReportRetry.isActive())
        m_keyReportRetry.start();
}

void CKeyboardHandler::slotOnMouseMessage(const CKeyboardMessage& message) {
    if (m_motionWanted)
        emit MysignalMouseMessage(message.mouseAction, message.x, message.y);
    // Lets the listener send more; meanwhile it holds back only the latest motion. Told in
    // batches, so that it is not woken for each motion.
    if (++m_motionsTaken >= CKeyboardListenerX11::kMotionTakenBatch) {
        m_motionsTaken = 0;
        m_requests.SendRequest(CKeyboardListenerX11::motionTakenId(), 0);
    }
}

void CKeyboardHandler::slotOnKeyboardException(const CKeyboardExceptionMessage&) {}

void CKeyboardHandler::slotOnReceiverReadable(bool readable) {
    if (readable == m_receiverReadable)
        return;
    m_receiverReadable = readable;
    emit receiverReadableChanged(readable);
}

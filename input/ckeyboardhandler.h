#pragma once

#include <future>
#include <thread>

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include "input/canykeyboardkiller.h"
#include "input/ckeyboardmessage.h"
#include "platform/ikeysource.h"
#include "platform/ipc/cmessageport.h"

// Owns the listener thread: starts it, re-emits its key and mouse records on the GUI thread as
// integer signals, and stops and joins it when destroyed. When the listener cannot start the
// program runs on without capture.
class CKeyboardHandler : public QObject {
    Q_OBJECT
public:
    // Where the pen is heard from (the session chooses).
    using Listener = IKeySource::Kind;

    // Returns once the listener reports every event (or has failed). portName chooses the stop
    // port; empty means the per-user default, other names let tests run listeners side by side.
    explicit CKeyboardHandler(const QByteArray& portName = QByteArray(),
                              Listener listener = Listener::XRecord);
    ~CKeyboardHandler() override;

    CKeyboardHandler(const CKeyboardHandler&) = delete;
    CKeyboardHandler& operator=(const CKeyboardHandler&) = delete;

    // Sends the stop request; does nothing when the listener never started.
    void stopListening() const;
    // Stops the listener and waits for its thread to end.
    void stopAndWait();

    // Whether pointer motions are wanted (by default not): only while they are does the
    // listener record them and MysignalMouseMessage carry them. GUI thread only.
    void setMouseMotionWanted(bool wanted);
    bool mouseMotionWanted() const { return m_motionWanted; }
    // Whether the listener started and hears the session's input.
    bool isListening() const { return static_cast<bool>(keyboardKiller); }
    Listener listener() const { return m_listener; }
    // False while a receiver node is there that this session may not read (evdev only).
    bool receiverReadable() const { return m_receiverReadable; }

    // Body of the listener thread.
    static void run(std::promise<CAnyKeyboardKiller> promise, CKeyboardHandler* handler);

signals:
    void signalKeyboardException(CKeyboardExceptionMessage);
    void MysignalKeyboardMessage(int KeyCode, int keystate);
    void MysignalMouseMessage(int mouseAction, int x, int y);
    // The X server has gone away and the listener has ended.
    void displayLost();
    void receiverReadableChanged(bool readable);

public slots:
    void slotOnKeyboardMessage(const CKeyboardMessage& message);
    void slotOnMouseMessage(const CKeyboardMessage& message);
    void slotOnKeyboardException(const CKeyboardExceptionMessage& message);
    void slotOnReceiverReadable(bool readable);

private:
    // Written before the thread starts and only read afterwards.
    const QByteArray m_portName;
    const Listener m_listener;
    std::thread listenerThread;
    CAnyKeyboardKiller keyboardKiller;
    // A second sending end of the stop port for the motion requests; the stop handle stays
    // the only way to stop.
    CMessagePort m_requests;
    bool m_motionWanted = false;
    bool m_receiverReadable = true;
    // Motions taken since the listener was last told; keys taken in all.
    int m_motionsTaken = 0;
    unsigned m_keysTaken = 0;
    static constexpr int kKeyReportRetryMs = 10;
    QTimer m_keyReportRetry;

    void reportKeysTaken();
};

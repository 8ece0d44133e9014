#pragma once

#include <utility>

#include <QByteArray>
#include <QObject>

#include "input/ckeyboardmessage.h"
#include "platform/ipc/cmessageport.h"

// Where the pen is heard from: a listener that lives on the listener thread, from its
// construction (which fulfils the handler's promise with the stop handle, or throws
// std::runtime_error) to the end of exec(). Keys are reported in the macOS numbering whatever
// the source. Every source serves the same stop port, named PORT_NAME in the user's runtime
// folder, through which the GUI thread stops it and asks for pointer motions.
class IKeySource : public QObject {
    Q_OBJECT
public:
    // Every key of the X session through the server's RECORD extension, or the receiver's own
    // input nodes, which hear only the receiver.
    enum class Kind { XRecord, Evdev };

    // Name of the stop port's socket file in the user's private runtime folder.
    static const char* const PORT_NAME;
    static QByteArray defaultPortName();
    // The request the stop handle sends.
    static int stopRequestId();
    // Requests the port serves besides the stop: whether pointer motions are recorded, and that
    // the GUI thread has taken another kMotionTakenBatch motions.
    static int motionRequestId(bool wanted);
    static int motionTakenId();
    static constexpr int kMotionTakenBatch = 16;
    // That the GUI thread has taken taken key messages in all, as a count modulo 2^16: a report
    // lost (the port's queue full) is made good by the next. Sent every kKeyTakenBatch keys.
    static int keyTakenId(unsigned taken);
    // Whether msgid is such a report, and its count.
    static bool isKeyTaken(int msgid, unsigned* taken);
    static constexpr int kKeyTakenBatch = 32;

    // What the stop handle holds: the sending end of the stop port.
    class CKiller {
    public:
        explicit CKiller(CMessagePort port)
            : m_port(std::move(port)) {}
        // Sends the stop request; true when it was sent.
        bool stopListening() const;

    private:
        CMessagePort m_port;
    };

    ~IKeySource() override = default;

    // Reports events until a stop request of this user arrives (or the source is lost), then
    // returns 0.
    virtual int exec() = 0;

signals:
    void signalKeyboardMessage(CKeyboardMessage message);
    void signalMouseMessage(CKeyboardMessage message);
    // The X server has gone away; exec() has returned.
    void signalDisplayLost();
    // Whether every receiver node that is there could be opened; sent when that changes (it is
    // true at start).
    void signalReceiverReadable(bool readable);
};

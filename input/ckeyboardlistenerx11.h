#pragma once

#include <bitset>
#include <chrono>
#include <cstddef>
#include <future>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QObject>

#include "input/canykeyboardkiller.h"
#include "input/ceventtap.h"
#include "input/ckeyboardmessage.h"
#include "input/cmessageport.h"

class IInputInjector;

// Listen-only capture of every key press, key release and pointer motion of the X session,
// reported in the macOS key numbering; plus the synthetic input operations of the presentation
// actions, which share nothing with the listener but the class.
class CKeyboardListenerX11 : public QObject {
    Q_OBJECT
public:
    // ---- Synthetic input (GUI thread) ----

    // True between the slide-show start this program sent and the end it sent.
    static bool EnterPPT;

    // Ends the slide show when one is running, else starts one, with the keys of the program in
    // front.
    static void SetPPTFullScreen();
    // Whether the window shows a slide show: full screen, as the window manager reports it;
    // where it reports no such state, whether this program started one (EnterPPT).
    static bool slideShowRunning(unsigned long window);
    static void SetPageUp();
    static void SetMouseMove(int x, int y);
    static void SetMouseClick(int x, int y);

    // The injector the operations above (and the main window's clicks) use. Null restores the
    // XTest injector of the process.
    static IInputInjector& injector();
    static void setInjector(IInputInjector* injector);
    // Lets go of everything the XTest injector holds and closes its connection; done on quit,
    // while the X server is still there.
    static void shutdownInjector();

    // ---- Listener (listener thread) ----

    // Name of the stop port's socket file in the user's private runtime folder.
    static const char* const PORT_NAME;
    static QByteArray defaultPortName();
    // The request the stop handle sends.
    static int stopRequestId();
    // Requests the port serves besides the stop: whether pointer motions are recorded, and
    // that the GUI thread has taken another kMotionTakenBatch motions.
    static int motionRequestId(bool wanted);
    static int motionTakenId();
    // That the GUI thread has taken taken key messages in all, as a count modulo 2^16: a report
    // lost (the port's queue full) is made good by the next.
    static int keyTakenId(unsigned taken);
    // Key messages sent to the GUI thread and not yet reported taken, at most. Beyond that
    // (the program was stopped, or the GUI thread is busy, while keys poured in) the keys are
    // followed but not sent; once the GUI thread has caught up it gets what changed meanwhile,
    // as a key listener gets it after the kernel dropped events, instead of every event.
    static constexpr int kKeysInFlight = 256;
    static constexpr int kKeyTakenBatch = 32;
    // Motions sent to the GUI thread and not yet reported taken, at most.
    static constexpr int kMotionsInFlight = 32;
    static constexpr int kMotionTakenBatch = 16;
    // The GUI thread is woken for a motion at most once per 60 Hz frame; the motions between
    // are folded into the latest.
    static constexpr int kMotionIntervalMs = 16;

    // Opens the record session and the stop port on the calling thread, waits until the server
    // records, then fulfils promise with the stop handle. Throws std::runtime_error when any of
    // it fails; whatever was made is freed again.
    explicit CKeyboardListenerX11(std::promise<CAnyKeyboardKiller> promise,
                                  const QByteArray& portName = defaultPortName());
    ~CKeyboardListenerX11() override = default;

    // Reports events until a stop request of this user arrives or the X server goes away, then
    // ends recording; returns 0. Pointer motions are reported only after a request for them.
    int exec();

    // What the stop handle holds: the sending end of the stop port.
    class CKiller {
    public:
        explicit CKiller(CMessagePort port)
            : m_port(std::move(port)) {}
        // Sends message 0; true when it was sent.
        bool stopListening() const;

    private:
        CMessagePort m_port;
    };

signals:
    void signalKeyboardMessage(CKeyboardMessage message);
    void signalMouseMessage(CKeyboardMessage message);
    // The X server has gone away; exec() has returned.
    void signalDisplayLost();

private:
    void SetupRunLoop(const QByteArray& portName);
    static void StaticCallbackFunction(void* closure, const unsigned char* event,
                                       std::size_t length);
    void CallbackFunction(const unsigned char* event, std::size_t length);
    void Report(const CKeyboardMessage& message);
    // Serves the pending requests of the stop port; true when one of them asks to stop.
    bool MessagePortCallback();

    CEventTap eventTap;
    CMessagePort messagePort;
    // Records that arrive while the constructor waits for the server, before anyone can be
    // connected; exec() reports them first.
    std::vector<CKeyboardMessage> m_early;
    bool m_running = false;
    bool m_motionWanted = false;
    // Motions sent whose taking the GUI thread has not reported yet.
    int m_motionsInFlight = 0;
    bool m_motionPending = false;
    CKeyboardMessage m_pendingMotion;
    std::chrono::steady_clock::time_point m_nextMotionAt;

    // Keys by X keycode: down as the recording tells, and down as the messages sent told.
    std::bitset<256> m_keysDown;
    std::bitset<256> m_keysSent;
    // Key messages sent (the early ones included) and reported taken, modulo 2^16.
    unsigned m_keysSentCount = 0;
    unsigned m_keysTakenCount = 0;
    bool m_keysHeldBack = false;
    int keysInFlight() const;

    void ReportKey(int xKeycode, bool down);
    // Sends what changed in the keys while they were held back: releases first, then presses.
    void sendKeysChanged();
    void sendKey(int xKeycode, bool down);
    void sendMotion(const CKeyboardMessage& message);
    // Sends the held motion once it is due; returns how long poll may wait for the next one
    // (-1 for as long as it takes).
    int sendDueMotion();
};

#pragma once

#include <QCoreApplication>
#include <QString>

#include "input/ckeyboardhandler.h"

// Why the pen's keys cannot be heard, if they cannot: the program runs on either way, and the
// user is told the cause instead of finding a pen that does nothing.
class CCaptureStatus {
    Q_DECLARE_TR_FUNCTIONS(CCaptureStatus)
public:
    enum class Cause {
        NoProblem,
        AnotherCopy,         // another listener of this user holds the stop port
        NoGlobalInput,       // the X server has no RECORD extension
        NoDeviceEvents,      // udev cannot be watched, so the receiver cannot be found
        ReceiverNotReadable, // the receiver is plugged in but this session may not read it
    };
    // A capture that runs may still be kept from a receiver it may not read. One that did not
    // start failed either at its source (no RECORD, no udev) or on the port another copy holds.
    static Cause diagnose(CKeyboardHandler::Listener listener, bool listening, bool sourceWorks,
                          bool receiverReadable);

    // What the user is told, in the current language; empty for NoProblem.
    static QString text(Cause cause);
};

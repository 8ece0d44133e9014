#pragma once

#include <future>

#include <QByteArray>
#include <QObject>

#include "input/canykeyboardkiller.h"
#include "input/ckeyboardmessage.h"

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

    static void SetPPTFullScreen();
    static void SetPageUp();
    static void SetMouseMove(int x, int y);
    static void SetMouseClick(int x, int y);

    // The injector the operations above (and the main window's clicks) use. Null restores the
    // XTest injector of the process.
    static IInputInjector& injector();
    static void setInjector(IInputInjector* injector);

    // ---- Listener (listener thread) ----
    // LISTENER-DECLARATIONS
};

#include <cstdio>

#include <QApplication>
#include <QIcon>

#include "app/cdisplayloss.h"
#include "app/capturenotice.h"
#include "app/cqtsetup.h"
#include "app/cquitsignalwatcher.h"
#include "app/csingleinstance.h"
#include "app/cstartupsequence.h"
#include "app/ctrayicon.h"
#include "app/dockclickhandler.h"
#include "control/mainwindow.h"
#include "input/ckeyboardhandler.h"
#include "input/ckeyboardlistenerx11.h"
#include "input/ckeyboardmessage.h"
#include "input/cmessageport.h"
#include "settings/orvotoolxmlclass.h"

// Last: Xlib defines macros (Status, Bool) that break Qt headers included after it.
#include <X11/Xlib.h>

namespace {

// Qt aborts with a core dump and advice to reinstall when it cannot reach the X server; one line
// says what is wrong instead.
bool displayReachable() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return true;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        const char* name = XDisplayName(nullptr);
        std::fprintf(
            stderr,
            "tavrio: cannot open the X display \"%s\"; DISPLAY must name a running X server\n",
            name != nullptr ? name : "");
        return false;
    }
    XCloseDisplay(display);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    CQtSetup::prepareProcess();
    if (!displayReachable())
        return 1;

    const std::unique_ptr<QApplication> app = CQtSetup::startApplication(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tavrio"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tavrio"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/tavrio.svg")));

    // A second launch only brings the running copy's window back.
    CSingleInstance instance;
    if (instance.handOverToRunning())
        return 0;

    qRegisterMetaType<CKeyboardMessage>("CKeyboardMessage");
    qRegisterMetaType<CKeyboardExceptionMessage>("CKeyboardExceptionMessage");

    // Under the start-up lock nobody else can be binding the stop port, so a socket file left
    // there belongs to a copy that crashed.
    if (instance.holdsStartLock())
        CMessagePort::RemoveStale(CKeyboardListenerX11::defaultPortName());
    CKeyboardHandler handler;
    CDisplayLoss::watch(handler);
    setupDockClickHandler(instance);
    QApplication::setQuitOnLastWindowClosed(false);
    CQuitSignalWatcher quitSignals;

    OrvoToolXmlClass::OrvoXmlRead();
    CStartupSequence::runPrivacyStep();
    if (quitSignals.quitWasRequested())
        return 0;

    auto* window = new MainWindow;
    window->SetKeyboardClass(&handler);
    Window1 = window;

    CTrayIcon tray;
    QObject::connect(&tray, &CTrayIcon::showRequested, &dockClickHandler);
    QObject::connect(&tray, &CTrayIcon::quitRequested, app.get(), &QCoreApplication::quit);

    window->show();
    const auto captureNotice = CaptureNotice::showIfDeaf(handler.isListening(), tray);
    const int result = QApplication::exec();

    Window1 = nullptr;
    delete window;
    CKeyboardListenerX11::shutdownInjector();
    return result;
}

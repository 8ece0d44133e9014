#include <clocale>
#include <csignal>
#include <cstdio>

#include <QApplication>
#include <QIcon>
#include <QOpenGLContext>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QX11Info>

#include "app/cdisplayloss.h"
#include "app/capturenotice.h"
#include "app/ccommandline.h"
#include "app/cquitsignalwatcher.h"
#include "app/csessionfacts.h"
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

void print(const QString& text, std::FILE* stream) {
    std::fputs(text.toLocal8Bit().constData(), stream);
}

// --quit needs no display: only the running copy's socket.
int quitRunningCopy(int& argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tavrio"));
    constexpr int kWaitMs = 10000;
    switch (CSingleInstance::askRunningToQuit(kWaitMs)) {
    case CSingleInstance::QuitOutcome::Ended:
        return 0;
    case CSingleInstance::QuitOutcome::NoneRunning:
        print(CCommandLine::noCopyRunning(CCommandLine::userLocale()), stderr);
        break;
    case CSingleInstance::QuitOutcome::StillRunning:
        print(CCommandLine::copyDidNotEnd(CCommandLine::userLocale(), kWaitMs / 1000), stderr);
        break;
    }
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    // The X connections write with plain writes: once the server is gone (at logout) a write
    // raises SIGPIPE, which would end the program before the I/O error handler ends it cleanly.
    // (Qt ignores it too, from the first process it starts.)
    std::signal(SIGPIPE, SIG_IGN);
    // Terminal texts in the user's encoding, before the application object would set it.
    std::setlocale(LC_ALL, "");
    const CCommandLine command = CCommandLine::parse(argc, argv);
    switch (command.request()) {
    case CCommandLine::Request::Help:
    case CCommandLine::Request::Version:
        print(command.message(), stdout);
        return command.exitCode();
    case CCommandLine::Request::Error:
        print(command.message(), stderr);
        return command.exitCode();
    case CCommandLine::Request::Quit:
        return quitRunningCopy(argc, argv);
    case CCommandLine::Request::Start:
        break;
    }

    // The listener thread opens X connections of its own.
    XInitThreads();
    if (!displayReachable())
        return 1;

    // The pages are flat 2-D and nothing here draws with GL. Drawn in software, and without
    // the GLX integration (which loads the GL driver as soon as it probes the display), no GL
    // driver is mapped; it would otherwise stay resident for the whole session.
    QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
    const bool glIntegrationSet = qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION");
    const QByteArray glIntegration = qgetenv("QT_XCB_GL_INTEGRATION");
    qputenv("QT_XCB_GL_INTEGRATION", "none");

    QApplication app(argc, argv);
    // The platform plugin reads the variable once, on the first question about GL; after that
    // the programs a hyperlink opens get it as we were given it.
    QOpenGLContext::supportsThreadedOpenGL();
    if (glIntegrationSet)
        qputenv("QT_XCB_GL_INTEGRATION", glIntegration);
    else
        qunsetenv("QT_XCB_GL_INTEGRATION");
    QApplication::setApplicationName(QStringLiteral("tavrio"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tavrio"));
    QApplication::setApplicationVersion(QStringLiteral(TAVRIO_VERSION));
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
    QObject::connect(&instance, &CSingleInstance::quitRequested, &quitSignals,
                     &CQuitSignalWatcher::requestQuit);

    OrvoToolXmlClass::OrvoXmlRead();
    CStartupSequence::runPrivacyStep(CSessionFacts::of(CSessionFacts::probe(
        QProcessEnvironment::systemEnvironment(),
        QX11Info::isPlatformX11() ? QX11Info::display() : nullptr, handler.isListening())));
    if (quitSignals.quitWasRequested())
        return 0;

    auto* window = new MainWindow;
    window->SetKeyboardClass(&handler);
    Window1 = window;

    CTrayIcon tray;
    QObject::connect(&tray, &CTrayIcon::showRequested, &dockClickHandler);
    QObject::connect(&tray, &CTrayIcon::quitRequested, &app, &QCoreApplication::quit);

    window->show();
    const auto captureNotice = CaptureNotice::showIfDeaf(handler.isListening(), tray);
    const int result = QApplication::exec();

    Window1 = nullptr;
    delete window;
    CKeyboardListenerX11::shutdownInjector();
    return result;
}

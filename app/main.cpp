#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <thread>

#include <QApplication>
#include <QIcon>
#include <QQuickItem>
#include <QQuickWidget>
#include <QX11Info>

#include "app/cdisplayloss.h"
#include "app/capturenotice.h"
#include "app/cinputnotice.h"
#include "app/ccapturestatus.h"
#include "app/ccommandline.h"
#include "app/cplatformchoice.h"
#include "app/cqtsetup.h"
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

// How long the X server may take to answer a new connection. A live one answers at once; a
// stopped one, or a socket that another account holds under the display's name, never does.
constexpr auto kDisplayAnswerTimeout = std::chrono::milliseconds(800);

// Qt aborts with a core dump and advice to reinstall when it cannot reach the X server, and
// waits for ever on one that does not answer; one line says what is wrong instead.
bool displayReachable() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return true;
    const char* name = XDisplayName(nullptr);
    const QByteArray shown = name != nullptr ? QByteArray(name) : QByteArray();
    // Opened on a thread of its own, which is left behind if the server never answers.
    auto opened = std::make_shared<std::promise<bool>>();
    std::future<bool> answer = opened->get_future();
    std::thread([opened] {
        Display* display = XOpenDisplay(nullptr);
        if (display != nullptr)
            XCloseDisplay(display);
        opened->set_value(display != nullptr);
    }).detach();
    if (answer.wait_for(kDisplayAnswerTimeout) != std::future_status::ready) {
        std::fprintf(stderr,
                     "tavrio: the X display \"%s\" does not answer; DISPLAY must name a running "
                     "X server\n",
                     shown.constData());
        // The thread is still inside Xlib; nothing may run down the process around it.
        std::_Exit(1);
    }
    if (!answer.get()) {
        std::fprintf(
            stderr,
            "tavrio: cannot open the X display \"%s\"; DISPLAY must name a running X server\n",
            shown.constData());
        return false;
    }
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
    case CSingleInstance::QuitOutcome::NoAnswer:
        print(CCommandLine::copyDidNotAnswer(CCommandLine::userLocale(),
                                             CSingleInstance::kAnswerTimeoutMs / 1000),
              stderr);
        break;
    case CSingleInstance::QuitOutcome::Refused:
        print(CCommandLine::copyRefused(CCommandLine::userLocale()), stderr);
        break;
    }
    return 1;
}

// The about panel names the session and its mechanisms; the pages that show it declare the
// property.
void showOnPages(QWidget* window, const QVariantMap& facts) {
    const QList<QQuickWidget*> pages = window->findChildren<QQuickWidget*>();
    for (QQuickWidget* page : pages) {
        QQuickItem* root = page->rootObject();
        if (root && root->property("platformFacts").isValid())
            root->setProperty("platformFacts", facts);
    }
}

} // namespace

int main(int argc, char** argv) {
    CQtSetup::prepareProcess();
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

    // Decided before Qt starts, which needs to be told the platform for our windows.
    CPlatformChoice platform(QProcessEnvironment::systemEnvironment());
    platform.prepareQt();
    if (!displayReachable())
        return 1;

    const std::unique_ptr<QApplication> app = CQtSetup::startApplication(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tavrio"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tavrio"));
    QApplication::setApplicationVersion(QStringLiteral(TAVRIO_VERSION));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/tavrio.svg")));

    // A second launch only brings the running copy's window back.
    CSingleInstance instance;
    if (instance.handOverToRunning())
        return 0;

    // Made at start, so that the compositor has taken the new device in before the first press.
    platform.openInjector();
    qInfo("%s", qPrintable(platform.summary()));

    qRegisterMetaType<CKeyboardMessage>("CKeyboardMessage");
    qRegisterMetaType<CKeyboardExceptionMessage>("CKeyboardExceptionMessage");

    // Under the start-up lock nobody else can be binding the stop port, so a socket file left
    // there belongs to a copy that crashed.
    if (instance.holdsStartLock())
        CMessagePort::RemoveStale(CKeyboardListenerX11::defaultPortName());
    // Read before the capture starts: the settings choose what the pen is heard from.
    OrvoToolXmlClass::OrvoXmlRead();
    CKeyboardHandler handler(QByteArray(), platform.listener(OrvoToolXmlClass::ListenToReceiver,
                                                             qgetenv("TAVRIO_LISTENER")));
    CDisplayLoss::watch(handler);
    setupDockClickHandler(instance);
    QApplication::setQuitOnLastWindowClosed(false);
    CQuitSignalWatcher quitSignals;
    QObject::connect(&instance, &CSingleInstance::quitRequested, &quitSignals,
                     &CQuitSignalWatcher::requestQuit);

    CSessionFacts::Session session = CSessionFacts::probe(
        QProcessEnvironment::systemEnvironment(),
        QX11Info::isPlatformX11() ? QX11Info::display() : nullptr, handler.isListening());
    session.wayland = platform.isWayland();
    session.inputMechanism = platform.inputMechanism();
    session.grabber = platform.decision().grabber;
    session.hearsReceiver = handler.listener() == CKeyboardHandler::Listener::Evdev;
    session.receiverReadable = handler.receiverReadable();
    session.udevWatches = !session.hearsReceiver || CCaptureStatus::udevWatches();
    // The dialog, when it shows, already says per row what the session lacks.
    const bool factsShown = CStartupSequence::runPrivacyStep(CSessionFacts::of(session));
    if (quitSignals.quitWasRequested())
        return 0;

    auto* window = new MainWindow;
    window->SetKeyboardClass(&handler);
    window->setScreenGrabber(platform.makeScreenGrabber());
    showOnPages(window, platform.aboutFacts());
    Window1 = window;

    CTrayIcon tray;
    QObject::connect(&tray, &CTrayIcon::showRequested, &dockClickHandler);
    QObject::connect(&tray, &CTrayIcon::quitRequested, app.get(), &QCoreApplication::quit);

    window->show();
    const auto captureNotice = CaptureNotice::follow(handler, tray);
    const auto inputNotice = factsShown ? nullptr : CInputNotice::showIfMissing(platform);
    const int result = QApplication::exec();

    Window1 = nullptr;
    delete window;
    platform.closeInjector();
    CKeyboardListenerX11::shutdownInjector();
    return result;
}

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QQuickItem>
#include <QQuickWidget>

#include "app/capturenotice.h"
#include "app/ccommandline.h"
#include "app/cinputnotice.h"
#include "app/cqtsetup.h"
#include "app/cquitsignalwatcher.h"
#include "app/csessionfacts.h"
#include "app/csingleinstance.h"
#include "app/cstartupsequence.h"
#include "app/ctrayicon.h"
#include "app/dockclickhandler.h"
#include "control/mainwindow.h"
#include "input/ckeyboardhandler.h"
#include "input/ckeyboardmessage.h"
#include "platform/csession.h"
#include "platform/ipc/cmessageport.h"
#include "settings/orvotoolxmlclass.h"

namespace {

void print(const QString& text, std::FILE* stream) {
    std::fputs(text.toLocal8Bit().constData(), stream);
}

// Qt aborts with a core dump and advice to reinstall when it cannot reach the display, and waits
// for ever on an X server that does not answer; one line says what is wrong instead.
bool displayReachable(const CSession& session) {
    const QLocale locale = CCommandLine::userLocale();
    switch (session.displayReach()) {
    case CSession::Reach::Answers:
        return true;
    case CSession::Reach::CannotOpenX:
        print(CCommandLine::cannotOpenDisplay(locale, session.displayName()), stderr);
        return false;
    case CSession::Reach::NoCompositor:
        print(CCommandLine::cannotReachCompositor(locale, session.displayName()), stderr);
        return false;
    case CSession::Reach::NoAnswer:
        break;
    }
    print(CCommandLine::displayDoesNotAnswer(locale, session.displayName()), stderr);
    // A thread is still inside Xlib; nothing may run down the process around it.
    std::fflush(stderr);
    std::_Exit(1);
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
    CSession session(QProcessEnvironment::systemEnvironment());
    session.prepareQt();
    if (!displayReachable(session))
        return 1;

    const std::unique_ptr<QApplication> app = CQtSetup::startApplication(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tavrio"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tavrio"));
    // The installed desktop entry's id, which Wayland compositors and portals look the program
    // up by.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.tavrio.Tavrio"));
    QApplication::setApplicationVersion(QStringLiteral(TAVRIO_VERSION));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/tavrio.svg")));

    // A second launch only brings the running copy's window back.
    CSingleInstance instance;
    if (instance.handOverToRunning())
        return 0;

    session.openBackEnds();
    qInfo("%s", qPrintable(session.summary()));

    qRegisterMetaType<CKeyboardMessage>("CKeyboardMessage");
    qRegisterMetaType<CKeyboardExceptionMessage>("CKeyboardExceptionMessage");

    // Under the start-up lock nobody else can be binding the stop port, so a socket file left
    // there belongs to a copy that crashed.
    if (instance.holdsStartLock())
        CMessagePort::RemoveStale(IKeySource::defaultPortName());
    // Read before the capture starts: the settings choose what the pen is heard from. A first
    // start speaks the language the terminal texts do.
    OrvoToolXmlClass::OrvoXmlRead(CCommandLine::userLocale());
    CKeyboardHandler handler(QByteArray(), session.listener(OrvoToolXmlClass::ListenToReceiver,
                                                            qgetenv("TAVRIO_LISTENER")));
    session.watchDisplayLoss(handler);
    setupDockClickHandler(instance);
    QApplication::setQuitOnLastWindowClosed(false);
    CQuitSignalWatcher quitSignals;
    QObject::connect(&instance, &CSingleInstance::quitRequested, &quitSignals,
                     &CQuitSignalWatcher::requestQuit);

    // The dialog, when it shows, already says per row what the session lacks.
    const bool factsShown = CStartupSequence::runPrivacyStep(
        CSessionFacts::of(CSessionFacts::probe(session, handler)), session.overlayWindows());
    if (quitSignals.quitWasRequested())
        return 0;

    auto* window = new MainWindow;
    window->SetKeyboardClass(&handler);
    window->setSession(session);
    window->setScreenGrabber(session.makeScreenGrabber());
    showOnPages(window, session.aboutFacts());
    Window1 = window;

    CTrayIcon tray;
    QObject::connect(&tray, &CTrayIcon::showRequested, &dockClickHandler);
    QObject::connect(&tray, &CTrayIcon::quitRequested, app.get(), &QCoreApplication::quit);

    window->show();
    const auto captureNotice = CaptureNotice::follow(session, handler, tray);
    const auto inputNotice = factsShown ? nullptr : CInputNotice::showIfMissing(session);
    const int result = QApplication::exec();

    Window1 = nullptr;
    delete window;
    session.closeBackEnds();
    return result;
}

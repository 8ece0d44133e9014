#include "platform/x11/cdisplayloss.h"

#include <cstdio>
#include <cstdlib>

#include <QCoreApplication>
#include <QThread>
#include <QX11Info>
#include <QtGlobal>

#include "app/ccommandline.h"
#include "input/ckeyboardhandler.h"

// Last: Xlib's macros would break the Qt headers.
#include <X11/Xlib.h>

namespace {

CKeyboardHandler* g_handler = nullptr;
QtMessageHandler g_previousHandler = nullptr;

bool onGuiThread() {
    return QCoreApplication::instance() != nullptr &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Qt's connection check prints this just before it calls exit(1) on the GUI thread.
void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (g_previousHandler != nullptr)
        g_previousHandler(type, context, message);
    if (type == QtWarningMsg && onGuiThread() &&
        message.startsWith(QLatin1String("The X11 connection broke (error")))
        CDisplayLoss::endNow();
}

void guiConnectionLost(Display*, void*) {
    if (onGuiThread())
        CDisplayLoss::endNow();
}

// Runs first for every connection. Returning hands over to the connection's own exit handler:
// the listener's mark their session lost, any other ends the program here on the GUI thread.
int ioErrorHandler(Display*) {
    if (onGuiThread())
        CDisplayLoss::endNow();
    return 0;
}

} // namespace

void CDisplayLoss::watch(CKeyboardHandler& handler) {
    g_handler = &handler;
    // Replaces Qt's, which ends in Xlib's default and so in exit() on whichever thread noticed.
    XSetIOErrorHandler(ioErrorHandler);
    if (QX11Info::isPlatformX11() && QX11Info::display() != nullptr)
        XSetIOErrorExitHandler(QX11Info::display(), guiConnectionLost, nullptr);
    g_previousHandler = qInstallMessageHandler(messageHandler);
    QObject::connect(&handler, &CKeyboardHandler::displayLost, &handler, [] { endNow(); });
}

void CDisplayLoss::endNow() {
    static bool ending = false;
    if (!ending) {
        ending = true;
        qInfo("%s", qPrintable(CCommandLine::terminalText(
                        QT_TRANSLATE_NOOP("CCommandLine", "X 服务器已经消失；程序结束"))));
        if (g_handler != nullptr)
            g_handler->stopAndWait();
    }
    std::fflush(nullptr);
    // Not exit(): static destructors and Qt's own X clean-up would run against a dead server.
    std::_Exit(0);
}

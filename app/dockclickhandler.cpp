#include "app/dockclickhandler.h"

#include <QObject>
#include <QtGlobal>

#include "app/ccommandline.h"
#include "app/csingleinstance.h"
#include "control/mainwindow.h"

void dockClickHandler() {
    if (!Window1)
        return;
    Window1->show();
    Window1->raise();
    Window1->activateWindow();
}

void setupDockClickHandler(CSingleInstance& instance) {
    if (!instance.listen()) {
        qWarning("%s", qPrintable(CCommandLine::terminalText(
                           QT_TRANSLATE_NOOP("CCommandLine", "无法注册再次启动的处理程序"))));
        return;
    }
    QObject::connect(&instance, &CSingleInstance::showRequested, &instance, &dockClickHandler);
}

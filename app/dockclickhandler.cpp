#include "app/dockclickhandler.h"

#include <QObject>
#include <QtGlobal>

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
        qWarning("Failed to register dock click handler");
        return;
    }
    QObject::connect(&instance, &CSingleInstance::showRequested, &instance, &dockClickHandler);
}

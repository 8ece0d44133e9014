#include "control/mainwindow.h"

#include <QLabel>

#include "device/usbwatcher.h"
#include "ui_mainwindow.h"

void MainWindow::setupUsbWatcher() {
    usbWatcher = new USBWatcher(this);
    Setlabeltext(false);
    connect(usbWatcher, &USBWatcher::deviceConnected, this, &MainWindow::recvDeviceConected);
    connect(usbWatcher, &USBWatcher::deviceDisconnected, this, &MainWindow::recvDeviceUnConected);
}

void MainWindow::recvDeviceConected() {
    receiverConnected = true;
    Setlabeltext(true);
}

void MainWindow::recvDeviceUnConected() {
    receiverConnected = false;
    Setlabeltext(false);
}

void MainWindow::Setlabeltext(bool connected) {
    showReceiverState(connected, usbWatcher && usbWatcher->recognisesReceiver());
}

void MainWindow::showReceiverState(bool connected, bool recognisable) {
    if (connected) {
        ui->label->setStyleSheet(QStringLiteral("color: #00FF57"));
        ui->label->setText(tr("(连接中)"));
    } else if (!recognisable) {
        // A build that cannot know the receiver must not call a working pen broken.
        ui->label->setStyleSheet(QStringLiteral("color: #A6A6A6"));
        ui->label->setText(tr("(此版本无法识别接收器)"));
    } else {
        ui->label->setStyleSheet(QStringLiteral("color: #FF7A7A"));
        ui->label->setText(tr("(未连接)"));
    }
}

// The form's own retranslation writes the not-connected text; the state decides.
void MainWindow::refreshConnectionLabel() {
    Setlabeltext(receiverConnected);
}

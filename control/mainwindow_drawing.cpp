#include "control/mainwindow.h"

#include <memory>

#include "overlays/blackboardform.h"
#include "overlays/overlayclosed.h"
#include "overlays/pizhuform.h"
#include "overlays/promptwindow2.h"
#include "overlays/screengeometry.h"
#include "settings/orvotoolxmlclass.h"

void MainWindow::ClickButton() {
    if (annotationOpen) {
        annotationOpen = false;
        if (annotationForm && annotationForm->isVisible())
            annotationForm->close();
        else if (annotationForm)
            // Still waiting for its picture: never shown, so nothing to close.
            annotationForm->deleteLater();
        annotationForm = nullptr;
        overlayClosed();
        return;
    }
    if (annotationForm)
        return;
    overlayOpening();
    annotationOpen = true;
    const QRect area = primaryScreenGeometry();
    // Asked for first: the form is built while the server writes the picture, and shown over it
    // once it has come; without a picture it goes unshown.
    auto form = std::make_shared<QPointer<PizhuForm>>();
    requestScreenPicture([this, area, form](const QImage& picture) {
        PizhuForm* waiting = *form;
        if (!waiting || waiting != annotationForm || waiting->isVisible())
            return;
        if (picture.isNull()) {
            annotationOpen = false;
            annotationForm = nullptr;
            delete waiting;
            showGrabFailed();
            // As after any close: a refocus called off by the opening is due again.
            overlayClosed();
            return;
        }
        openAnnotation(waiting, new QPixmap(frozenPicture(picture, area)));
    });
    *form = new PizhuForm(nullptr, *overlayWindows);
    annotationForm = *form;
    annotationForm->prepareWindow(area);
}

void MainWindow::openAnnotation(PizhuForm* form, QPixmap* image) {
    form->colorNotice->showWithTransperent();
    form->Setbackground(image);
    connect(form, &PizhuForm::signalPizhukWindow, this, &MainWindow::RecvWindowMessage);
    connect(form, &QObject::destroyed, this, &MainWindow::handBackMemory);
    form->showFullScreen();
    // Without a window manager a full-screen request alone leaves the window at its own size.
    form->setGeometry(primaryScreenGeometry());
    form->colorNotice->setCurcolor(0);
    form->colorNotice->delayShow();
}

void MainWindow::ClickBlackButton() {
    if (blackboardOpen) {
        blackboardOpen = false;
        if (blackboardForm)
            blackboardForm->close();
        blackboardForm = nullptr;
        overlayClosed();
        return;
    }
    if (blackboardForm)
        return;
    overlayOpening();
    blackboardOpen = true;
    auto* form = new blackBoardform(nullptr, *overlayWindows);
    blackboardForm = form;
    form->colorNotice->showWithTransperent();
    form->Setbackground2();
    connect(form, &blackBoardform::signalPizhukWindow, this, &MainWindow::RecvWindowMessage);
    connect(form, &QObject::destroyed, this, &MainWindow::handBackMemory);
    form->colorNotice->setCurcolor(0);
    form->colorNotice->showWithTimer();
    form->setGeometry(primaryScreenGeometry());
}

void MainWindow::drawingBoardPress() {
    // An open board is closed whatever the choice says now: it may have changed while the
    // board was open, and opening the other on top would leave the first without its key.
    if (annotationOpen || blackboardOpen) {
        if (annotationOpen)
            ClickButton();
        if (blackboardOpen)
            ClickBlackButton();
    } else if (OrvoToolXmlClass::bRidoDraworBlack == 1) {
        ClickButton();
    } else {
        ClickBlackButton();
    }
}

// The annotation hears the pen keys first, then the blackboard.
void MainWindow::penColorPress() {
    if (annotationOpen && annotationForm) {
        annotationForm->ChangePenColorID();
        annotationForm->on_pushButton_pen_clicked();
    }
    if (blackboardOpen && blackboardForm) {
        blackboardForm->ChangePenColorID();
        blackboardForm->on_pushButton_pen_clicked();
    }
}

void MainWindow::eraserPress() {
    if (annotationOpen && annotationForm)
        annotationForm->on_pushButton_eraser_clicked();
    if (blackboardOpen && blackboardForm)
        blackboardForm->on_pushButton_eraser_clicked();
}

void MainWindow::drawingOverlayClosed(int msg) {
    if (msg == OverlayClosed::Blackboard) {
        blackboardOpen = false;
        blackboardForm = nullptr;
    } else if (msg == OverlayClosed::Annotation) {
        annotationOpen = false;
        annotationForm = nullptr;
    }
}

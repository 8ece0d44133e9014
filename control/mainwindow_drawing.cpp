#include "control/mainwindow.h"

#include <memory>

#include "overlays/blackboardform.h"
#include "overlays/overlayclosed.h"
#include "overlays/pizhuform.h"
#include "overlays/promptwindow2.h"
#include "overlays/screengeometry.h"
#include "platform/ioverlaywindows.h"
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
        drawingClosed();
        return;
    }
    if (annotationForm)
        return;
    drawingOpening();
    annotationOpen = true;
    const QRect area = toolMonitor();
    // Asked for first: the form is built while the server writes the picture, and shown over it
    // once it has come; without a picture it goes unshown.
    auto form = std::make_shared<QPointer<PizhuForm>>();
    requestScreenPicture(area, [this, area, form](const QImage& picture) {
        PizhuForm* waiting = *form;
        if (!waiting || waiting != annotationForm || waiting->isVisible())
            return;
        if (picture.isNull()) {
            annotationOpen = false;
            annotationForm = nullptr;
            delete waiting;
            showGrabFailed();
            // As after any close: a refocus called off by the opening is due again.
            drawingClosed();
            return;
        }
        openAnnotation(waiting, new QPixmap(frozenPicture(picture, area)));
    });
    *form = new PizhuForm(nullptr, *overlayWindows, area);
    annotationForm = *form;
    annotationForm->prepareWindow(area);
}

void MainWindow::openAnnotation(PizhuForm* form, QPixmap* image) {
    form->colorNotice->showWithTransperent();
    form->Setbackground(image);
    connect(form, &PizhuForm::signalPizhukWindow, this, &MainWindow::RecvWindowMessage);
    connect(form, &QObject::destroyed, this, &MainWindow::handBackMemory);
    form->showOverMonitor();
    form->colorNotice->setCurcolor(0);
    form->colorNotice->delayShow();
}

void MainWindow::ClickBlackButton() {
    if (blackboardOpen) {
        blackboardOpen = false;
        if (blackboardForm)
            blackboardForm->close();
        blackboardForm = nullptr;
        drawingClosed();
        return;
    }
    if (blackboardForm)
        return;
    drawingOpening();
    blackboardOpen = true;
    auto* form = new blackBoardform(nullptr, *overlayWindows, toolMonitor());
    blackboardForm = form;
    form->colorNotice->showWithTransperent();
    form->Setbackground2();
    connect(form, &blackBoardform::signalPizhukWindow, this, &MainWindow::RecvWindowMessage);
    connect(form, &QObject::destroyed, this, &MainWindow::handBackMemory);
    form->colorNotice->setCurcolor(0);
    form->colorNotice->showWithTimer();
}

// Where the drawing overlays take the keyboard with grabs of their own, the window in front
// keeps it all along and needs nothing back; where the window manager activates them, it does.
void MainWindow::drawingOpening() {
    if (!overlayWindows->drawingsGrabInput())
        overlayOpening();
}

void MainWindow::drawingClosed() {
    if (!overlayWindows->drawingsGrabInput())
        overlayClosed();
}

void MainWindow::closeDrawingsForShowKey() {
    if (!annotationOpen && !blackboardOpen)
        return;
    if (annotationOpen)
        ClickButton();
    if (blackboardOpen)
        ClickBlackButton();
    // The keyboard is with the show again before its key goes out: handed back at once where
    // the window manager had given it to the board.
    if (refocusTimerId != -1) {
        killTimer(refocusTimerId);
        refocusTimerId = -1;
        runRefocusSequence();
    }
    overlayWindows->sync();
}

void MainWindow::drawingBoardPress() {
    // An open board is closed whatever the choice says now: it may have changed while the
    // board was open, and opening the other on top would leave the first without its key.
    if (annotationOpen || blackboardOpen) {
        if (annotationOpen)
            ClickButton();
        if (blackboardOpen)
            ClickBlackButton();
    } else if (!overlayWindows->toolsShow()) {
        // Said once, at start: a board that cannot stay above the show is not opened.
        return;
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
    // Closed by its own button or Escape.
    if (msg == OverlayClosed::Blackboard) {
        blackboardOpen = false;
        blackboardForm = nullptr;
    } else if (msg == OverlayClosed::Annotation) {
        annotationOpen = false;
        annotationForm = nullptr;
    }
}

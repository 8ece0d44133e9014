#include "overlays/pizhuform.h"

#include "overlays/overlayclosed.h"
#include "ui_pizhuform.h"

PizhuForm::PizhuForm(QWidget* parent, const IOverlayWindows& windows, const QRect& monitor)
    : DrawingOverlay(OverlayClosed::Annotation, parent, windows, monitor)
    , ui(new Ui::PizhuForm) {
    ui->setupUi(this);
    setUpWidgets(ui->label, ui->pushButton_pen, ui->pushButton_eraser, ui->pushButton, true);
    setAttribute(Qt::WA_MouseTracking);
    setAttribute(Qt::WA_DeleteOnClose);
}

PizhuForm::~PizhuForm() {
    delete ui;
}

void PizhuForm::Setbackground(QPixmap* image) {
    if (image != backgroundImage)
        delete backgroundImage;
    backgroundImage = image;
    QPalette pal = palette();
    pal.setBrush(QPalette::Window, image ? QBrush(*image) : QBrush());
    setPalette(pal);
    // The window paints the picture itself (DrawingOverlay::paintEvent); the palette keeps it
    // for what fills from it.
    setAttribute(Qt::WA_OpaquePaintEvent, image != nullptr);
    update();
}

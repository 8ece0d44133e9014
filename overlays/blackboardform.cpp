#include "overlays/blackboardform.h"

#include "overlays/overlayclosed.h"
#include "ui_blackboardform.h"

blackBoardform::blackBoardform(QWidget* parent, const IOverlayWindows& windows,
                               const QRect& monitor)
    : DrawingOverlay(OverlayClosed::Blackboard, parent, windows, monitor)
    , ui(new Ui::blackBoardform) {
    ui->setupUi(this);
    // The notice is a window of its own here, still deleted with the board.
    setUpWidgets(ui->label, ui->pushButton_pen, ui->pushButton_eraser, ui->pushButton, false);
    setAttribute(Qt::WA_MouseTracking);
    showOverMonitor();
    setAttribute(Qt::WA_DeleteOnClose);
}

blackBoardform::~blackBoardform() {
    delete ui;
}

void blackBoardform::Setbackground2() {
    QPalette pal = palette();
    pal.setBrush(QPalette::Window, QBrush(boardColor()));
    setPalette(pal);
    update();
}

void blackBoardform::paintEvent(QPaintEvent* event) {
    DrawingOverlay::paintEvent(event);
    // The cursor can get lost while the board repaints; give it back each time.
    setMyCursor(penMode);
}

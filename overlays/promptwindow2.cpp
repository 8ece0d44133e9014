#include "overlays/promptwindow2.h"

#include <QEvent>

#include "ui_promptwindow2.h"

promptwindow2::promptwindow2(QWidget* parent, const IOverlayWindows& windows)
    : NoticeWindow(parent, Qt::MaximizeUsingFullscreenGeometryHint, windows)
    , ui(new Ui_promptwindow2) {
    ui->setupUi(this);
    QPalette white = ui->label->palette();
    white.setColor(QPalette::All, QPalette::WindowText, Qt::white);
    ui->label->setPalette(white);
    ui->label->move(20, (height() - ui->label->height()) / 2);
}

promptwindow2::~promptwindow2() {
    delete ui;
}

QString promptwindow2::circleStyle(int colorId) {
    const char* fill = "#000000";
    if (colorId == 1)
        fill = "#FF4141";
    else if (colorId == 2)
        fill = "#FFFFFF";
    return QStringLiteral("QLabel{border:3px solid #FFFFCC0D;border-radius:50px;"
                          "background-color:%1;}")
        .arg(QLatin1String(fill));
}

void promptwindow2::setCurcolor(int colorId) {
    ui->label_2->setStyleSheet(circleStyle(colorId));
}

QString promptwindow2::circleStyleSheet() const {
    return ui->label_2->styleSheet();
}

QString promptwindow2::caption() const {
    return ui->label->text();
}

void promptwindow2::changeEvent(QEvent* event) {
    NoticeWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        ui->label->setText(tr("颜色"));
        ui->label_2->setText(QString());
    }
}

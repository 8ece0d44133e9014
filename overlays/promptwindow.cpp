#include "overlays/promptwindow.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>

#include "overlays/screengeometry.h"
#include "ui_promptwindow.h"

namespace {

constexpr int kBannerFadeStepMs = 150;
// The smallest size a long text of the tool notice is set in.
constexpr int kMinTextPoints = 12;
constexpr QSize kBannerSize(300, 60);

} // namespace

PromptWindow::PromptWindow(QWidget* parent, const IOverlayWindows& windows)
    : NoticeWindow(parent, {}, windows)
    , ui(new Ui_PromptWindow) {
    ui->setupUi(this);
    m_textFont = ui->label->font();
    QPalette white = ui->label->palette();
    white.setColor(QPalette::All, QPalette::WindowText, Qt::white);
    ui->label->setPalette(white);
    ui->label->move((width() - ui->label->width()) / 2, (height() - ui->label->height()) / 2);
}

PromptWindow::~PromptWindow() {
    delete ui;
}

void PromptWindow::setText(const QString& text) {
    // A longer text (a translation, a failure) is set smaller rather than cut at the edges.
    QFont font = m_textFont;
    while (font.pointSize() > kMinTextPoints &&
           QFontMetrics(font).horizontalAdvance(text) > ui->label->width())
        font.setPointSize(font.pointSize() - 1);
    ui->label->setFont(font);
    ui->label->setText(text);
}

QString PromptWindow::text() const {
    return ui->label->text();
}

void PromptWindow::setMode(int mode) {
    if (mode == 0) {
        ui->label->setVisible(true);
        ui->label_2->setVisible(false);
        ui->label_3->setVisible(false);
    } else {
        ui->label->setVisible(false);
    }
}

void PromptWindow::showWithTimer2() {
    setStyleSheet("background-color:#2F2F2F;border:1px solid #2F2F2F;border-radius:5px;");
    cornerRadius = 5;
    setGeometry(centredOn(monitor(), kBannerSize));
    QFont font("Arial", 20);
    font.setBold(true);
    ui->label->setFont(font);
    ui->label->setGeometry(70, 10, 200, 40);
    ui->label_3->setGeometry(10, 14, 32, 32);
    ui->label_3->setStyleSheet(
        "QLabel{border-image:url(:/appicon.png);background-color:transparent;border:0px}");
    ui->label_3->setVisible(true);
    startFade(kBannerFadeStepMs);
}

// A notice is only ever looked at: clicks go to nobody.
void PromptWindow::mousePressEvent(QMouseEvent* event) {
    event->ignore();
}

void PromptWindow::mouseReleaseEvent(QMouseEvent* event) {
    event->ignore();
}

void PromptWindow::mouseMoveEvent(QMouseEvent* event) {
    event->ignore();
}

void PromptWindow::changeEvent(QEvent* event) {
    NoticeWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        ui->label->setText(tr("Tavrio Setting"));
}

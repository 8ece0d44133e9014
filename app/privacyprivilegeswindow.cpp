#include "app/privacyprivilegeswindow.h"

#include <QApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTranslator>

#include "overlays/noticewindow.h"
#include "settings/orvotoolxmlclass.h"
#include "ui_privacyprivilegeswindow.h"

QTranslator* PrivacyprivilegesWindow::translator = nullptr;

namespace {

// The corners of the page's background picture.
constexpr int kCornerRadius = 14;

} // namespace

PrivacyprivilegesWindow::PrivacyprivilegesWindow(CSessionFacts facts, QWidget* parent,
                                                 const IOverlayWindows& windows)
    : QDialog(parent)
    , ui(new Ui_PrivacyprivilegesWindow)
    , sessionFacts(std::move(facts)) {
    ui->setupUi(this);
    changeLanguage(OrvoToolXmlClass::Language);
    connect(ui->pushButton, &QPushButton::clicked, this, &PrivacyprivilegesWindow::ClickButton);
    connect(ui->pushButton_2, &QPushButton::clicked, this, &PrivacyprivilegesWindow::ClickButton2);
    // The page covers the two buttons: the keyboard must not reach them unseen either. The
    // page's own controls take Tab.
    ui->pushButton->setFocusPolicy(Qt::NoFocus);
    ui->pushButton_2->setFocusPolicy(Qt::NoFocus);
    ui->quickWidget->setFocus(Qt::OtherFocusReason);

    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    QPalette pal = palette();
    pal.setBrush(QPalette::All, QPalette::Window, QBrush(Qt::transparent));
    setPalette(pal);
    setAutoFillBackground(true);
    // Without a compositing manager the transparent corners would show as squares: the window's
    // shape rounds them off, as the notices' does.
    if (!windows.opacityShows())
        setMask(NoticeWindow::roundedShape(size(), kCornerRadius));

    // The translator is in place before the page loads, so its texts come up translated.
    ui->quickWidget->setSource(QUrl(QStringLiteral("qrc:/PrivacyWindow.qml")));
    pageRoot = ui->quickWidget->rootObject();
    if (pageRoot) {
        connect(pageRoot, SIGNAL(qmlSignal(int, int)), this, SLOT(recvQmlMessage(int, int)));
        showFacts();
    }
}

PrivacyprivilegesWindow::~PrivacyprivilegesWindow() {
    delete ui;
}

void PrivacyprivilegesWindow::ClickButton() {
    done(1);
}

void PrivacyprivilegesWindow::ClickButton2() {
    done(0);
}

void PrivacyprivilegesWindow::recvQmlMessage(int id, int var1) {
    Q_UNUSED(var1);
    if (id == 0)
        done(0);
    else if (id == 1)
        done(1);
}

void PrivacyprivilegesWindow::changeLanguage(int lang) {
    if (translator) {
        QApplication::removeTranslator(translator);
        delete translator;
    }
    translator = new QTranslator;
    QString file;
    if (lang == 1)
        file = QStringLiteral(":/language_qm/lang_En.qm");
    else if (lang == 0)
        file = QStringLiteral(":/language_qm/lang_Cn.qm");
    if (translator->load(file))
        QApplication::installTranslator(translator);
    ui->retranslateUi(this);
    if (pageRoot) {
        ui->quickWidget->engine()->retranslate();
        showFacts();
    }
}

void PrivacyprivilegesWindow::showFacts() {
    pageRoot->setProperty("facts", sessionFacts.rows());
    pageRoot->setProperty("allMet", sessionFacts.allMet());
}

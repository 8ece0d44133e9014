#include "control/mainwindow.h"

#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QHideEvent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>
#include <QShowEvent>
#include <QTimerEvent>
#include <QTranslator>

#include "control/windowgeometry.h"
#include "input/ckeyboardhandler.h"
#include "overlays/promptwindow.h"
#include "overlays/screengeometry.h"
#include "platform/csession.h"
#include "settings/orvotoolxmlclass.h"
#include "ui_mainwindow.h"

MainWindow* Window1 = nullptr;

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui_MainWindow) {
    ui->setupUi(this);
    // 14 points of the original desktop, where a point is a logical pixel.
    QFont labelFont(QStringLiteral("Arial"));
    labelFont.setPixelSize(14);
    ui->label->setFont(labelFont);
    // Wide enough for the longest state in either language; presses go through it to the
    // header, which drags the window.
    ui->label->setGeometry(180, 30, 280, 30);
    ui->label->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui->label->setVisible(true);
    setFixedSize(999, 650);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);

    clickTimer.setSingleShot(true);
    connect(&clickTimer, &QTimer::timeout, this, &MainWindow::on_pushButton_clicked);
    currentTool = initialTool();

    loadPages();
    Qml_Init();

    // Notices show on the monitor of the slide show, where the audience looks.
    NoticeWindow::setPlacement([window = QPointer<MainWindow>(this)] {
        return window ? window->noticeMonitor() : QRect();
    });
    startupBanner = new PromptWindow;
    startupBanner->setText(tr("Tavrio Setting"));
    startupBanner->setMode(0);
    startupBanner->showWithTransperent();

    // The window shows itself briefly at start, then gets out of the way.
    startupTimerId = startTimer(500, Qt::CoarseTimer);

    changeLanguage(OrvoToolXmlClass::Language);
    setupUsbWatcher();

    keyTestShown = false;
    longKeyArmed = true;
}

MainWindow::~MainWindow() {
    // The pages go first, while the engine they were made by still exists.
    delete takeCentralWidget();
    delete ui;
    ui = nullptr;
    delete startupBanner;
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

void MainWindow::loadPages() {
    QQmlEngine* engine = ui->quickWidget->engine();
    engine->rootContext()->setContextProperty(QStringLiteral("colorScale"), &colorScale);
    // Set before the main page loads, so that its bindings find the window from the start.
    ui->quickWidget->rootContext()->setContextProperty(QStringLiteral("mainwindow"), this);

    const struct {
        QQuickWidget* widget;
        const char* source;
    } pages[] = {
        {ui->quickWidget, "qrc:/MainWindow.qml"},
        {ui->quick_helpwin, "qrc:/HelpWindow.qml"},
        {ui->quick_setwin, "qrc:/SetWindow.qml"},
        {ui->quick_keytextwin, "qrc:/KeyTextWindow.qml"},
    };
    for (const auto& page : pages) {
        page.widget->setGeometry(0, 0, 999, 650);
        page.widget->setSource(QUrl(QString::fromLatin1(page.source)));
        page.widget->setVisible(page.widget == ui->quickWidget);
    }

    // A page that failed to load has no root: it gets no pushes and sends nothing.
    mainPageRoot = ui->quickWidget->rootObject();
    helpPageRoot = ui->quick_helpwin->rootObject();
    setPageRoot = ui->quick_setwin->rootObject();
    keyTestPageRoot = ui->quick_keytextwin->rootObject();

    // Page roots are declarative objects: their signals are known by signature only. Every
    // page's header drags the window.
    for (QObject* root : {mainPageRoot, helpPageRoot, setPageRoot, keyTestPageRoot}) {
        if (root && root->metaObject()->indexOfSignal("qmlSignal(int,int,int,int)") >= 0)
            connect(root, SIGNAL(qmlSignal(int, int, int, int)), this,
                    SLOT(recvQmlMoveWindow(int, int, int, int)));
    }
    if (mainPageRoot) {
        connect(mainPageRoot, SIGNAL(qmlSignal1(int, int, int)), this,
                SLOT(recvQmlMessage1(int, int, int)));
        connect(mainPageRoot, SIGNAL(qmlSwitchres(QString, QString, QString)), this,
                SLOT(recvSwitchres(QString, QString, QString)));
    }
    if (helpPageRoot)
        connect(helpPageRoot, SIGNAL(qmlHelpWin(QString, QString, QString)), this,
                SLOT(recvSwitchres(QString, QString, QString)));
    if (setPageRoot)
        connect(setPageRoot, SIGNAL(qmlSetWin(QString, QString, QString)), this,
                SLOT(recvSwitchres(QString, QString, QString)));
    if (keyTestPageRoot)
        connect(keyTestPageRoot, SIGNAL(qmlKeyTextWin(QString, QString, QString)), this,
                SLOT(recvSwitchres(QString, QString, QString)));
}

QQuickWidget* MainWindow::mainPage() const {
    return ui->quickWidget;
}

QQuickWidget* MainWindow::helpPage() const {
    return ui->quick_helpwin;
}

QQuickWidget* MainWindow::setPage() const {
    return ui->quick_setwin;
}

QQuickWidget* MainWindow::keyTestPage() const {
    return ui->quick_keytextwin;
}

void MainWindow::showPage(QQuickWidget* page) {
    // The new page first, and the focus with it: a page hidden while it holds the focus makes
    // Qt look for the next focus inside that page.
    page->show();
    page->setFocus(Qt::OtherFocusReason);
    for (QQuickWidget* w :
         {ui->quickWidget, ui->quick_helpwin, ui->quick_setwin, ui->quick_keytextwin}) {
        if (w != page)
            w->hide();
    }
}

void MainWindow::showStartupBanner() {
    startupBanner->showWithTimer2();
}

void MainWindow::SetKeyboardClass(CKeyboardHandler* handler) {
    keyboardHandler = handler;
    connect(handler, &CKeyboardHandler::MysignalKeyboardMessage, this,
            &MainWindow::RecvKeboardMessage);
    connect(handler, &CKeyboardHandler::MysignalMouseMessage, this,
            &MainWindow::RecvGlobaleMouseMessage);
}

void MainWindow::setSession(const CSession& session) {
    setInputInjector(session.injector());
    setWindowFacts(session.windowFacts());
    setOverlayWindows(session.overlayWindows());
}

void MainWindow::setInputInjector(IInputInjector& injector) {
    syntheticInput.setInjector(injector);
}

void MainWindow::setWindowFacts(IWindowFacts& windows) {
    syntheticInput.setWindowFacts(windows);
}

void MainWindow::setOverlayWindows(const IOverlayWindows& windows) {
    overlayWindows = &windows;
    // The notices made before the session came.
    startupBanner->setOverlayWindows(windows);
    toolNotice->setOverlayWindows(windows);
}

void MainWindow::recvQmlMoveWindow(int x, int y, int startx, int starty) {
    Q_UNUSED(startx);
    Q_UNUSED(starty);
    // A header dragged off every screen could never be grabbed again.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect screens = screen ? screen->availableVirtualGeometry() : QRect(pos(), size());
    move(movedWithin(pos(), x, y, size(), screens));
}

void MainWindow::timerEvent(QTimerEvent* event) {
    const int id = event->timerId();
    if (id == languageTimerId) {
        killTimer(id);
        languageTimerId = -1;
        Qml_Init();
    } else if (id == refocusTimerId) {
        killTimer(id);
        refocusTimerId = -1;
        runRefocusSequence();
    } else if (id == pptTimerId) {
        killTimer(id);
        pptTimerId = -1;
        closeDrawingsForShowKey();
        syntheticInput.SetPPTFullScreen();
    } else if (id == startupTimerId) {
        // Recorded rather than taken as "any other id", so that a stray timer can never hide
        // the window in the middle of a presentation.
        killTimer(id);
        startupTimerId = -1;
        hide();
        showStartupBanner();
    } else {
        // Every timer of ours acts once; one whose id was lost must not fire on for ever.
        killTimer(id);
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The window only ever hides; the pen keys stay active in the background.
    hide();
    event->ignore();
}

void MainWindow::mousePressEvent(QMouseEvent* event) {
    Q_UNUSED(event);
}

void MainWindow::mouseReleaseEvent(QMouseEvent* event) {
    Q_UNUSED(event);
}

void MainWindow::mouseMoveEvent(QMouseEvent* event) {
    Q_UNUSED(event);
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Shown by us (not mapped again by the window manager): placed before it maps.
    if (!event->spontaneous()) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(centredIn(size(), screen->availableGeometry()));
    }
    keyTestShown = ui->quick_keytextwin->isVisibleTo(this) && !isMinimized();
}

void MainWindow::hideEvent(QHideEvent* event) {
    QMainWindow::hideEvent(event);
    // However the window went (its close icon, Alt+F4, the task bar), the pen keys act again.
    keyTestShown = false;
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && ui)
        keyTestShown = ui->quick_keytextwin->isVisibleTo(this) && isVisible() && !isMinimized();
    if (event->type() != QEvent::LanguageChange || !ui)
        return;
    refreshConnectionLabel();
    emit signalchangetext();
    // One engine serves all four pages.
    ui->quickWidget->engine()->retranslate();
}

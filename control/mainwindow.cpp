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

#include "control/pageview.h"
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

    // The keyboard starts on the main page, so the first Tab already moves inside it.
    showPage(Page::Main);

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
    releasePages();
    delete takeCentralWidget();
    delete ui;
    ui = nullptr;
    delete startupBanner;
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

namespace {

struct PageSource {
    const char* name;
    const char* url;
    // The signal its named messages come by.
    const char* namedMessages;
};

// In the order of MainWindow::Page.
const PageSource kPageSources[] = {
    {"quickWidget", "qrc:/MainWindow.qml", SIGNAL(qmlSwitchres(QString, QString, QString))},
    {"quick_helpwin", "qrc:/HelpWindow.qml", SIGNAL(qmlHelpWin(QString, QString, QString))},
    {"quick_setwin", "qrc:/SetWindow.qml", SIGNAL(qmlSetWin(QString, QString, QString))},
    {"quick_keytextwin", "qrc:/KeyTextWindow.qml",
     SIGNAL(qmlKeyTextWin(QString, QString, QString))},
};

} // namespace

PageView* MainWindow::page(Page which) {
    PageView*& view = pageViews[int(which)];
    if (view)
        return view;
    view = new PageView(ui->centralwidget);
    view->setObjectName(QString::fromLatin1(kPageSources[int(which)].name));
    // The connection label over the main page, under the others.
    if (which == Page::Main)
        view->stackUnder(ui->label);
    QQmlEngine* engine = view->engine();
    engine->rootContext()->setContextProperty(QStringLiteral("colorScale"), &colorScale);
    // Set before the main page loads, so that its bindings find the window from the start.
    if (which == Page::Main)
        view->rootContext()->setContextProperty(QStringLiteral("mainwindow"), this);
    view->setGeometry(0, 0, 999, 650);
    view->setVisible(false);
    view->setSource(QUrl(QString::fromLatin1(kPageSources[int(which)].url)));
    scalePage(view);

    // A page that failed to load has no root: it gets no pushes and sends nothing. Page roots
    // are declarative objects: their signals are known by signature only. Every page's header
    // drags the window.
    QObject* root = view->rootObject();
    QObject** roots[] = {&mainPageRoot, &helpPageRoot, &setPageRoot, &keyTestPageRoot};
    *roots[int(which)] = root;
    if (root) {
        if (root->metaObject()->indexOfSignal("qmlSignal(int,int,int,int)") >= 0)
            connect(root, SIGNAL(qmlSignal(int, int, int, int)), this,
                    SLOT(recvQmlMoveWindow(int, int, int, int)));
        if (which == Page::Main)
            connect(root, SIGNAL(qmlSignal1(int, int, int)), this,
                    SLOT(recvQmlMessage1(int, int, int)));
        connect(root, kPageSources[int(which)].namedMessages, this,
                SLOT(recvSwitchres(QString, QString, QString)));
    }
    // The stored settings, into the new page and those already there alike.
    Qml_Init();
    return view;
}

bool MainWindow::pagesLoaded() const {
    for (PageView* view : pageViews) {
        if (view)
            return true;
    }
    return false;
}

void MainWindow::releasePages() {
    for (PageView*& view : pageViews) {
        delete view;
        view = nullptr;
    }
    mainPageRoot = helpPageRoot = setPageRoot = keyTestPageRoot = nullptr;
    // The engine the pages shared, with its types, scripts and images.
    delete PageView::sharedEngine(this, false);
    handBackMemory();
}

QQuickWidget* MainWindow::mainPage() {
    return page(Page::Main);
}

QQuickWidget* MainWindow::helpPage() {
    return page(Page::Help);
}

QQuickWidget* MainWindow::setPage() {
    return page(Page::Settings);
}

QQuickWidget* MainWindow::keyTestPage() {
    return page(Page::KeyTest);
}

bool MainWindow::keyTestVisible() const {
    const PageView* keyTest = pageViews[int(Page::KeyTest)];
    return keyTest && keyTest->isVisibleTo(this);
}

void MainWindow::showPage(Page which) {
    visiblePage = which;
    // The new page first, and the focus with it: a page hidden while it holds the focus makes
    // Qt look for the next focus inside that page.
    PageView* shown = page(which);
    shown->show();
    shown->setFocus(Qt::OtherFocusReason);
    for (PageView* view : pageViews) {
        if (view && view != shown)
            view->hide();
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
    connect(handler, &CKeyboardHandler::chordsChanged, this, &MainWindow::pushChords);
    pushChords();
}

void MainWindow::setSession(const CSession& session) {
    setInputInjector(session.injector());
    setWindowFacts(session.windowFacts());
    setOverlayWindows(session.overlayWindows());
    setPointer(session.isWayland(), session.pointer());
}

void MainWindow::setPointer(bool mayBeStale, IPointer* pointer) {
    pointerMayBeStale = mayBeStale;
    sessionPointer = pointer;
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
    screenshotNotice->setOverlayWindows(windows);
}

void MainWindow::recvQmlMoveWindow(int x, int y, int startx, int starty) {
    Q_UNUSED(startx);
    Q_UNUSED(starty);
    // A header dragged off every screen could never be grabbed again.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect screens = screen ? screen->availableVirtualGeometry() : QRect(pos(), size());
    // The page says how far in its own units, which a scaled page draws smaller.
    move(movedWithin(pos(), qRound(x * pageScale), qRound(y * pageScale), size(), screens));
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
    } else if (id == pageReleaseTimerId) {
        killTimer(id);
        pageReleaseTimerId = -1;
        releasePages();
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
    if (pageReleaseTimerId != -1) {
        killTimer(pageReleaseTimerId);
        pageReleaseTimerId = -1;
    }
    // Let go of while the window was hidden: the page it showed comes back.
    if (!pagesLoaded())
        showPage(visiblePage);
    // Shown by us (not mapped again by the window manager): placed before it maps.
    if (!event->spontaneous()) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            fitInto(screen->availableGeometry());
            move(centredIn(size(), screen->availableGeometry()));
        }
    }
    keyTestShown = keyTestVisible() && !isMinimized();
}

void MainWindow::hideEvent(QHideEvent* event) {
    QMainWindow::hideEvent(event);
    // However the window went (its close icon, Alt+F4, the task bar), the pen keys act again.
    keyTestShown = false;
    // A program that waits hidden all day needs no pages: they go a while after the window, so
    // that showing it again at once finds them as they were.
    if (pageReleaseTimerId == -1 && pagesLoaded())
        pageReleaseTimerId = startTimer(pageReleaseDelayMs, Qt::VeryCoarseTimer);
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && ui)
        keyTestShown = keyTestVisible() && isVisible() && !isMinimized();
    if (event->type() != QEvent::LanguageChange || !ui)
        return;
    refreshConnectionLabel();
    emit signalchangetext();
    // One engine serves all four pages.
    if (QQmlEngine* engine = PageView::sharedEngine(this, false))
        engine->retranslate();
}

#include "app/ctrayicon.h"

#include <QAction>
#include <QEvent>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

CTrayIcon::CTrayIcon(QObject* parent)
    : QObject(parent)
    , m_menu(new QMenu)
    , m_show(m_menu->addAction(QString()))
    , m_quit(m_menu->addAction(QString()))
    , m_icon(new QSystemTrayIcon(this)) {
    // The installed theme icon by name, which a StatusNotifier panel draws at its own size; the
    // picture where no theme has it.
    m_icon->setIcon(
        QIcon::fromTheme(QStringLiteral("tavrio"), QIcon(QStringLiteral(":/tavrio.svg"))));
    m_icon->setContextMenu(m_menu);
    connect(m_show, &QAction::triggered, this, &CTrayIcon::showRequested);
    connect(m_quit, &QAction::triggered, this, &CTrayIcon::quitRequested);
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
        if (r == QSystemTrayIcon::Trigger || r == QSystemTrayIcon::DoubleClick)
            emit showRequested();
    });
    // The menu, a widget, hears of every language switch.
    m_menu->installEventFilter(this);
    retranslate();
    // Shown even when no tray is there yet: the icon docks once a tray appears.
    m_icon->show();
}

CTrayIcon::~CTrayIcon() {
    delete m_icon;
    delete m_menu;
}

bool CTrayIcon::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_menu && event->type() == QEvent::LanguageChange)
        retranslate();
    return QObject::eventFilter(watched, event);
}

void CTrayIcon::retranslate() {
    m_show->setText(tr("显示设置"));
    m_quit->setText(tr("退出"));
    const QString problem = CCaptureStatus::text(m_captureProblem);
    m_icon->setToolTip(problem.isEmpty() ? QStringLiteral("Tavrio")
                                         : QStringLiteral("Tavrio\n") + problem);
}

void CTrayIcon::setCaptureProblem(CCaptureStatus::Cause cause) {
    m_captureProblem = cause;
    retranslate();
}

QString CTrayIcon::toolTip() const {
    return m_icon->toolTip();
}

#include "control/pageview.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

PageView::PageView(QWidget* parent)
    : QQuickWidget(sharedEngine(parent), parent) {
    connect(quickWindow(), &QQuickWindow::activeFocusItemChanged, this, &PageView::watchFocusItem);
}

PageView::~PageView() {
    // The Quick window and its items go with the base class, after this part of the object:
    // their focus changes on the way must not reach it.
    disconnect(m_focusItemHides);
    disconnect(quickWindow(), nullptr, this, nullptr);
}

QQmlEngine* PageView::sharedEngine(QWidget* parent, bool make) {
    QObject* owner = parent ? static_cast<QObject*>(parent->window())
                            : static_cast<QObject*>(QCoreApplication::instance());
    auto* engine = owner->findChild<QQmlEngine*>(QString(), Qt::FindDirectChildrenOnly);
    if (!engine && make)
        engine = new QQmlEngine(owner);
    return engine;
}

void PageView::watchFocusItem() {
    disconnect(m_focusItemHides);
    m_focusItem = quickWindow()->activeFocusItem();
    if (!m_focusItem)
        return;
    // Visibility here is the item's effective one: it changes when any ancestor hides too.
    m_focusItemHides =
        connect(m_focusItem, &QQuickItem::visibleChanged, this, &PageView::releaseHiddenFocus);
    // Focus given back to the page widget returns to the item that had it, hidden or not.
    releaseHiddenFocus();
}

void PageView::releaseHiddenFocus() {
    if (!m_focusItem || m_focusItem->isVisible())
        return;
    QQuickItem* page = rootObject();
    if (page && page != m_focusItem)
        page->forceActiveFocus(Qt::OtherFocusReason);
    else
        m_focusItem->setFocus(false);
}

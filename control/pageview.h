#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QQuickWidget>

class QQmlEngine;
class QQuickItem;

// A page widget that shares one QML engine with every other page of its window, so that the
// pages load the Quick modules, types and images once between them.
//
// It also keeps the page's keyboard focus on something the user can see. Qt Quick walks its tab
// chain from the focused item whenever the page widget is hidden or Tab is pressed, and that walk
// never ends when it starts from an item inside a hidden panel: the whole program would hang.
// So the focus goes back to the page itself as soon as the focused item stops being visible.
class PageView : public QQuickWidget {
    Q_OBJECT
public:
    explicit PageView(QWidget* parent = nullptr);
    ~PageView() override;

    // The engine of the top-level window that holds parent, made on first use (unless make is
    // false) as a child of that window; the window's widgets are created before it and
    // therefore destroyed first. Null when there is none and none is to be made.
    static QQmlEngine* sharedEngine(QWidget* parent, bool make = true);

private:
    void watchFocusItem();
    void releaseHiddenFocus();

    QPointer<QQuickItem> m_focusItem;
    QMetaObject::Connection m_focusItemHides;
};

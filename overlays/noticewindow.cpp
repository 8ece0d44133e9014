#include "overlays/noticewindow.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <QApplication>
#include <QPainterPath>
#include <QPalette>
#include <QRegion>
#include <QTimerEvent>

#include "overlays/screengeometry.h"
#include "platform/ioverlaywindows.h"

namespace {

constexpr QSize kNoticeSize(380, 180);
constexpr int kFadeStepMs = 60;
constexpr int kDelayMs = 500;
constexpr double kFadeStep = 0.05;

NoticeWindow::Placement& placement() {
    static NoticeWindow::Placement chosen;
    return chosen;
}

} // namespace

void NoticeWindow::setPlacement(Placement chosen) {
    placement() = std::move(chosen);
}

QRect NoticeWindow::monitor() const {
    if (!m_monitor.isEmpty())
        return m_monitor;
    const QRect chosen = placement() ? placement()() : QRect();
    return chosen.isEmpty() ? monitorUnderPointer() : chosen;
}

NoticeWindow::NoticeWindow(QWidget* parent, Qt::WindowFlags extraFlags,
                           const IOverlayWindows& windows)
    : QWidget(parent)
    , overlayWindows(&windows) {
    // Tool keeps it off the task bar; the notice never steals focus from the presentation. Out
    // of the window manager's hands, it stacks where it is raised: above everything.
    setWindowFlags(Qt::Window | Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                   Qt::X11BypassWindowManagerHint | Qt::WindowTransparentForInput |
                   Qt::WindowDoesNotAcceptFocus | extraFlags);
    setAttribute(Qt::WA_ShowWithoutActivating);
    resize(kNoticeSize);
    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::Window, solidFill());
    setPalette(pal);
    setAutoFillBackground(true);
    shapeToSize();
    m_keepAbove = windows.keepAbove(this);
}

void NoticeWindow::setOverlayWindows(const IOverlayWindows& windows) {
    overlayWindows = &windows;
    m_keepAbove = windows.keepAbove(this);
}

QRegion NoticeWindow::roundedShape(QSize size, int radius) {
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), radius, radius);
    return QRegion(path.toFillPolygon().toPolygon());
}

bool NoticeWindow::opacityShows() const {
    return overlayWindows->opacityShows();
}

QColor NoticeWindow::solidFill() {
    return QColor(0x3C, 0x3C, 0x3C);
}

// The window is opaque (a picture's transparent corners would show black, its half-transparent
// black would be solid black, and the black pen colour lost on it), so its shape rounds the
// corners off, for the size it has at each show.
void NoticeWindow::shapeToSize() {
    setMask(roundedShape(size(), cornerRadius));
}

void NoticeWindow::hideAllBeforeGrab(const IOverlayWindows& overlays) {
    std::vector<NoticeWindow*> shown;
    QRegion uncovered;
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (QWidget* widget : windows) {
        auto* notice = qobject_cast<NoticeWindow*>(widget);
        if (notice && notice->isVisible()) {
            shown.push_back(notice);
            uncovered += logicalToDevice(monitorLayout(), notice->geometry());
        }
    }
    if (shown.empty())
        return;

    overlays.uncover(uncovered, [&] {
        for (NoticeWindow* notice : shown) {
            notice->stopFade();
            notice->opacity = 0.0;
            notice->hide();
        }
        // Our own windows beneath cannot wait for the event loop: they draw now.
        for (QWidget* widget : windows) {
            if (widget->isVisible() && !qobject_cast<NoticeWindow*>(widget) &&
                uncovered.intersects(logicalToDevice(monitorLayout(), widget->geometry())))
                widget->repaint();
        }
    });
}

QRect NoticeWindow::centredOn(const QRect& screen, QSize size) {
    return QRect(screen.x() + (screen.width() - size.width()) / 2,
                 screen.y() + (screen.height() - size.height()) / 2, size.width(), size.height());
}

void NoticeWindow::showWithTimer() {
    setGeometry(centredOn(monitor(), kNoticeSize));
    startFade(kFadeStepMs);
}

void NoticeWindow::showWithTransperent() {
    setGeometry(centredOn(monitor(), kNoticeSize));
    stopFade();
    opacity = 0.0;
    applyOpacity(opacity);
}

void NoticeWindow::delayShow() {
    // A second request restarts the delay; the first timer would otherwise run on as a fade.
    if (delayTimerId != -1)
        killTimer(delayTimerId);
    delayTimerId = startTimer(kDelayMs);
}

void NoticeWindow::hideWindow() {
    stopFade();
    applyOpacity(0.0);
}

void NoticeWindow::startFade(int intervalMs) {
    stopFade();
    opacity = 1.0;
    applyOpacity(opacity);
    // Above whatever the window manager raised since it last showed: a show gone full screen.
    raise();
    fadeTimerId = startTimer(intervalMs);
}

void NoticeWindow::stopFade() {
    if (fadeTimerId != -1) {
        killTimer(fadeTimerId);
        fadeTimerId = -1;
    }
}

void NoticeWindow::applyOpacity(double value) {
    if (value <= 0.0) {
        setWindowOpacity(0.0);
        hide();
        return;
    }
    if (!isVisible()) {
        shapeToSize();
        show();
    }
    // Where opacity does not show, the notice stays solid until its time is up.
    setWindowOpacity(opacityShows() ? value : 1.0);
    // A notice fades while no events come, which is when the toolkit would send its requests.
    overlayWindows->flush();
}

void NoticeWindow::timerEvent(QTimerEvent* event) {
    const int id = event->timerId();
    if (id == delayTimerId) {
        killTimer(id);
        delayTimerId = -1;
        showWithTimer();
        return;
    }
    opacity -= kFadeStep;
    applyOpacity(std::max(opacity, 0.0));
    if (opacity <= 0.0) {
        killTimer(id);
        if (id == fadeTimerId)
            fadeTimerId = -1;
    }
}

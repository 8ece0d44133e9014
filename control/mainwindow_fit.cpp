#include "control/mainwindow.h"

#include <cmath>

#include <QLabel>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>

#include "control/pageview.h"
#include "control/windowgeometry.h"
#include "ui_mainwindow.h"

namespace {

// The pages' own size and the connection label's place on the main page, at scale 1.
constexpr QSize kPageSize(999, 650);
constexpr QRect kLabelGeometry(180, 30, 280, 30);
constexpr int kLabelPixels = 14;

QSize scaled(QSize size, qreal k) {
    return QSize(int(std::floor(size.width() * k)), int(std::floor(size.height() * k)));
}

} // namespace

// The pages keep their size and are drawn smaller, their lists and popups with them; the window
// shows just what they draw.
void MainWindow::scalePage(PageView* view) const {
    QQuickItem* content = view->quickWindow()->contentItem();
    content->setTransformOrigin(QQuickItem::TopLeft);
    content->setScale(pageScale);
}

void MainWindow::fitInto(const QRect& area) {
    const qreal k = fitScale(kPageSize, area.size());
    if (qFuzzyCompare(k, pageScale))
        return;
    pageScale = k;
    for (PageView* view : pageViews) {
        if (view)
            scalePage(view);
    }
    QFont labelFont = ui->label->font();
    labelFont.setPixelSize(std::max(1, int(std::lround(kLabelPixels * k))));
    ui->label->setFont(labelFont);
    ui->label->setGeometry(
        QRect((QPointF(kLabelGeometry.topLeft()) * k).toPoint(), scaled(kLabelGeometry.size(), k)));
    setFixedSize(scaled(kPageSize, k));
}

#include "control/mainwindow.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>

// The notice comes after the grab: a picture never holds our notices.
void MainWindow::screenshotPress() {
    toolNotice->setText(tr("截图"));
    FullScreenShot();
    toolNotice->showWithTimer();
}

void MainWindow::FullScreenShot() {
    FullScreenShot(QDateTime::currentDateTime());
}

void MainWindow::FullScreenShot(const QDateTime& when) {
    const QString folder = screenshotFolder(QDir::homePath(), when);
    mkMutiDir(folder);
    // At the screen's own pixel size: twice the logical size on a double-density screen.
    const QPixmap shot = grabPrimaryScreen();
    // A failed save stays silent; the next press tries again.
    shot.save(screenshotFile(folder, when), nullptr, 50);
}

QString MainWindow::screenshotFolder(const QString& home, const QDateTime& when) {
    return home + QStringLiteral("/Desktop/Tavrio/") + when.toString(QStringLiteral("yyyyMMdd"));
}

QString MainWindow::screenshotFile(const QString& folder, const QDateTime& when) {
    const QString stem =
        folder + QLatin1Char('/') + when.toString(QStringLiteral("yyyyMMddhhmmss"));
    QString path = stem + QStringLiteral(".png");
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = stem + QStringLiteral("-%1.png").arg(n);
    return path;
}

QString MainWindow::mkMutiDir(QString path) {
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return path;
    const QString parent = mkMutiDir(path.left(slash));
    const QString name = path.mid(slash + 1);
    if (name.isEmpty())
        return parent;
    QDir(parent.isEmpty() ? QStringLiteral("/") : parent).mkpath(name);
    return parent + QLatin1Char('/') + name;
}

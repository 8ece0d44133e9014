#include "control/mainwindow.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>

#include "overlays/noticewindow.h"
#include "settings/cnewfile.h"
#include "settings/cregularfile.h"
#include "settings/orvotoolxmlclass.h"

namespace {

// Names tried for the shots of one second before giving up.
constexpr int kMaxShotsPerSecond = 1000;
// The user-dirs file names a handful of folders; more than this is no such file.
constexpr qint64 kMaxUserDirsBytes = 64 * 1024;

// Closes the folder descriptor it holds.
class FolderFd {
public:
    explicit FolderFd(int fd)
        : m_fd(fd) {}
    ~FolderFd() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderFd(const FolderFd&) = delete;
    FolderFd& operator=(const FolderFd&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd = -1;
};

// Opens the folder name inside parent, making it when missing. Where others can write to the
// parent (a shared desktop), they could have put a link there to steer the shots elsewhere: a
// link is followed only when this user made it.
int enterFolder(int parent, const QByteArray& name) {
    if (::mkdirat(parent, name.constData(), 0777) != 0 && errno != EEXIST)
        return -1;
    const int fd =
        ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 || (errno != ELOOP && errno != ENOTDIR))
        return fd;
    struct stat link;
    if (::fstatat(parent, name.constData(), &link, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISLNK(link.st_mode) || link.st_uid != ::geteuid())
        return -1;
    return ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

} // namespace

// The notice comes after the grab: a picture never holds our notices.
void MainWindow::screenshotPress() {
    const QDateTime when = QDateTime::currentDateTime();
    requestScreenshot([this, when](const QImage& picture) {
        // At the screen's own pixel size: twice the logical size on a double-density screen.
        const QString file =
            picture.isNull() ? QString()
                             : saveScreenshot(QPixmap::fromImage(picture), desktopFolder(), when);
        if (file.isEmpty())
            screenshotNotice->showNotSaved();
        else
            screenshotNotice->showSaved(file);
    });
}

void MainWindow::requestScreenshot(std::function<void(const QImage&)> done) {
    if (OrvoToolXmlClass::ScreenshotAllScreens != 1) {
        requestScreenPicture(toolMonitor(), std::move(done));
        return;
    }
    NoticeWindow::hideAllBeforeGrab(*overlayWindows);
    grabber().grabDesktop(this, std::move(done));
}

bool MainWindow::FullScreenShot() {
    return FullScreenShot(QDateTime::currentDateTime());
}

bool MainWindow::FullScreenShot(const QDateTime& when) {
    // Every grabber answers once, in bounded time, from the event loop.
    QImage picture;
    QEventLoop answered;
    requestScreenshot([&](const QImage& image) {
        picture = image;
        answered.quit();
    });
    answered.exec();
    // At the screen's own pixel size: twice the logical size on a double-density screen.
    return !picture.isNull() &&
           !saveScreenshot(QPixmap::fromImage(picture), desktopFolder(), when).isEmpty();
}

QString MainWindow::desktopFolder() {
    // Read here and not by QStandardPaths, which opens the file blocking: a FIFO in its place
    // would hold the shot (and the window) until someone wrote to it.
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    const QByteArray userDirs =
        CRegularFile::read(config + QStringLiteral("/user-dirs.dirs"), kMaxUserDirsBytes);
    QString desktop;
    for (const QByteArray& raw : userDirs.split('\n')) {
        const QByteArray line = raw.trimmed();
        // XDG_DESKTOP_DIR="$HOME/Desktop", the last such line counting.
        const QByteArray key = QByteArrayLiteral("XDG_DESKTOP_DIR=");
        if (!line.startsWith(key))
            continue;
        QString value = QString::fromUtf8(line.mid(key.size()));
        if (value.size() > 2 && value.startsWith(QLatin1Char('"')) &&
            value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        if (value.startsWith(QLatin1String("$HOME")))
            value = QDir::homePath() + value.mid(5);
        if (value.size() > 1 && value.endsWith(QLatin1Char('/')))
            value.chop(1);
        desktop = value;
    }
    return desktop.isEmpty() ? QDir::homePath() + QStringLiteral("/Desktop") : desktop;
}

QString MainWindow::screenshotFolder(const QString& desktop, const QDateTime& when) {
    return desktop + QStringLiteral("/Tavrio/") + when.toString(QStringLiteral("yyyyMMdd"));
}

QString MainWindow::screenshotFile(const QString& folder, const QDateTime& when, int n) {
    const QString stem =
        folder + QLatin1Char('/') + when.toString(QStringLiteral("yyyyMMddhhmmss"));
    return n < 2 ? stem + QStringLiteral(".png") : stem + QStringLiteral("-%1.png").arg(n);
}

QString MainWindow::saveScreenshot(const QPixmap& shot, const QString& desktop,
                                   const QDateTime& when) {
    QByteArray png;
    {
        QBuffer buffer(&png);
        if (shot.isNull() || !buffer.open(QIODevice::WriteOnly) || !shot.save(&buffer, "PNG", 50))
            return QString();
    }
    mkMutiDir(desktop);
    const QString folder = screenshotFolder(desktop, when);
    const FolderFd top(
        ::open(QFile::encodeName(desktop).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const FolderFd tavrio(top.get() < 0 ? -1 : enterFolder(top.get(), "Tavrio"));
    const FolderFd day(
        tavrio.get() < 0
            ? -1
            : enterFolder(tavrio.get(), QFile::encodeName(QFileInfo(folder).fileName())));
    if (day.get() < 0)
        return QString();

    // Written whole before it has a name, so a full disk leaves no cut file behind; the name
    // is then taken without replacing anything, another shot of the same second or a planted
    // link alike.
    CNewFile file(day.get(), 0666);
    if (!file.write(png) || !file.sync())
        return QString();
    for (int n = 1; n <= kMaxShotsPerSecond; ++n) {
        const QString path = screenshotFile(folder, when, n);
        if (file.link(QFile::encodeName(QFileInfo(path).fileName())))
            return path;
        if (errno != EEXIST)
            return QString();
    }
    return QString();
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

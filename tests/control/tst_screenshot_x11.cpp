#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QRandomGenerator>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <memory>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/x11/cx11screengrabber.h"
#include "platform/x11/cx11shmsegments.h"
#include "control/mainwindow.h"
#include "platform/csession.h"
#include "overlays/pizhuform.h"
#include "overlays/promptwindow.h"
#include "support/fifoguard.h"
#include "support/tmpfsfolder.h"
#include "support/writefailure.h"
#include "support/xtestapplication.h"

namespace {

constexpr QSize kNativeScreen(1280, 720);

QDateTime at(const QString& text) {
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
}

constexpr uid_t kOtherAccount = 65534;
const char kDay[] = "20260601";
const char kShot[] = "20260601093015.png";
// A user-dirs configuration that is a FIFO.
const char kFifo[] = "fifo";

QDateTime shotTime() {
    return QDateTime(QDate(2026, 6, 1), QTime(9, 30, 15, 100));
}

enum Planted { DanglingLink, LinkToOurFile, ForeignDayLink, ForeignTavrioLink, OwnDayLink };
enum Blocked { Writable, ReadOnlyFolder, FileInTheWay };

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                               QDir::NoDotAndDotDot);
}

bool giveAway(const QString& path) {
    return ::lchown(QFile::encodeName(path).constData(), kOtherAccount, kOtherAccount) == 0;
}

// A picture that compresses badly, so that its PNG needs several pages.
QPixmap noise(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, random.generate() | 0xff000000u);
    return QPixmap::fromImage(image);
}

// The main window on the X11 session's back ends, with the tool notice in reach.
class Window : public MainWindow {
public:
    explicit Window(CSession& session) {
        setSession(session);
        setScreenGrabber(session.makeScreenGrabber());
    }
    using MainWindow::screenshotNotice;
    using MainWindow::screenshotPress;
    using MainWindow::toolNotice;
};

} // namespace

// Screenshots on a real X server whose screen is shown at twice the density.
class TestScreenshotX11 : public QObject {
    Q_OBJECT
public:
    CSession* session = nullptr;

private slots:
    void initTestCase();
    void init();
    void names_data();
    void names();
    void mkMutiDirBuildsTheChain();
    void shotsOfOneSecondAreKept();
    void frozenPictureLinesUp();
    void sharedMemoryGrabMatchesPlainGrab();
    void sharedMemoryIsKeptForTheNextPicture();
    void pictureThreadGoesWhenIdle();

    void desktopFolderIsTheConfiguredOne_data();
    void desktopFolderIsTheConfiguredOne();
    void plantedLinksAreNeverFollowed_data();
    void plantedLinksAreNeverFollowed();
    void failedWriteLeavesNoFile_data();
    void failedWriteLeavesNoFile();
    void failedSaveIsReported_data();
    void failedSaveIsReported();

private:
    // Makes HOME (and its configuration) a new folder of this case's own.
    void useFreshHome();
    // Sets the desktop folder through the user-dirs configuration.
    void configureDesktop(const QString& folder);

    QTemporaryDir m_home;
};

void TestScreenshotX11::initTestCase() {
    QVERIFY(m_home.isValid());
    qputenv("HOME", QFile::encodeName(m_home.path()));
    // No desktop is configured there: shots go to ~/Desktop.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(".config")));
    QCOMPARE(QDir::homePath(), m_home.path());
}

void TestScreenshotX11::init() {
    qputenv("HOME", QFile::encodeName(m_home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(".config")));
}

void TestScreenshotX11::useFreshHome() {
    const QString home = m_home.filePath(QString::fromLatin1(QTest::currentTestFunction()) + '-' +
                                         QString::fromUtf8(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(home + "/.config"));
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + "/.config"));
    QCOMPARE(QDir::homePath(), home);
}

void TestScreenshotX11::names_data() {
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("file");
    QTest::newRow("afternoon") << at("2026-03-07 14:05:09.000") << "20260307"
                               << "20260307140509.png";
    QTest::newRow("last instant of a day") << at("2026-12-31 23:59:59.999") << "20261231"
                                           << "20261231235959.png";
    QTest::newRow("midnight") << at("2027-01-01 00:00:00.000") << "20270101"
                              << "20270101000000.png";
}

// One reading of the clock names both, so a shot at midnight is filed in the day of its name.
void TestScreenshotX11::names() {
    QFETCH(QDateTime, when);
    QFETCH(QString, folder);
    QFETCH(QString, file);
    const QString dir = MainWindow::screenshotFolder(QStringLiteral("/h/Desktop"), when);
    QCOMPARE(dir, "/h/Desktop/Tavrio/" + folder);
    QCOMPARE(MainWindow::screenshotFile(dir, when), dir + "/" + file);
}

void TestScreenshotX11::mkMutiDirBuildsTheChain() {
    const QString path = m_home.path() + "/a/b/c";
    QCOMPARE(MainWindow::mkMutiDir(path), path);
    QVERIFY(QFileInfo(path).isDir());
    QCOMPARE(MainWindow::mkMutiDir(path), path); // already there
}

void TestScreenshotX11::shotsOfOneSecondAreKept() {
    QVERIFY(!QFileInfo::exists(m_home.path() + "/Desktop/Tavrio"));
    const QSize logical = QGuiApplication::primaryScreen()->size();
    QCOMPARE(logical, kNativeScreen / 2);

    Window window(*session);
    const QDateTime when = at("2026-06-01 09:30:15.100");
    window.FullScreenShot(when);
    window.FullScreenShot(when.addMSecs(500));
    window.FullScreenShot(when.addMSecs(800));

    const QDir day(m_home.path() + "/Desktop/Tavrio/20260601");
    QCOMPARE(day.entryList(QDir::Files, QDir::Name),
             QStringList({"20260601093015-2.png", "20260601093015-3.png", "20260601093015.png"}));
    for (const QString& name : day.entryList(QDir::Files)) {
        const QImage image(day.filePath(name));
        QCOMPARE(image.size(), kNativeScreen); // native pixels, not the logical size
    }
}

// The frozen picture has the screen's own pixels; the overlay must show each where it was.
void TestScreenshotX11::frozenPictureLinesUp() {
    auto* image = new QPixmap(kNativeScreen);
    image->setDevicePixelRatio(2);
    image->fill(Qt::white);
    {
        QPainter painter(image);
        painter.fillRect(QRect(100, 100, 50, 50), Qt::blue); // logical units
    }
    PizhuForm form;
    form.Setbackground(image);
    form.resize(kNativeScreen / 2);
    const QImage shown = form.grab().toImage();
    QCOMPARE(shown.size(), kNativeScreen);
    QCOMPARE(shown.pixelColor(250, 250), QColor(Qt::blue)); // native pixels
    QCOMPARE(shown.pixelColor(350, 350), QColor(Qt::white));
    QCOMPARE(shown.pixelColor(190, 190), QColor(Qt::white));
}

// Through shared memory the picture is the plain grab's, pixel for pixel, at the screen's own
// resolution, and answers from the event loop as every grabber does.
void TestScreenshotX11::sharedMemoryGrabMatchesPlainGrab() {
    QImage pattern(200, 120, QImage::Format_RGB32);
    for (int y = 0; y < pattern.height(); ++y)
        for (int x = 0; x < pattern.width(); ++x)
            pattern.setPixel(x, y, qRgb(x % 256, (y * 2) % 256, (x + y) % 256));
    QLabel window;
    window.setWindowFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    window.setPixmap(QPixmap::fromImage(pattern));
    window.setGeometry(30, 20, 200, 120);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect area = QGuiApplication::primaryScreen()->geometry();
    CX11ScreenGrabber grabber;
    QCOMPARE(grabber.mechanism(), QStringLiteral("x11-shm"));
    QImage plain;
    // The window is on the screen once the plain grab shows it.
    QTRY_VERIFY((plain = CX11ScreenGrabber::grabPlain(area)).pixelColor(70, 50) ==
                pattern.pixelColor(5, 5));
    const QImage shared = grabber.grabShared(QRect(QPoint(0, 0), kNativeScreen));
    QCOMPARE(shared.size(), kNativeScreen);
    QCOMPARE(plain.size(), kNativeScreen);
    QVERIFY(shared.convertToFormat(QImage::Format_RGB32) ==
            plain.convertToFormat(QImage::Format_RGB32));

    QImage answer;
    bool answered = false;
    grabber.grab(area, this, [&](const QImage& picture) {
        answer = picture;
        answered = true;
    });
    QVERIFY(!answered);
    QTRY_VERIFY(answered);
    QVERIFY(answer.convertToFormat(QImage::Format_RGB32) ==
            plain.convertToFormat(QImage::Format_RGB32));

    // The picture comes through a connection of its own, yet what ours did just before (a
    // window hidden so as not to be in it) is done first.
    window.hide();
    answered = false;
    grabber.grab(area, this, [&](const QImage& picture) {
        answer = picture;
        answered = true;
    });
    QTRY_VERIFY(answered);
    QVERIFY(answer.pixelColor(70, 50) != pattern.pixelColor(5, 5));
}

// A picture's segment is kept for the next picture of the same size, which shows the screen as
// it is by then, not what the segment held; another size has one of its own, and the kept one
// goes when handed back.
void TestScreenshotX11::sharedMemoryIsKeptForTheNextPicture() {
    CX11ScreenGrabber grabber;
    const QRect whole(QPoint(0, 0), kNativeScreen);
    const uchar* first = nullptr;
    {
        const QImage picture = grabber.grabShared(whole);
        QVERIFY(!picture.isNull());
        first = picture.constBits();
    }
    QVERIFY(CX11ShmSegments::keptBytes() > 0);

    QLabel window;
    window.setWindowFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    window.setStyleSheet(QStringLiteral("background: #3060c0"));
    window.setGeometry(40, 30, 120, 80);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QColor blue(0x30, 0x60, 0xc0);
    const QRect area = QGuiApplication::primaryScreen()->geometry();
    QTRY_COMPARE(CX11ScreenGrabber::grabPlain(area).pixelColor(100, 70), blue);
    {
        const QImage again = grabber.grabShared(whole);
        QCOMPARE(again.constBits(), first);
        QCOMPARE(CX11ShmSegments::keptBytes(), std::size_t(0));
        QCOMPARE(again.pixelColor(100, 70), blue);
        const QImage smaller = grabber.grabShared(QRect(0, 0, 64, 64));
        QVERIFY(!smaller.isNull());
        QVERIFY(smaller.constBits() != first);
    }
    QVERIFY(CX11ShmSegments::keptBytes() > 0);
    CX11ShmSegments::release();
    QCOMPARE(CX11ShmSegments::keptBytes(), std::size_t(0));
}

// The thread and connection that take pictures go once none was asked for a while, and come
// back with the next picture.
void TestScreenshotX11::pictureThreadGoesWhenIdle() {
    CX11ScreenGrabber grabber;
    grabber.setThreadIdleMs(100);
    const QRect area = QGuiApplication::primaryScreen()->geometry();
    for (int round = 0; round < 2; ++round) {
        QImage answer;
        bool answered = false;
        grabber.grab(area, this, [&](const QImage& picture) {
            answer = picture;
            answered = true;
        });
        QVERIFY(grabber.threadRunning());
        QTRY_VERIFY(answered);
        QVERIFY(!answer.isNull());
        QTRY_VERIFY(!grabber.threadRunning());
    }
}

void TestScreenshotX11::configureDesktop(const QString& folder) {
    QVERIFY(writeFile(QDir::homePath() + "/.config/user-dirs.dirs",
                      "XDG_DESKTOP_DIR=\"" + QFile::encodeName(folder) + "\"\n"));
}

void TestScreenshotX11::desktopFolderIsTheConfiguredOne_data() {
    QTest::addColumn<QByteArray>("userDirs"); // null: no configuration file
    QTest::addColumn<QString>("desktop");     // below the home folder

    QTest::newRow("German desktop")
        << QByteArray("XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n") << "Schreibtisch";
    QTest::newRow("Chinese desktop")
        << QByteArray("# written by xdg-user-dirs-update\nXDG_DOWNLOAD_DIR=\"$HOME/下载\"\n"
                      "XDG_DESKTOP_DIR=\"$HOME/桌面\"\n")
        << QString::fromUtf8("桌面");
    QTest::newRow("no configuration") << QByteArray() << "Desktop";
    QTest::newRow("configuration without a desktop")
        << QByteArray("XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n") << "Desktop";
    // Nobody writes to it: reading it would wait for ever.
    QTest::newRow("configuration a FIFO") << QByteArray(kFifo) << "Desktop";
}

void TestScreenshotX11::desktopFolderIsTheConfiguredOne() {
    QFETCH(QByteArray, userDirs);
    QFETCH(QString, desktop);
    useFreshHome();
    const QString home = QDir::homePath();
    const QString config = home + "/.config/user-dirs.dirs";
    if (userDirs == kFifo)
        QCOMPARE(::mkfifo(QFile::encodeName(config).constData(), 0600), 0);
    else if (!userDirs.isNull())
        QVERIFY(writeFile(config, userDirs));

    Window window(*session);
    {
        FifoGuard guard(config);
        QVERIFY(window.FullScreenShot(shotTime()));
        QVERIFY2(!guard.waitedForWriter() && !guard.wasRead(), "the FIFO was waited on or read");
    }

    const QString day = home + '/' + desktop + "/Tavrio/" + kDay;
    QCOMPARE(entries(day), QStringList{kShot});
    QVERIFY(!QImage(day + '/' + kShot).isNull());
    // Nothing of ours under a folder the user did not name.
    QCOMPARE(QFileInfo::exists(home + "/Desktop"), desktop == "Desktop");
}

void TestScreenshotX11::plantedLinksAreNeverFollowed_data() {
    QTest::addColumn<int>("planted");
    QTest::addColumn<QString>("saved"); // the file name in the day folder; empty: not saved

    QTest::newRow("dangling link named like the shot")
        << int(DanglingLink) << "20260601093015-2.png";
    QTest::newRow("link named like the shot to a file of ours")
        << int(LinkToOurFile) << "20260601093015-2.png";
    QTest::newRow("day folder a link of another account") << int(ForeignDayLink) << "";
    QTest::newRow("Tavrio folder a link of another account") << int(ForeignTavrioLink) << "";
    QTest::newRow("day folder a link of our own") << int(OwnDayLink) << kShot;
}

// A classroom's shared desktop (sticky, writable by all) where another account has prepared
// today's folder for the next shot.
void TestScreenshotX11::plantedLinksAreNeverFollowed() {
    QFETCH(int, planted);
    QFETCH(QString, saved);
    const bool foreignFolder = planted == ForeignDayLink || planted == ForeignTavrioLink;
    if (foreignFolder && ::geteuid() != 0)
        QSKIP("links of another account can only be made by root");

    useFreshHome();
    const QString home = QDir::homePath();
    const QString shared = home + "/shared";
    const QString victim = home + "/.config/victim";
    QVERIFY(QDir().mkpath(shared + "/Tavrio"));
    QVERIFY(QDir().mkpath(victim));
    QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    QCOMPARE(::chmod(QFile::encodeName(shared + "/Tavrio").constData(), 01777), 0);
    QVERIFY(writeFile(victim + "/precious", "precious"));
    configureDesktop(shared);
    const QString day = shared + "/Tavrio/" + kDay;

    switch (planted) {
    case DanglingLink:
        QVERIFY(QDir().mkpath(day));
        QVERIFY(QFile::link(victim + "/planted.png", day + '/' + kShot));
        break;
    case LinkToOurFile:
        QVERIFY(QDir().mkpath(day));
        QVERIFY(QFile::link(victim + "/precious", day + '/' + kShot));
        break;
    case ForeignDayLink:
        QVERIFY(QFile::link(victim, day));
        QVERIFY(giveAway(day));
        break;
    case ForeignTavrioLink:
        QVERIFY(QDir(shared).rmdir("Tavrio"));
        QVERIFY(QDir().mkpath(victim + '/' + kDay));
        QVERIFY(QFile::link(victim, shared + "/Tavrio"));
        QVERIFY(giveAway(shared + "/Tavrio"));
        break;
    case OwnDayLink:
        QVERIFY(QFile::link(victim, day));
        break;
    }
    const QStringList victimBefore = entries(victim);

    const QString path = MainWindow::saveScreenshot(noise(QSize(64, 48)), shared, shotTime());

    QCOMPARE(path, saved.isEmpty() ? QString() : day + '/' + saved);
    if (planted == OwnDayLink) {
        QCOMPARE(entries(victim), QStringList() << kShot << "precious");
    } else {
        QCOMPARE(entries(victim), victimBefore);
        QCOMPARE(contents(victim + "/precious"), QByteArray("precious"));
        QCOMPARE(entries(victim + '/' + kDay), QStringList());
    }
    if (!path.isEmpty())
        QCOMPARE(QImage(path).size(), QSize(64, 48));
}

void TestScreenshotX11::failedWriteLeavesNoFile_data() {
    QTest::addColumn<int>("failure");
    QTest::newRow("file system full") << int(WriteFailure::NoFreeSpace);
    QTest::newRow("one free page for a larger picture") << int(WriteFailure::OneFreePage);
    QTest::newRow("file size limit below the picture") << int(WriteFailure::FileSizeLimit);
}

void TestScreenshotX11::failedWriteLeavesNoFile() {
    QFETCH(int, failure);
    useFreshHome();
    const QString desktop = QDir::homePath() + "/desktop";
    WriteFailure writes(WriteFailure::Kind(failure), desktop, 512 * 1024);
    if (!writes.isPossible())
        QSKIP("this process cannot mount a small file system");
    const QString day = desktop + "/Tavrio/" + kDay;
    QVERIFY(QDir().mkpath(day));
    const QPixmap picture = noise(QSize(200, 150));
    QVERIFY(writes.begin());

    const QString path = MainWindow::saveScreenshot(picture, desktop, shotTime());
    writes.end();

    QCOMPARE(path, QString());
    // Neither a cut shot nor a temporary file is left.
    QCOMPARE(entries(day), QStringList());

    // Once there is room again the next shot is whole.
    const QString again = MainWindow::saveScreenshot(picture, desktop, shotTime());
    QCOMPARE(again, day + '/' + kShot);
    QCOMPARE(QImage(again).size(), QSize(200, 150));
}

void TestScreenshotX11::failedSaveIsReported_data() {
    QTest::addColumn<int>("blocked");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("notice");

    // A saved shot's notice names its folder too.
    QTest::newRow("saved") << int(Writable) << 0 << QStringLiteral("截图已保存");
    QTest::newRow("saved, English") << int(Writable) << 1 << QStringLiteral("Screenshot saved");
    QTest::newRow("read-only folder") << int(ReadOnlyFolder) << 0 << QStringLiteral("截图未保存");
    QTest::newRow("read-only folder, English")
        << int(ReadOnlyFolder) << 1 << QStringLiteral("Screenshot not saved");
    QTest::newRow("a file where the folder should be")
        << int(FileInTheWay) << 0 << QStringLiteral("截图未保存");
}

void TestScreenshotX11::failedSaveIsReported() {
    QFETCH(int, blocked);
    QFETCH(int, language);
    QFETCH(QString, notice);

    useFreshHome();
    const QString desktop = QDir::homePath() + "/desktop";
    std::unique_ptr<TmpfsFolder> tmpfs;
    QVERIFY(QDir().mkpath(desktop));
    if (blocked == ReadOnlyFolder) {
        if (::geteuid() == 0) {
            // Mode bits do not bind root; a file system mounted read-only does.
            tmpfs = std::make_unique<TmpfsFolder>(desktop, 64 * 1024);
            if (!tmpfs->isMounted() ||
                ::mount(nullptr, QFile::encodeName(desktop).constData(), nullptr,
                        MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) != 0)
                QSKIP("this process cannot mount a read-only file system");
        } else {
            QCOMPARE(::chmod(QFile::encodeName(desktop).constData(), 0555), 0);
        }
    } else if (blocked == FileInTheWay) {
        QVERIFY(writeFile(desktop + "/Tavrio", "not a folder"));
    }
    configureDesktop(desktop);
    Window window(*session);
    window.changeLanguage(language);

    QStringList opened;
    window.screenshotNotice->openFolder = [&opened](const QString& folder) {
        opened << folder;
    };
    window.screenshotPress();

    // Told once the picture has come and the file is written, or not.
    QTRY_VERIFY(window.screenshotNotice->isVisible());
    QStringList shots;
    for (QDirIterator it(desktop, {"*.png"}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();)
        shots << it.next();
    QCOMPARE(shots.size(), blocked == Writable ? 1 : 0);
    const QString folder = shots.isEmpty() ? QString() : QFileInfo(shots.first()).path();
    QCOMPARE(window.screenshotNotice->text(), notice);
    QCOMPARE(window.screenshotNotice->folderLine(),
             folder.isEmpty() ? QString() : "~" + folder.mid(QDir::homePath().size()));
    // Whole, in either language.
    const auto* label = window.screenshotNotice->findChild<QLabel*>("label");
    QVERIFY(label != nullptr);
    QVERIFY(QFontMetrics(label->font()).horizontalAdvance(notice) <= label->width());
    // A click on it opens the folder of a saved shot, and nothing after a failed save.
    QTest::mouseClick(window.screenshotNotice.get(), Qt::LeftButton);
    QCOMPARE(opened, folder.isEmpty() ? QStringList() : QStringList{folder});
    if (blocked == ReadOnlyFolder && !tmpfs)
        ::chmod(QFile::encodeName(desktop).constData(), 0755);
}

int main(int argc, char** argv) {
    qputenv("QT_SCALE_FACTOR", "2");
    XTestApplication x11(argc, argv, kNativeScreen);
    if (!x11.started())
        return 1;
    TestScreenshotX11 test;
    test.session = &x11.session();
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screenshot_x11.moc"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include "control/mainwindow.h"
#include "overlays/pizhuform.h"
#include "support/xtestapplication.h"

namespace {

// In native pixels; at scale factor 2 Qt reports the same screen as 640 by 360.
constexpr QSize kNativeScreen(1280, 720);

// The text must carry all three millisecond digits, or the result is an invalid QDateTime.
QDateTime at(const QString& text) {
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
}

} // namespace

// Screenshots on a real X server whose screen is shown at twice the density.
class TestScreenshotX11 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void names_data();
    void names();
    void mkMutiDirBuildsTheChain();
    void shotsOfOneSecondAreKept();
    void frozenPictureLinesUp();

private:
    // Holds the common home and, as subfolders, the fresh homes; all of it is deleted with the
    // test object.
    QTemporaryDir m_home;
};

void TestScreenshotX11::initTestCase() {
    QVERIFY(m_home.isValid());
    qputenv("HOME", QFile::encodeName(m_home.path()));
    QCOMPARE(QDir::homePath(), m_home.path());
}

// The rows sit at the edges of a day: 23:59:59.999 must be cut to 235959 and not rounded into the
// next day, and midnight must already count as the new one.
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
    const QString dir = MainWindow::screenshotFolder(QStringLiteral("/h"), when);
    QCOMPARE(dir, "/h/Desktop/Tavrio/" + folder);
    QCOMPARE(MainWindow::screenshotFile(dir, when), dir + "/" + file);
}

// The path comes back both when the folders were made and when they existed, so a caller need not
// tell the cases apart.
void TestScreenshotX11::mkMutiDirBuildsTheChain() {
    const QString path = m_home.path() + "/a/b/c";
    QCOMPARE(MainWindow::mkMutiDir(path), path);
    QVERIFY(QFileInfo(path).isDir());
    QCOMPARE(MainWindow::mkMutiDir(path), path); // already there
}

void TestScreenshotX11::shotsOfOneSecondAreKept() {
    // A shot left by an earlier case would shift the numbers expected below.
    QVERIFY(!QFileInfo::exists(m_home.path() + "/Desktop/Tavrio"));
    const QSize logical = QGuiApplication::primaryScreen()->size();
    // Proves that the scale factor is in force: 1280x720 becomes 640x360. Without that, the size
    // check at the end could not tell native pixels from logical ones.
    QCOMPARE(logical, kNativeScreen / 2);

    MainWindow window;
    // The shots are at .100, .600 and .900 of the same second, so all of them want the name
    // 20260601093015.png and the later ones must take -2 and -3.
    const QDateTime when = at("2026-06-01 09:30:15.100");
    window.FullScreenShot(when);
    window.FullScreenShot(when.addMSecs(500));
    window.FullScreenShot(when.addMSecs(800));

    const QDir day(m_home.path() + "/Desktop/Tavrio/20260601");
    // Sorted by character code, "-" comes before ".", so the numbered files stand ahead of the
    // first shot.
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
    // From here on painting on the picture uses logical units, each covering 2 by 2 native pixels.
    image->setDevicePixelRatio(2);
    image->fill(Qt::white);
    {
        // The block ends the painter before the picture is handed to the form.
        QPainter painter(image);
        painter.fillRect(QRect(100, 100, 50, 50), Qt::blue); // logical units
    }
    PizhuForm form;
    form.Setbackground(image);
    form.resize(kNativeScreen / 2);
    const QImage shown = form.grab().toImage();
    QCOMPARE(shown.size(), kNativeScreen);
    // The square at logical 100 to 149 covers native 200 to 299, so 250 lies inside it while 190
    // and 350 lie just outside. Drawn at twice the size it would start at 400, at half the size it
    // would end at 149, and either way 250 would be white.
    QCOMPARE(shown.pixelColor(250, 250), QColor(Qt::blue)); // native pixels
    QCOMPARE(shown.pixelColor(350, 350), QColor(Qt::white));
    QCOMPARE(shown.pixelColor(190, 190), QColor(Qt::white));
}

int main(int argc, char** argv) {
    // Qt reads this while the application object is being built, so it has to be set before that.
    qputenv("QT_SCALE_FACTOR", "2");
    XTestApplication x11(argc, argv, kNativeScreen);
    if (!x11.started())
        return 1;
    TestScreenshotX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screenshot_x11.moc"

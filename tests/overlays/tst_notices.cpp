#include <QAbstractEventDispatcher>
#include <QEvent>
#include <QLabel>
#include <QtTest>

#include "overlays/promptwindow.h"
#include "overlays/promptwindow2.h"
#include "overlays/screenshotnotice.h"

namespace {

int timersOf(QObject* o) {
    return QAbstractEventDispatcher::instance()->registeredTimers(o).size();
}

void changeLanguage(QWidget* w) {
    QEvent event(QEvent::LanguageChange);
    QCoreApplication::sendEvent(w, &event);
}

} // namespace

class TestNotices : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void placement_data();
    void placement();
    void fadeEndsUnmappedWithNoTimerLeft();
    void secondShowRestartsTheFade();
    void bannerFadesSlowerAndStaysSmall();
    void hideDuringDelayedShow();
    void circleStyle_data();
    void circleStyle();
    void languageChangeResetsFixedTexts();
    void startsInvisibleAndIgnoresClicks();
    void screenshotFolderUnderHome_data();
    void screenshotFolderUnderHome();
};

void TestNotices::placement_data() {
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("1080p notice") << QRect(0, 0, 1920, 1080) << QSize(380, 180)
                                  << QRect(770, 450, 380, 180);
    QTest::newRow("1080p banner") << QRect(0, 0, 1920, 1080) << QSize(300, 60)
                                  << QRect(810, 510, 300, 60);
    QTest::newRow("odd size truncates")
        << QRect(0, 0, 1366, 767) << QSize(380, 180) << QRect(493, 293, 380, 180);
    QTest::newRow("primary right of another")
        << QRect(1280, 0, 1920, 1080) << QSize(380, 180) << QRect(2050, 450, 380, 180);
    QTest::newRow("primary below another")
        << QRect(0, 900, 1600, 900) << QSize(380, 180) << QRect(610, 1260, 380, 180);
}

void TestNotices::placement() {
    QFETCH(QRect, screen);
    QFETCH(QSize, size);
    QFETCH(QRect, expected);
    QCOMPARE(NoticeWindow::centredOn(screen, size), expected);
}

void TestNotices::fadeEndsUnmappedWithNoTimerLeft() {
    PromptWindow w;
    w.setMode(0);
    w.showWithTransperent();
    w.setText("Spotlight");
    QElapsedTimer clock;
    clock.start();
    w.showWithTimer();
    QVERIFY(w.isVisible());
    QCOMPARE(w.windowOpacity(), 1.0);
    QCOMPARE(timersOf(&w), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!w.fadeRunning(), 5000);
    // Twenty 60 ms steps.
    QVERIFY(clock.elapsed() >= 20 * 60 - 20);
    QVERIFY(w.fadeOpacity() <= 0.0);
    QCOMPARE(w.windowOpacity(), 0.0);
    QVERIFY(!w.isVisible());
    QCOMPARE(timersOf(&w), 0);
}

void TestNotices::secondShowRestartsTheFade() {
    PromptWindow w;
    w.showWithTimer();
    QTest::qWait(500);
    const double faded = w.fadeOpacity();
    QVERIFY(faded < 1.0 && faded > 0.0);
    w.showWithTimer();
    QCOMPARE(w.fadeOpacity(), 1.0);
    QCOMPARE(timersOf(&w), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), 5000);
    QCOMPARE(timersOf(&w), 0);

    // Shown again after the fade: mapped again at full opacity.
    w.showWithTimer();
    QVERIFY(w.isVisible());
    QCOMPARE(w.windowOpacity(), 1.0);
}

void TestNotices::bannerFadesSlowerAndStaysSmall() {
    PromptWindow w;
    w.setText("Tavrio Setting");
    w.setMode(0);
    w.showWithTimer2();
    QCOMPARE(w.size(), QSize(300, 60));
    QLabel* icon = w.findChild<QLabel*>("label_3");
    QVERIFY(icon && icon->isVisible());
    QCOMPARE(icon->geometry(), QRect(10, 14, 32, 32));
    QTest::qWait(1300);
    // A 60 ms fade would be over by now; the banner's 150 ms steps are not.
    QVERIFY(w.isVisible());
    QVERIFY(w.fadeOpacity() > 0.0);
    QTRY_VERIFY_WITH_TIMEOUT(!w.fadeRunning(), 5000);
    QVERIFY(!w.isVisible());
}

void TestNotices::hideDuringDelayedShow() {
    promptwindow2 w;
    w.showWithTransperent();
    w.setCurcolor(0);
    w.delayShow();
    QTest::qWait(200);
    QVERIFY(!w.isVisible());
    w.hideWindow();
    QVERIFY(w.delayPending());
    QTRY_VERIFY_WITH_TIMEOUT(w.isVisible(), 2000);
    QVERIFY(!w.delayPending());
    QVERIFY(w.fadeRunning());
    QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), 5000);
    QCOMPARE(timersOf(&w), 0);

    // Asked twice, it shows once, half a second after the second request.
    w.delayShow();
    QTest::qWait(300);
    w.delayShow();
    QCOMPARE(timersOf(&w), 1);
    QTest::qWait(300);
    QVERIFY(!w.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(w.isVisible(), 2000);
    QCOMPARE(timersOf(&w), 1);
}

void TestNotices::circleStyle_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("fill");
    QTest::newRow("black") << 0 << "#000000";
    QTest::newRow("red") << 1 << "#FF4141";
    QTest::newRow("white") << 2 << "#FFFFFF";
    QTest::newRow("unknown 5") << 5 << "#000000";
    QTest::newRow("negative") << -1 << "#000000";
}

void TestNotices::circleStyle() {
    QFETCH(int, id);
    QFETCH(QString, fill);
    promptwindow2 w;
    QVERIFY(w.circleStyleSheet().contains("background-color:red;"));
    w.setCurcolor(id);
    QCOMPARE(w.circleStyleSheet(),
             "QLabel{border:3px solid #FFFFCC0D;border-radius:50px;background-color:" + fill +
                 ";}");
}

void TestNotices::languageChangeResetsFixedTexts() {
    PromptWindow text;
    text.setText("Mouse");
    changeLanguage(&text);
    QCOMPARE(text.text(), QString("Tavrio Setting"));

    promptwindow2 colour;
    colour.setCurcolor(1);
    changeLanguage(&colour);
    QCOMPARE(colour.caption(), QString("颜色"));
    QCOMPARE(colour.findChild<QLabel*>("label_2")->text(), QString());
    QVERIFY(colour.circleStyleSheet().contains("#FF4141"));
}

void TestNotices::startsInvisibleAndIgnoresClicks() {
    PromptWindow w;
    w.setMode(0);
    w.showWithTransperent();
    QVERIFY(!w.isVisible());
    QCOMPARE(w.windowOpacity(), 0.0);
    QCOMPARE(timersOf(&w), 0);
    QVERIFY(w.windowFlags() & Qt::WindowTransparentForInput);
    QVERIFY(w.windowFlags() & Qt::WindowDoesNotAcceptFocus);

    w.showWithTimer();
    QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(50, 50));
    QVERIFY(w.isVisible());
    QCOMPARE(timersOf(&w), 1);
}

void TestNotices::screenshotFolderUnderHome_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("shown");
    QTest::newRow("under home") << "/home/li/Desktop/Tavrio/20260101"
                                << "/home/li"
                                << "~/Desktop/Tavrio/20260101";
    QTest::newRow("home with a slash at the end") << "/home/li/桌面/Tavrio"
                                                  << "/home/li/"
                                                  << "~/桌面/Tavrio";
    QTest::newRow("home itself") << "/home/li"
                                 << "/home/li"
                                 << "~";
    QTest::newRow("a name that only starts like home") << "/home/lin/Desktop"
                                                       << "/home/li"
                                                       << "/home/lin/Desktop";
    QTest::newRow("outside home") << "/media/usb/Tavrio"
                                  << "/home/li"
                                  << "/media/usb/Tavrio";
    QTest::newRow("root's home is /") << "/srv/Tavrio"
                                      << "/"
                                      << "/srv/Tavrio";
}

void TestNotices::screenshotFolderUnderHome() {
    QFETCH(QString, folder);
    QFETCH(QString, home);
    QFETCH(QString, shown);
    QCOMPARE(ScreenshotNotice::shortened(folder, home), shown);
}

QTEST_MAIN(TestNotices)
#include "tst_notices.moc"

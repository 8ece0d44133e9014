#include <climits>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QQuickItem>
#include <QQuickWidget>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "app/cautostartentry.h"
#include "control/mainwindow.h"
#include "control/windowgeometry.h"
#include "settings/orvotoolxmlclass.h"
#include "support/recordingpage.h"

namespace {

using Xml = OrvoToolXmlClass;

// The window with its page roots and timers open to the test.
class TestWindow : public MainWindow {
public:
    using MainWindow::keyTestPageRoot;
    using MainWindow::keyTestShown;
    using MainWindow::languageTimerId;
    using MainWindow::longKeyArmed;
    using MainWindow::mainPageRoot;
    using MainWindow::setPageRoot;
    using MainWindow::showReceiverState;
};

} // namespace

// The messages of the pages as the controller handles them: what each stores, what it writes
// to the settings file, which page it shows, and what it pushes back.
class TestPageProtocol : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void numericMessages_data();
    void numericMessages();
    void namedSettings_data();
    void namedSettings();
    void ignoredMessagesWriteNothing_data();
    void ignoredMessagesWriteNothing();
    void pageSwitching();
    void pagesGoWhileHiddenAndComeBack_data();
    void pagesGoWhileHiddenAndComeBack();
    void everyCloseHides();
    void minimisedWindowEndsTheKeyTest();
    void movedWithinTheScreens_data();
    void movedWithinTheScreens();
    void centredOnTheScreen_data();
    void centredOnTheScreen();
    void scaledToFitTheScreen_data();
    void scaledToFitTheScreen();
    void moveWindow();
    void initialPushOrder();
    void languageSwitchRepeatsPushOnce();
    void receiverLabel_data();
    void receiverLabel();
    void autostart_data();
    void autostart();
    void switchShowsTheEntry_data();
    void switchShowsTheEntry();

private:
    QByteArray settingsFile() const;
    QString element(const QString& name) const;

    QTemporaryDir m_dir;
};

void TestPageProtocol::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    qputenv("HOME", m_dir.filePath(QStringLiteral("home")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toLocal8Bit());
}

void TestPageProtocol::init() {
    Xml::resetToDefaults();
    QDir(m_dir.path()).removeRecursively();
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("app"))));
    Xml::OrvoXmlRead(m_dir.filePath(QStringLiteral("app")), m_dir.filePath(QStringLiteral("user")));
    QVERIFY(QFile::exists(Xml::filePath));
    // Chinese: no language switch runs unless a test asks for one.
    Xml::Language = 0;
}

QByteArray TestPageProtocol::settingsFile() const {
    QFile file(Xml::filePath);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QString TestPageProtocol::element(const QString& name) const {
    const QRegularExpression re(QStringLiteral("<%1>([^<]*)</%1>|<%1/>").arg(name));
    const QRegularExpressionMatch m = re.match(QString::fromUtf8(settingsFile()));
    return m.hasMatch() ? m.captured(1) : QStringLiteral("(missing)");
}

void TestPageProtocol::numericMessages_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("var1");
    QTest::addColumn<int>("var2");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("value");

    QTest::newRow("spotlight brightness") << 2 << 120 << 0 << "SportLightTran" << 120;
    QTest::newRow("spotlight size") << 3 << 250 << 0 << "SportLightSize" << 250;
    QTest::newRow("magnifier colour") << 4 << 1275 << 0 << "MagnifierColor" << 1275;
    QTest::newRow("magnifier size") << 5 << 50 << 0 << "MagnifierSize" << 50;
    QTest::newRow("laser colour") << 6 << 0 << 0 << "LaserPenColor" << 0;
    QTest::newRow("laser size") << 7 << 25 << 0 << "LaserPenSize" << 25;
    QTest::newRow("no range check") << 7 << -40 << 0 << "LaserPenSize" << -40;
    QTest::newRow("pen colour 0") << 8 << 7 << 9 << "PenColor0" << 7;
    QTest::newRow("pen colour 1") << 9 << 8 << 9 << "PenColor1" << 8;
    QTest::newRow("pen colour 2") << 10 << 9 << 9 << "PenColor2" << 9;
    QTest::newRow("pen thickness") << 11 << 3 << 9 << "PenThickness" << 3;
    QTest::newRow("Key4C") << 14 << 6 << 0 << "Key4C" << 6;
    QTest::newRow("Key4P") << 15 << 5 << 0 << "Key4P" << 5;
    QTest::newRow("mode switch off") << 18 << 11 << 0 << "bRdioModestyle" << 0;
    QTest::newRow("back to desktop off") << 18 << 22 << 0 << "bRdioDeskstyle" << 0;
    QTest::newRow("slide show off") << 18 << 33 << 0 << "bRdioPPTstyle" << 0;
    QTest::newRow("hyperlink") << 18 << 44 << 0 << "bRdioJieorLink" << 0;
    QTest::newRow("blackboard") << 18 << 55 << 0 << "bRidoDraworBlack" << 0;
    QTest::newRow("choice carries var2 as is") << 18 << 55 << 7 << "bRidoDraworBlack" << 7;
    QTest::newRow("tool selector") << 19 << 2 << 0 << "ComModestyle" << 2;
    QTest::newRow("spotlight on every monitor") << 23 << 1 << 0 << "SportLightAllScreens" << 1;
    QTest::newRow("screenshot of every monitor") << 24 << 1 << 0 << "ScreenshotAllScreens" << 1;
}

void TestPageProtocol::numericMessages() {
    QFETCH(int, id);
    QFETCH(int, var1);
    QFETCH(int, var2);
    QFETCH(QString, field);
    QFETCH(int, value);

    TestWindow w;
    w.longKeyArmed = false;
    w.recvQmlMessage1(id, var1, var2);

    int* member = field == QLatin1String("Key4C")   ? &Xml::Key4C
                  : field == QLatin1String("Key4P") ? &Xml::Key4P
                                                    : Xml::intMember(field);
    QCOMPARE(*member, value);
    QCOMPARE(element(field), QString::number(value));
    // Only Key4C re-arms the long presses.
    QCOMPARE(w.longKeyArmed, id == 14);
}

void TestPageProtocol::namedSettings_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("var1");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("written");

    QTest::newRow("link") << "strLINKpath"
                          << "/tmp/a b.txt"
                          << "strLINKpath" << QVariant("/tmp/a b.txt") << "/tmp/a b.txt";
    QTest::newRow("link emptied") << "strLINKpath"
                                  << ""
                                  << "strLINKpath" << QVariant("") << "";
    QTest::newRow("mouse on") << "fbmousehave"
                              << "1"
                              << "fbmousehave" << QVariant(1) << "1";
    QTest::newRow("laser off") << "fblaserhave"
                               << "0"
                               << "fblaserhave" << QVariant(0) << "0";
    QTest::newRow("spotlight off") << "fbspothave"
                                   << "0"
                                   << "fbspothave" << QVariant(0) << "0";
    QTest::newRow("magnifier off") << "fbmaghave"
                                   << "0"
                                   << "fbmaghave" << QVariant(0) << "0";
    // The field takes the number, the file the text as it came.
    QTest::newRow("flag not a number") << "fbmousehave"
                                       << "x"
                                       << "fbmousehave" << QVariant(0) << "x";
}

void TestPageProtocol::namedSettings() {
    QFETCH(QString, name);
    QFETCH(QString, var1);
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(QString, written);

    TestWindow w;
    w.recvSwitchres(name, var1, QStringLiteral("0"));

    if (field == QLatin1String("strLINKpath"))
        QCOMPARE(Xml::strLINKpath, value.toString());
    else
        QCOMPARE(*Xml::intMember(field), value.toInt());
    QCOMPARE(element(field), written);
}

void TestPageProtocol::ignoredMessagesWriteNothing_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("var1");
    QTest::addColumn<QString>("name");

    QTest::newRow("id 1") << 1 << 5 << QString();
    QTest::newRow("id 12") << 12 << 5 << QString();
    QTest::newRow("id 13") << 13 << 5 << QString();
    QTest::newRow("id 16") << 16 << 5 << QString();
    QTest::newRow("id 17") << 17 << 5 << QString();
    QTest::newRow("id 20") << 20 << 5 << QString();
    QTest::newRow("id -1") << -1 << 5 << QString();
    QTest::newRow("choice of no pair") << 18 << 12 << QString();
    QTest::newRow("unknown name") << -1 << 0 << "LaserPenSize";
    QTest::newRow("name in other case") << -1 << 0 << "fbMousehave";
    QTest::newRow("page name in other case") << -1 << 0 << "setwindow";
}

void TestPageProtocol::ignoredMessagesWriteNothing() {
    QFETCH(int, id);
    QFETCH(int, var1);
    QFETCH(QString, name);

    TestWindow w;
    w.show();
    const QByteArray before = settingsFile();
    const int laserSize = Xml::LaserPenSize;
    if (name.isEmpty())
        w.recvQmlMessage1(id, var1, 1);
    else
        w.recvSwitchres(name, QStringLiteral("1"), QStringLiteral("0"));

    QCOMPARE(settingsFile(), before);
    QCOMPARE(Xml::LaserPenSize, laserSize);
    QVERIFY(w.isVisible());
    QVERIFY(w.mainPage()->isVisible());
}

void TestPageProtocol::pageSwitching() {
    TestWindow w;
    w.show();
    const QList<QQuickWidget*> pages = {w.mainPage(), w.helpPage(), w.setPage(), w.keyTestPage()};
    auto shown = [&] {
        QStringList names;
        for (QQuickWidget* p : pages) {
            if (p->isVisible())
                names << p->objectName();
        }
        return names.join(',');
    };
    auto label = w.findChild<QLabel*>(QStringLiteral("label"));
    QVERIFY(label);
    QCOMPARE(shown(), QStringLiteral("quickWidget"));
    // The label sits between the main page and the others, so they cover it.
    const QList<QWidget*> order =
        label->parentWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(order.indexOf(w.mainPage()) + 1, order.indexOf(label));
    QCOMPARE(order.indexOf(label) + 1, order.indexOf(w.helpPage()));

    const struct {
        const char* name;
        const char* shown;
        bool keyTest;
    } steps[] = {
        {"KeyTextWindow", "quick_keytextwin", true}, {"HelpWindow", "quick_helpwin", true},
        {"SetWindow", "quick_setwin", true},         {"MainWindow", "quickWidget", false},
        {"SetWindow", "quick_setwin", false},        {"KeyTextWindow", "quick_keytextwin", true},
        {"MainWindow", "quickWidget", false},
    };
    for (const auto& step : steps) {
        w.recvSwitchres(QString::fromLatin1(step.name), QStringLiteral("x"), QStringLiteral("y"));
        QCOMPARE(shown(), QString::fromLatin1(step.shown));
        QCOMPARE(w.keyTestShown, step.keyTest);
        QVERIFY(w.isVisible());
    }

    // Hidden on the settings page, shown again on the settings page.
    w.recvSwitchres(QStringLiteral("SetWindow"), QStringLiteral("0"), QStringLiteral("0"));
    w.recvSwitchres(QStringLiteral("Exit"), QStringLiteral("0"), QStringLiteral("0"));
    QVERIFY(!w.isVisible());
    w.show();
    QCOMPARE(shown(), QStringLiteral("quick_setwin"));
}

void TestPageProtocol::pagesGoWhileHiddenAndComeBack_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("widget");
    QTest::newRow("main") << "MainWindow"
                          << "quickWidget";
    QTest::newRow("settings") << "SetWindow"
                              << "quick_setwin";
    QTest::newRow("key test") << "KeyTextWindow"
                              << "quick_keytextwin";
}

// Hidden, the window lets its pages and their engine go after a while; shown again before that
// it has them as they were, after that it makes the page that showed, with the stored settings.
void TestPageProtocol::pagesGoWhileHiddenAndComeBack() {
    QFETCH(QString, page);
    QFETCH(QString, widget);
    TestWindow w;
    w.setPageReleaseDelay(100);
    w.show();
    w.recvSwitchres(page, QStringLiteral("0"), QStringLiteral("0"));
    QPointer<QQuickWidget> before = w.findChild<QQuickWidget*>(widget);
    QVERIFY(before && before->isVisible());

    w.hide();
    w.show();
    QTest::qWait(300);
    QCOMPARE(w.findChild<QQuickWidget*>(widget), before.data());

    w.hide();
    QTRY_VERIFY(!w.pagesLoaded());
    QVERIFY(before.isNull());
    QVERIFY(!w.mainPageRoot && !w.setPageRoot);
    QCOMPARE(w.keyTestShown, false);

    // Changed meanwhile, beyond what its slider allows.
    Xml::SportLightSize = 999;
    Xml::ScreenshotAllScreens = 1;
    w.show();
    QQuickWidget* again = w.findChild<QQuickWidget*>(widget);
    QVERIFY(again && again->isVisible());
    QCOMPARE(w.keyTestShown, widget == QLatin1String("quick_keytextwin"));
    // The main page, made when it is asked for, is given what is stored: its slider holds it
    // within its range and says so.
    w.mainPage();
    QCOMPARE(Xml::SportLightSize, 250);
    QObject* allScreens =
        w.mainPageRoot->findChild<QObject*>(QStringLiteral("screenshotAllScreensSwitch"));
    QVERIFY(allScreens);
    QCOMPARE(allScreens->property("myChecked").toBool(), true);
}

void TestPageProtocol::everyCloseHides() {
    QSignalSpy quits(qApp, &QCoreApplication::aboutToQuit);
    TestWindow w;
    const QByteArray before = settingsFile();
    const std::function<void()> closes[] = {
        [&] { w.recvQmlMessage1(0, 0, 0); },
        [&] { w.recvSwitchres(QStringLiteral("Exit"), QStringLiteral("0"), QStringLiteral("0")); },
        [&] { w.recvSwitchres(QStringLiteral("Min"), QStringLiteral("a"), QStringLiteral("b")); },
        [&] { QVERIFY(!w.close()); },
        [&] { w.hide(); },
    };
    for (const auto& close : closes) {
        w.show();
        w.recvSwitchres(QStringLiteral("KeyTextWindow"), QStringLiteral("0"), QStringLiteral("0"));
        QVERIFY(w.keyTestShown);
        close();
        QVERIFY(!w.isVisible());
        // The pen keys act again however the window went; the page keeps its state.
        QVERIFY(!w.keyTestShown);
        QVERIFY(w.keyTestPage()->isVisibleTo(&w));
        // Shown again on the key-test page, the key test goes on.
        w.show();
        QVERIFY(w.keyTestShown);
        w.recvSwitchres(QStringLiteral("MainWindow"), QStringLiteral("0"), QStringLiteral("0"));
        QVERIFY(!w.keyTestShown);
    }
    QCoreApplication::processEvents();
    QCOMPARE(quits.count(), 0);
    QCOMPARE(settingsFile(), before);
}

void TestPageProtocol::minimisedWindowEndsTheKeyTest() {
    TestWindow w;
    w.show();
    w.recvSwitchres(QStringLiteral("KeyTextWindow"), QStringLiteral("0"), QStringLiteral("0"));
    w.setWindowState(Qt::WindowMinimized);
    QVERIFY(!w.keyTestShown);
    w.setWindowState(Qt::WindowNoState);
    QVERIFY(w.keyTestShown);
}

void TestPageProtocol::movedWithinTheScreens_data() {
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    QTest::addColumn<QRect>("screens");
    QTest::addColumn<QPoint>("to");

    const QRect hd(0, 0, 1920, 1080);
    QTest::newRow("inside") << QPoint(100, 200) << 15 << -20 << hd << QPoint(115, 180);
    QTest::newRow("stopped at the right and bottom")
        << QPoint(900, 400) << 500 << 500 << hd << QPoint(921, 430);
    QTest::newRow("stopped at the left and top")
        << QPoint(10, 10) << -50 << -50 << hd << QPoint(0, 0);
    QTest::newRow("largest offsets")
        << QPoint(100, 100) << INT_MAX << INT_MAX << hd << QPoint(921, 430);
    QTest::newRow("smallest offsets")
        << QPoint(100, 100) << INT_MIN << INT_MIN << hd << QPoint(0, 0);
    QTest::newRow("from the far end")
        << QPoint(INT_MAX, INT_MIN) << INT_MAX << INT_MIN << hd << QPoint(921, 0);
    QTest::newRow("onto a screen left of the origin")
        << QPoint(0, 0) << -1500 << 0 << QRect(-1920, 0, 3840, 1080) << QPoint(-1500, 0);
    QTest::newRow("screens off the origin")
        << QPoint(1920, 0) << -100 << 0 << QRect(1920, 0, 1920, 1080) << QPoint(1920, 0);
    QTest::newRow("screen smaller than the window")
        << QPoint(0, 0) << 50 << 50 << QRect(0, 0, 800, 600) << QPoint(0, 0);
}

void TestPageProtocol::movedWithinTheScreens() {
    QFETCH(QPoint, from);
    QFETCH(int, dx);
    QFETCH(int, dy);
    QFETCH(QRect, screens);
    QFETCH(QPoint, to);
    QCOMPARE(movedWithin(from, dx, dy, QSize(999, 650), screens), to);
}

void TestPageProtocol::centredOnTheScreen_data() {
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QPoint>("at");

    QTest::newRow("full HD") << QRect(0, 0, 1920, 1080) << QPoint(460, 215);
    QTest::newRow("primary right of another") << QRect(1920, 0, 1920, 1080) << QPoint(2380, 215);
    QTest::newRow("below a panel") << QRect(0, 32, 1280, 768) << QPoint(140, 91);
    QTest::newRow("smaller than the window") << QRect(0, 0, 800, 600) << QPoint(0, 0);
}

void TestPageProtocol::centredOnTheScreen() {
    QFETCH(QRect, screen);
    QFETCH(QPoint, at);
    QCOMPARE(centredIn(QSize(999, 650), screen), at);
}

void TestPageProtocol::scaledToFitTheScreen_data() {
    QTest::addColumn<QSize>("area");
    QTest::addColumn<qreal>("scale");
    QTest::newRow("room to spare: as it is") << QSize(1920, 1040) << qreal(1);
    QTest::newRow("exactly its size") << QSize(999, 650) << qreal(1);
    QTest::newRow("too low: the height decides") << QSize(960, 520) << qreal(0.8);
    QTest::newRow("too narrow: the width decides") << QSize(666, 1000) << qreal(666) / 999;
    QTest::newRow("no area known: as it is") << QSize() << qreal(1);
}

void TestPageProtocol::scaledToFitTheScreen() {
    QFETCH(QSize, area);
    QFETCH(qreal, scale);
    QCOMPARE(fitScale(QSize(999, 650), area), scale);
}

void TestPageProtocol::moveWindow() {
    // Every page's header drags the window through the same message.
    TestWindow w;
    w.show();
    const QRect screens = QGuiApplication::primaryScreen()->availableVirtualGeometry();
    QCOMPARE(w.pos(), centredIn(w.size(), QGuiApplication::primaryScreen()->availableGeometry()));
    for (QQuickWidget* page : {w.mainPage(), w.helpPage(), w.setPage(), w.keyTestPage()}) {
        QObject* root = page->rootObject();
        QVERIFY(QMetaObject::invokeMethod(root, "qmlSignal", Q_ARG(int, INT_MAX),
                                          Q_ARG(int, INT_MIN), Q_ARG(int, 0), Q_ARG(int, 0)));
        QCOMPARE(w.pos(), movedWithin(QPoint(), INT_MAX, INT_MIN, w.size(), screens));
        w.move(screens.topLeft());
    }
}

void TestPageProtocol::initialPushOrder() {
    // Made first, so that its own push into the real pages does not see these values.
    TestWindow w;
    Xml::SportLightTran = 81;
    Xml::SportLightSize = 82;
    Xml::MagnifierColor = 83;
    Xml::MagnifierSize = 84;
    Xml::LaserPenColor = 85;
    Xml::LaserPenSize = 86;
    Xml::bRdioModestyle = 0;
    Xml::bRdioDeskstyle = 1;
    Xml::bRdioPPTstyle = 0;
    Xml::bRdioJieorLink = 1;
    Xml::bRidoDraworBlack = 0;
    Xml::ComModestyle = 2;
    Xml::strLINKpath = QStringLiteral("/x");
    Xml::SportLightAllScreens = 1;
    Xml::ScreenshotAllScreens = 1;
    // The switch shows the login entry, so there is one.
    Xml::AutoStart = 1;
    QCOMPARE(CAutostartEntry().enable(QCoreApplication::applicationFilePath()),
             CAutostartEntry::Outcome::Done);
    Xml::fbmousehave = 1;
    Xml::fblaserhave = 0;
    Xml::fbspothave = 1;
    Xml::fbmaghave = 0;

    RecordingPage main, set;
    w.mainPageRoot = &main;
    w.setPageRoot = &set;
    w.languageTimerId = 12345;
    w.Qml_Init();

    QCOMPARE(w.languageTimerId, -1);
    QCOMPARE(main.pushes, QStringList({"2:81:0",  "3:82:0",  "4:83:0",  "5:84:0",  "6:85:0",
                                       "7:86:0",  "18:11:0", "18:22:1", "18:33:0", "18:44:1",
                                       "18:55:0", "19:2:0",  "20:/x:0", "23:1:0",  "24:1:0",
                                       "21:0:1",  "21:1:0",  "21:2:1",  "21:3:0",  "22:1:0"}));
    QCOMPARE(set.pushes,
             QStringList({"set_language:0:0", "set_autostart:1:0", "set_keepchords:1:1"}));
}

void TestPageProtocol::languageSwitchRepeatsPushOnce() {
    TestWindow w;
    // Recorders only: the settings page's own answer to the push is another test's subject.
    RecordingPage main, set;
    w.mainPageRoot = &main;
    w.setPageRoot = &set;
    QSignalSpy changed(&w, &MainWindow::signalchangetext);
    auto label = w.findChild<QLabel*>(QStringLiteral("label"));
    QCOMPARE(label->text(), QStringLiteral("(此版本无法识别接收器)"));

    // Two switches in a row: the repeat of the first is replaced by that of the second.
    w.recvSwitchres(QStringLiteral("set_language"), QStringLiteral("1"), QStringLiteral("0"));
    w.recvSwitchres(QStringLiteral("set_language"), QStringLiteral("2"), QStringLiteral("0"));
    QCOMPARE(Xml::Language, 2);
    QCOMPARE(element(QStringLiteral("Language")), QStringLiteral("2"));
    QVERIFY(w.languageTimerId != -1);
    QVERIFY(main.pushes.isEmpty());

    QTRY_COMPARE(w.languageTimerId, -1);
    QCOMPARE(main.pushes.count(QStringLiteral("2:%1:0").arg(Xml::SportLightTran)), 1);
    QTest::qWait(400);
    QCOMPARE(main.pushes.count(QStringLiteral("2:%1:0").arg(Xml::SportLightTran)), 1);
    QVERIFY(changed.count() >= 1);
    QCOMPARE(label->text(), QStringLiteral("(Receiver not recognised in this build)"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Tavrio"));
    QCOMPARE(MainWindow::tr("长按"), QStringLiteral("Long Press"));

    w.recvSwitchres(QStringLiteral("set_language"), QStringLiteral("0"), QStringLiteral("0"));
    QTRY_COMPARE(label->text(), QStringLiteral("(此版本无法识别接收器)"));
    QCOMPARE(MainWindow::tr("长按"), QStringLiteral("长按"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Tavrio"));
}

void TestPageProtocol::receiverLabel_data() {
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("recognisable");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("colour");

    QTest::newRow("plugged in") << true << true << "(连接中)"
                                << "#00FF57";
    QTest::newRow("known receiver absent") << false << true << "(未连接)"
                                           << "#FF7A7A";
    // The build's placeholder id: no receiver can be recognised, so nothing is wrong in red.
    QTest::newRow("cannot be recognised") << false << false << "(此版本无法识别接收器)"
                                          << "#A6A6A6";
}

void TestPageProtocol::receiverLabel() {
    QFETCH(bool, connected);
    QFETCH(bool, recognisable);
    QFETCH(QString, text);
    QFETCH(QString, colour);
    TestWindow w;
    w.showReceiverState(connected, recognisable);
    auto label = w.findChild<QLabel*>(QStringLiteral("label"));
    QCOMPARE(label->text(), text);
    QCOMPARE(label->styleSheet(), "color: " + colour);
}

void TestPageProtocol::autostart_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("blocked");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("problem");

    QTest::newRow("on") << "true" << false << 1 << 0;
    QTest::newRow("off") << "false" << false << 0 << 0;
    QTest::newRow("capitals are off") << "TRUE" << false << 0 << 0;
    // The page is told why the switch stays off.
    QTest::newRow("folder cannot be made") << "true" << true << 0 << 2;
}

void TestPageProtocol::autostart() {
    QFETCH(QString, value);
    QFETCH(bool, blocked);
    QFETCH(int, stored);
    QFETCH(int, problem);

    const QString folder = m_dir.filePath(QStringLiteral("config/autostart"));
    const CAutostartEntry entry(folder);
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("config"))));
    if (blocked) {
        // A file where the folder should be; permissions would not stop a test run as root.
        QFile block(folder);
        QVERIFY(block.open(QIODevice::WriteOnly));
    } else {
        // An entry from before, which "off" must remove.
        QCOMPARE(entry.enable(QStringLiteral("/old/tavrio")), CAutostartEntry::Outcome::Done);
    }
    Xml::AutoStart = 1 - stored;

    TestWindow w;
    RecordingPage set;
    w.setPageRoot = &set;
    w.setAutostartFolder(folder);
    w.recvSwitchres(QStringLiteral("set_autostart"), value, QStringLiteral("0"));

    QCOMPARE(Xml::AutoStart, stored);
    QCOMPARE(element(QStringLiteral("AutoStart")), QString::number(stored));
    QCOMPARE(set.pushes,
             QStringList({QStringLiteral("set_autostart:%1:%2").arg(stored).arg(problem)}));
    QCOMPARE(entry.exists(), stored == 1);
    if (stored == 1) {
        QFile file(entry.filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray exec = "\nExec=" + QCoreApplication::applicationFilePath().toUtf8() + "\n";
        QVERIFY(QFileInfo(QCoreApplication::applicationFilePath()).isAbsolute());
        QVERIFY2(file.readAll().contains(exec), exec.constData());
    }
}

void TestPageProtocol::switchShowsTheEntry_data() {
    QTest::addColumn<int>("storedBefore");
    QTest::addColumn<QString>("entryStarts");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("entryAfter");
    // The entry as an earlier version wrote it: named tavrio.desktop, without TryExec.
    QTest::addColumn<bool>("earlier");

    const QString self = QStringLiteral("self");
    const QString gone = QStringLiteral("/nowhere/tavrio");
    const QString other = QStringLiteral("other");
    QTest::newRow("entry of this binary, file says off") << 0 << self << 1 << self << false;
    QTest::newRow("entry removed by hand") << 1 << QString() << 0 << QString() << false;
    QTest::newRow("binary moved") << 1 << gone << 1 << self << false;
    // After a purge the entry stays behind; the next copy that runs takes it away.
    QTest::newRow("binary gone, wanted off: entry removed") << 0 << gone << 0 << QString() << false;
    QTest::newRow("entry of another copy") << 1 << other << 0 << other << false;
    QTest::newRow("earlier entry of this binary: renamed, TryExec added")
        << 1 << self << 1 << self << true;
    QTest::newRow("earlier entry of a gone binary: removed") << 0 << gone << 0 << QString() << true;
}

void TestPageProtocol::switchShowsTheEntry() {
    QFETCH(int, storedBefore);
    QFETCH(QString, entryStarts);
    QFETCH(int, shown);
    QFETCH(QString, entryAfter);
    QFETCH(bool, earlier);

    const QString self = QCoreApplication::applicationFilePath();
    // Another copy of the program, which exists.
    const QString other = m_dir.filePath(QStringLiteral("other/tavrio"));
    QVERIFY(QDir().mkpath(QFileInfo(other).path()));
    QVERIFY(QFile::copy(self, other));
    const auto path = [&](const QString& name) {
        return name == QLatin1String("self") ? self : name == QLatin1String("other") ? other : name;
    };
    const CAutostartEntry entry;
    if (!entryStarts.isEmpty())
        QCOMPARE(entry.enable(path(entryStarts)), CAutostartEntry::Outcome::Done);
    if (earlier) {
        QFile file(entry.filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray text = file.readAll();
        text.replace("TryExec=" + path(entryStarts).toUtf8() + '\n', "");
        file.close();
        QVERIFY(file.remove());
        QFile old(entry.oldFilePath());
        QVERIFY(old.open(QIODevice::WriteOnly));
        QCOMPARE(old.write(text), text.size());
    }
    Xml::AutoStart = storedBefore;
    Xml::updateXmlField(Xml::filePath, QStringLiteral("AutoStart"), QString::number(storedBefore));

    TestWindow w;
    auto* toggle =
        w.setPage()->rootObject()->findChild<QObject*>(QStringLiteral("autoStartSwitch"));
    QVERIFY(toggle);
    QCOMPARE(toggle->property("myChecked").toBool(), shown == 1);
    QCOMPARE(Xml::AutoStart, shown);
    QCOMPARE(element(QStringLiteral("AutoStart")), QString::number(shown));
    QCOMPARE(entry.program(), path(entryAfter));
    QVERIFY(!QFileInfo::exists(entry.oldFilePath()));
    if (entry.exists())
        QVERIFY(entry.isCurrent());

    // Removed while the window runs: the settings page shows it when it is opened.
    if (entry.exists()) {
        QVERIFY(QFile::remove(entry.filePath()));
        w.recvSwitchres(QStringLiteral("SetWindow"), QStringLiteral("0"), QStringLiteral("0"));
        QVERIFY(!toggle->property("myChecked").toBool());
        QCOMPARE(Xml::AutoStart, 0);
    }
}

QTEST_MAIN(TestPageProtocol)
#include "tst_pageprotocol.moc"

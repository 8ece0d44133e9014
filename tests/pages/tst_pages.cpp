#include <algorithm>
#include <functional>

#include <QApplication>
#include <QLabel>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWidget>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "control/mainwindow.h"
#include "platform/ikeysource.h"
#include "overlays/promptwindow.h"
#include "settings/orvotoolxmlclass.h"
#include "support/recordingpage.h"

namespace {

using Xml = OrvoToolXmlClass;

class TestWindow : public MainWindow {
public:
    // The page by its widget's name, made when it is not there yet.
    QQuickWidget* pageNamed(const QString& name) {
        for (QQuickWidget* page : {mainPage(), helpPage(), setPage(), keyTestPage()}) {
            if (page->objectName() == name)
                return page;
        }
        return nullptr;
    }
    using MainWindow::keyTestPageRoot;
    using MainWindow::languageTimerId;
    using MainWindow::mainPageRoot;
    using MainWindow::setPageRoot;
};

// The first item under root, itself included, for which match holds.
QQuickItem* findItem(QQuickItem* root, const std::function<bool(QQuickItem*)>& match) {
    if (!root || match(root))
        return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = findItem(child, match))
            return found;
    }
    return nullptr;
}

// Every item under root that Tab should reach: shown, enabled, and taking the focus from Tab.
QList<QQuickItem*> tabStops(QQuickItem* root) {
    QList<QQuickItem*> stops;
    if (!root || !root->isVisible() || !root->isEnabled())
        return stops;
    if (root->activeFocusOnTab())
        stops << root;
    for (QQuickItem* child : root->childItems())
        stops += tabStops(child);
    return stops;
}

// Pixels that differ between two pictures of the same size inside area.
int differingPixels(const QImage& a, const QImage& b, const QRect& area) {
    int differing = 0;
    const QRect inside = area.intersected(a.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y);
    }
    return differing;
}

bool showsText(QQuickWidget* page, const QString& text) {
    return findItem(page->rootObject(),
                    [&](QQuickItem* item) { return item->property("text").toString() == text; });
}

} // namespace

// The real pages and the window together, as they answer one another.
class TestPages : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void pagesLoad();
    void hidesAfterStartWithBanner();
    void storedValuesComeBackClamped_data();
    void storedValuesComeBackClamped();
    void storedLanguageAtStart_data();
    void storedLanguageAtStart();
    void toolFlagsSuspendedUntilResumed();
    void linkField();
    void keyTestRowLightsForOneSecond();
    void everyPageFollowsTheLanguage_data();
    void everyPageFollowsTheLanguage();
    void captionsFollowWithTheRepeatedPush();
    void languageChosenOnTheSettingsPage();
    void tabVisitsEveryControlWithARing_data();
    void tabVisitsEveryControlWithARing();
    void escapeGoesBackOrHides_data();
    void escapeGoesBackOrHides();
    void aboutPanelNamesTheSessionAndTheChords();
    void chordsSwitchStoresTheSetting();

private:
    QString element(const QString& name) const;

    QTemporaryDir m_dir;
};

void TestPages::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    qputenv("HOME", m_dir.filePath(QStringLiteral("home")).toLocal8Bit());
}

void TestPages::init() {
    Xml::resetToDefaults();
    QDir(m_dir.filePath(QStringLiteral("app"))).removeRecursively();
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("app"))));
    Xml::OrvoXmlRead(m_dir.filePath(QStringLiteral("app")), m_dir.filePath(QStringLiteral("user")));
    Xml::Language = 0;
}

QString TestPages::element(const QString& name) const {
    QFile file(Xml::filePath);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QRegularExpression re(QStringLiteral("<%1>([^<]*)</%1>").arg(name));
    return re.match(QString::fromUtf8(file.readAll())).captured(1);
}

void TestPages::pagesLoad() {
    TestWindow w;
    for (QQuickWidget* page : {w.mainPage(), w.helpPage(), w.setPage(), w.keyTestPage()}) {
        QVERIFY2(page->rootObject(), qPrintable(page->objectName()));
        QVERIFY(page->errors().isEmpty());
        QCOMPARE(page->engine(), w.mainPage()->engine());
    }
    // The pages' previews take their colours from the overlays' scale.
    QQmlExpression colour(w.mainPage()->rootContext(), nullptr,
                          QStringLiteral("colorScale.color(300)"));
    QCOMPARE(colour.evaluate().value<QColor>(), QColor(45, 0, 0));
    QQmlExpression window(w.mainPage()->rootContext(), nullptr, QStringLiteral("mainwindow"));
    QCOMPARE(window.evaluate().value<QObject*>(), &w);
}

void TestPages::hidesAfterStartWithBanner() {
    TestWindow w;
    w.show();
    QVERIFY(w.isVisible());
    QTRY_VERIFY(!w.isVisible());
    bool banner = false;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* notice = qobject_cast<PromptWindow*>(top))
            banner = banner ||
                     (notice->isVisible() && notice->text() == QLatin1String("Tavrio Setting"));
    }
    QVERIFY(banner);
    // Shown again, it shows the page it had.
    w.show();
    QVERIFY(w.mainPage()->isVisible());
}

void TestPages::storedValuesComeBackClamped_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("shown");

    QTest::newRow("laser size above") << "LaserPenSize" << 40 << 25;
    // A slider that starts at its minimum does not move for a value below it, so it sends
    // nothing and the stored value stays.
    QTest::newRow("laser size below") << "LaserPenSize" << 1 << 1;
    QTest::newRow("spotlight brightness below") << "SportLightTran" << 10 << 10;
    QTest::newRow("magnifier size above") << "MagnifierSize" << 300 << 250;
    QTest::newRow("magnifier colour above") << "MagnifierColor" << 2000 << 1275;
}

void TestPages::storedValuesComeBackClamped() {
    QFETCH(QString, field);
    QFETCH(int, stored);
    QFETCH(int, shown);
    *Xml::intMember(field) = stored;
    const QString before = element(field);
    TestWindow w;
    QCOMPARE(*Xml::intMember(field), shown);
    QCOMPARE(element(field), shown == stored ? before : QString::number(shown));
}

void TestPages::storedLanguageAtStart_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("after");
    QTest::addColumn<int>("repeats");

    QTest::newRow("Chinese") << 0 << 0 << 0;
    QTest::newRow("English") << 1 << 1 << 1;
    QTest::newRow("English stored as 2") << 2 << 1 << 1;
}

void TestPages::storedLanguageAtStart() {
    QFETCH(int, stored);
    QFETCH(int, after);
    QFETCH(int, repeats);

    Xml::Language = stored;
    TestWindow w;
    // The settings page answers when it is made and filled.
    w.setPage();
    QCOMPARE(Xml::Language, after);
    // The settings page's answer switched the language inside the first push.
    QCOMPARE(w.languageTimerId != -1, repeats > 0);
    if (repeats > 0)
        QCOMPARE(element(QStringLiteral("Language")), QString::number(after));

    RecordingPage set;
    set.forward = w.setPageRoot;
    w.setPageRoot = &set;
    QSignalSpy pageMessages(set.forward, SIGNAL(qmlSetWin(QString, QString, QString)));
    QTest::qWait(500);
    QCOMPARE(w.languageTimerId, -1);
    QCOMPARE(set.pushes.filter(QStringLiteral("set_language:")).size(), repeats);
    // The repeat finds the selector right and ends the chain.
    QCOMPARE(pageMessages.count(), 0);
    QCOMPARE(MainWindow::tr("长按"), after == 0 ? QStringLiteral("长按") : "Long Press");
}

void TestPages::toolFlagsSuspendedUntilResumed() {
    TestWindow w;
    QCOMPARE(Xml::fbmousehave, 1);

    MainWindow::SetValue(w.mainPageRoot, 21, 0, 0);
    QCOMPARE(Xml::fbmousehave, 1);
    QCOMPARE(element(QStringLiteral("fbmousehave")), QStringLiteral("1"));
    // A rebuild of the tool list text while suspended writes nothing either.
    emit w.signalchangetext();
    QCOMPARE(element(QStringLiteral("fbmousehave")), QStringLiteral("1"));
    QVERIFY(showsText(w.mainPage(), QStringLiteral("激光点/聚光灯/放大镜")));

    MainWindow::SetValue(w.mainPageRoot, 22, 1, 0);
    emit w.signalchangetext();
    QCOMPARE(Xml::fbmousehave, 0);
    QCOMPARE(element(QStringLiteral("fbmousehave")), QStringLiteral("0"));
    QCOMPARE(element(QStringLiteral("fblaserhave")), QStringLiteral("1"));

    // All four off: every flag stored and written as 0, and no tool list text.
    for (int tool = 1; tool < 4; ++tool)
        MainWindow::SetValue(w.mainPageRoot, 21, tool, 0);
    MainWindow::SetValue(w.mainPageRoot, 22, 1, 0);
    emit w.signalchangetext();
    for (const char* flag : {"fbmousehave", "fblaserhave", "fbspothave", "fbmaghave"}) {
        QCOMPARE(*Xml::intMember(QLatin1String(flag)), 0);
        QCOMPARE(element(QLatin1String(flag)), QStringLiteral("0"));
    }
    QVERIFY(!showsText(w.mainPage(), QStringLiteral("激光点/聚光灯/放大镜")));
}

void TestPages::linkField() {
    // The built-in settings store "null" for no link: the field shows empty and sends nothing.
    TestWindow w;
    QCOMPARE(Xml::strLINKpath, QStringLiteral("null"));
    QCOMPARE(element(QStringLiteral("strLINKpath")), QStringLiteral("null"));
    MainWindow::SetValue(w.mainPageRoot, 20, QStringLiteral("null"), 0);
    QCOMPARE(element(QStringLiteral("strLINKpath")), QStringLiteral("null"));

    // A new text comes back from the field and is stored.
    MainWindow::SetValue(w.mainPageRoot, 20, QStringLiteral("/tmp/slides.odp"), 0);
    QCOMPARE(Xml::strLINKpath, QStringLiteral("/tmp/slides.odp"));
    QCOMPARE(element(QStringLiteral("strLINKpath")), QStringLiteral("/tmp/slides.odp"));
}

void TestPages::keyTestRowLightsForOneSecond() {
    TestWindow w;
    w.recvSwitchres(QStringLiteral("KeyTextWindow"), QStringLiteral("0"), QStringLiteral("0"));
    auto row = [&](int key) {
        return findItem(w.keyTestPage()->rootObject(), [key](QQuickItem* item) {
            return item->objectName() == QStringLiteral("keyRow%1").arg(key);
        });
    };
    QQuickItem* key2 = row(2);
    QVERIFY(key2);

    MainWindow::SetValue(w.keyTestPageRoot, 2, QStringLiteral("单击"), 0);
    QVERIFY(key2->property("lit").toBool());
    QTest::qWait(500);
    MainWindow::SetValue(w.keyTestPageRoot, 2, QStringLiteral("长按"), 0);
    QCOMPARE(key2->property("dynamicTextKey").toString(), QStringLiteral("长按"));
    // Dark one second after the first press, not the second.
    QTRY_VERIFY_WITH_TIMEOUT(!key2->property("lit").toBool(), 800);

    MainWindow::SetValue(w.keyTestPageRoot, 6, QStringLiteral("单击"), 0);
    for (int key = 1; key <= 5; ++key)
        QVERIFY(!row(key)->property("lit").toBool());
}

void TestPages::everyPageFollowsTheLanguage_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("chinese");
    QTest::addColumn<QString>("english");

    QTest::newRow("main") << "quickWidget"
                          << "按键检测"
                          << "Key Detection";
    QTest::newRow("main, title kept") << "quickWidget"
                                      << "Key 2"
                                      << "Key 2";
    QTest::newRow("Q Button hint") << "quickWidget"
                                   << "单击Q键可快速打开程序/文件"
                                   << "Click the Q Button to open the program/file";
    QTest::newRow("help") << "quick_helpwin"
                          << "帮助"
                          << "Help";
    QTest::newRow("settings") << "quick_setwin"
                              << "通用设置"
                              << "General";
    QTest::newRow("key test") << "quick_keytextwin"
                              << "按键检测"
                              << "Key Detection";
}

void TestPages::everyPageFollowsTheLanguage() {
    QFETCH(QString, page);
    QFETCH(QString, chinese);
    QFETCH(QString, english);

    TestWindow w;
    QQuickWidget* widget = w.pageNamed(page);
    auto* label = w.findChild<QLabel*>(QStringLiteral("label"));
    // The catalogue installed last in the constructor reaches the pages with the event loop.
    QTRY_VERIFY(showsText(widget, chinese));
    QCOMPARE(label->text(), QStringLiteral("(此版本无法识别接收器)"));

    // As the settings page sends it.
    w.recvSwitchres(QStringLiteral("set_language"), QStringLiteral("1"), QStringLiteral("0"));
    QTRY_VERIFY(showsText(widget, english));
    QCOMPARE(label->text(), QStringLiteral("(Receiver not recognised in this build)"));
    w.recvDeviceConected();
    w.recvSwitchres(QStringLiteral("set_language"), QStringLiteral("0"), QStringLiteral("0"));
    QTRY_VERIFY(showsText(widget, chinese));
    QCOMPARE(label->text(), QStringLiteral("(连接中)"));
}

void TestPages::captionsFollowWithTheRepeatedPush() {
    TestWindow w;
    QVERIFY(showsText(w.mainPage(), QStringLiteral("双击:模式切换")));
    w.recvSwitchres(QStringLiteral("set_language"), QStringLiteral("1"), QStringLiteral("0"));
    // At the latest with the repeated push.
    QTRY_VERIFY(showsText(w.mainPage(), QStringLiteral("Double-click: Mode switch")));
    QVERIFY(showsText(w.mainPage(), QStringLiteral("Mouse/Laser/Spotlight/Magnifier")));
}

void TestPages::languageChosenOnTheSettingsPage() {
    TestWindow w;
    QTest::qWait(300);
    QQuickItem* box = findItem(w.setPage()->rootObject(), [](QQuickItem* item) {
        return item->objectName() == QLatin1String("languageBox");
    });
    QVERIFY(box);
    QSignalSpy sent(w.setPageRoot, SIGNAL(qmlSetWin(QString, QString, QString)));

    for (int index : {1, 0}) {
        sent.clear();
        // As a choice in the list sets it.
        QVERIFY(box->setProperty("currentIndex", index));
        // Past the rebuilt item list, the guard and the repeated initial push.
        QTest::qWait(500);
        QCOMPARE(sent.count(), 1);
        QCOMPARE(sent.at(0).at(1).toString(), QString::number(index));
        QCOMPARE(Xml::Language, index);
        QCOMPARE(element(QStringLiteral("Language")), QString::number(index));
        QCOMPARE(box->property("currentIndex").toInt(), index);
        QCOMPARE(box->property("displayText").toString(),
                 index == 1 ? QStringLiteral("English") : QStringLiteral("简体中文"));
        QVERIFY(showsText(w.setPage(),
                          index == 1 ? QStringLiteral("General") : QStringLiteral("通用设置")));
    }
}

void TestPages::tabVisitsEveryControlWithARing_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("open");      // a panel opened first: its marker or menu button
    QTest::addColumn<QStringList>("named"); // controls that must be among the stops

    const QStringList main = {"closeIcon",     "key1Marker", "key2Marker",
                              "key3Marker",    "key4Marker", "key5Marker",
                              "keyTestButton", "helpButton", "settingsButton"};
    QTest::newRow("main") << "MainWindow" << QString() << main;
    QTest::newRow("main, Key 2 panel")
        << "MainWindow"
        << "key2Marker" << main + QStringList{"toolSelector", "laserColorSlider"};
    QTest::newRow("main, Q Button panel")
        << "MainWindow"
        << "key5Marker" << main + QStringList{"screenshotAllScreensSwitch", "linkField"};
    QTest::newRow("settings") << "SetWindow" << QString()
                              << QStringList{"closeButton", "generalButton",   "aboutButton",
                                             "languageBox", "autoStartSwitch", "quitButton",
                                             "backButton"};
    QTest::newRow("settings, about")
        << "SetWindow"
        << "aboutButton"
        << QStringList{"closeButton", "generalButton", "aboutButton", "quitButton", "backButton"};
    QTest::newRow("help") << "HelpWindow" << QString() << QStringList{"closeButton", "backButton"};
    QTest::newRow("key test") << "KeyTextWindow" << QString() << QStringList{"backButton"};
}

// From the page itself, Tab goes once round every control it shows, in both directions, and
// the control it is on is drawn with a ring.
void TestPages::tabVisitsEveryControlWithARing() {
    QFETCH(QString, page);
    QFETCH(QString, open);
    QFETCH(QStringList, named);

    TestWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.recvSwitchres(page, QStringLiteral("0"), QStringLiteral("0"));
    QQuickWidget* widget = page == QLatin1String("MainWindow")   ? w.mainPage()
                           : page == QLatin1String("SetWindow")  ? w.setPage()
                           : page == QLatin1String("HelpWindow") ? w.helpPage()
                                                                 : w.keyTestPage();
    auto* root = qobject_cast<QQuickItem*>(widget->rootObject());
    QVERIFY(root);
    if (!open.isEmpty()) {
        QObject* button = root->findChild<QObject*>(open);
        QVERIFY2(button, qPrintable(open));
        QVERIFY(button->setProperty("checked", true));
    }
    QTest::qWait(50);
    const QList<QQuickItem*> stops = tabStops(root);
    // A named control is reached itself, or through what it is built of (a slider's handle).
    for (const QString& name : named) {
        auto* control = root->findChild<QQuickItem*>(name);
        QVERIFY2(control, qPrintable(name));
        const bool found = std::any_of(stops.begin(), stops.end(), [&](QQuickItem* i) {
            return i == control || control->isAncestorOf(i);
        });
        QVERIFY2(found, qPrintable(name + " is not reached with Tab"));
    }

    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        root->forceActiveFocus();
        const QImage bare = widget->grabFramebuffer();
        QList<QQuickItem*> visited;
        for (int i = 0; i <= stops.size(); ++i) {
            QTest::keyClick(widget, key);
            QQuickItem* now = widget->quickWindow()->activeFocusItem();
            if (!visited.isEmpty() && now == visited.first())
                break;
            QVERIFY2(now && !visited.contains(now), "a control is visited twice in one round");
            visited << now;
            // The ring: the page looks different round the control than with no control on.
            const QRect around = now->mapRectToScene(QRectF(0, 0, now->width(), now->height()))
                                     .toAlignedRect()
                                     .adjusted(-6, -6, 6, 6);
            const qreal ratio = widget->quickWindow()->effectiveDevicePixelRatio();
            const QRect inPixels(around.topLeft() * ratio, around.size() * ratio);
            QVERIFY2(differingPixels(widget->grabFramebuffer(), bare, inPixels) > 0,
                     qPrintable(now->objectName() + " shows no focus ring"));
        }
        QCOMPARE(visited.size(), stops.size());
    }
}

void TestPages::escapeGoesBackOrHides_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("panelOpen");
    QTest::addColumn<bool>("hides");

    QTest::newRow("main with a panel open: the panel closes") << "MainWindow" << true << false;
    QTest::newRow("main: the window hides") << "MainWindow" << false << true;
    QTest::newRow("settings: back to main") << "SetWindow" << false << false;
    QTest::newRow("help: back to main") << "HelpWindow" << false << false;
    QTest::newRow("key test: back to main") << "KeyTextWindow" << false << false;
}

void TestPages::escapeGoesBackOrHides() {
    QFETCH(QString, page);
    QFETCH(bool, panelOpen);
    QFETCH(bool, hides);

    TestWindow w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.recvSwitchres(page, QStringLiteral("0"), QStringLiteral("0"));
    QObject* marker = w.mainPageRoot->findChild<QObject*>(QStringLiteral("key3Marker"));
    QVERIFY(marker);
    if (panelOpen)
        QVERIFY(marker->setProperty("checked", true));
    QWidget* shown = page == QLatin1String("MainWindow")   ? w.mainPage()
                     : page == QLatin1String("SetWindow")  ? w.setPage()
                     : page == QLatin1String("HelpWindow") ? w.helpPage()
                                                           : w.keyTestPage();
    QTest::keyClick(shown, Qt::Key_Escape);
    QCOMPARE(w.isVisible(), !hides);
    QCOMPARE(marker->property("checked").toBool(), false);
    if (!hides)
        QVERIFY(w.mainPage()->isVisible());
}

// The session's facts reach the settings page however late it is made, and the chords' line
// follows what becomes of them.
void TestPages::aboutPanelNamesTheSessionAndTheChords() {
    TestWindow w;
    w.setAboutFacts({{"wayland", true},
                     {"desktop", "sway"},
                     {"xwayland", true},
                     {"input", "uinput"},
                     {"pictures", "wlr-screencopy"}});
    QQuickWidget* page = w.setPage();
    QVERIFY(showsText(page, QStringLiteral("会话：Wayland（sway），窗口经由 Xwayland")));
    QVERIFY(showsText(page, QStringLiteral("笔的组合键：也会传给前台的程序（只收听）")));
    MainWindow::SetValue(w.setPageRoot, QStringLiteral("set_keepchords"), 1,
                         int(IKeySource::Chords::Kept));
    QVERIFY(showsText(page, QStringLiteral("笔的组合键：只归笔所用（独占读取接收器，其余转发）")));
    QVERIFY(showsText(page, QStringLiteral("Tavrio 独占读取接收器：笔的组合键不会传给任何程序，"
                                           "接收器的其他按键和指针照常使用。")));
}

// The switch asks, the setting is stored, and the page shows what the controller pushes back.
void TestPages::chordsSwitchStoresTheSetting() {
    TestWindow w;
    QQuickItem* toggle = findItem(w.setPage()->rootObject(), [](QQuickItem* item) {
        return item->objectName() == QLatin1String("keepChordsSwitch");
    });
    QVERIFY(toggle);
    QVERIFY(toggle->property("myChecked").toBool());
    QVERIFY(QMetaObject::invokeMethod(toggle, "toggled"));
    QCOMPARE(Xml::KeepChords, 0);
    QCOMPARE(element(QStringLiteral("KeepChords")), QStringLiteral("0"));
    QVERIFY(!toggle->property("myChecked").toBool());
    QVERIFY(showsText(w.setPage(), QStringLiteral("只收听：笔的组合键也会传给前台的程序。")));
    QVERIFY(QMetaObject::invokeMethod(toggle, "toggled"));
    QCOMPARE(Xml::KeepChords, 1);
    // Without a listener that keeps them, the way in force stays as it was until it changes.
    QVERIFY(showsText(w.setPage(), QStringLiteral("下次启动 Tavrio 时生效。")));
}

QTEST_MAIN(TestPages)
#include "tst_pages.moc"

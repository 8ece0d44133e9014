#include <algorithm>
#include <cstdlib>
#include <memory>

#include <QColor>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QSignalSpy>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include "control/ccolorscale.h"
#include "control/mainwindow.h"
#include "overlays/colorvalue.h"

// The main settings page on its own: what it sends for pushes and clicks, and what it shows.
// The controller's side of the messages is tested with the window.

namespace {

class WindowStub : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE bool hyperlinkOpens(const QString& stored) const {
        return !MainWindow::hyperlinkTarget(stored).isEmpty();
    }
signals:
    void signalchangetext();
};

// Records the page's messages as "id,var1,var2" (numeric) or "name,var1,var2" (named).
class MessageLog : public QObject {
    Q_OBJECT
public:
    QStringList messages;
public slots:
    void numeric(int id, int var1, int var2) {
        messages << QStringLiteral("%1,%2,%3").arg(id).arg(var1).arg(var2);
    }
    void named(const QString& name, const QString& var1, const QString& var2) {
        messages << name + ',' + var1 + ',' + var2;
    }
};

// Stands in for a catalogue: every text of the page comes out marked with its context.
class MarkingTranslator : public QTranslator {
public:
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* = nullptr,
                      int = -1) const override {
        return QString::fromLatin1(context) + ':' + QString::fromUtf8(source);
    }
};

// "7,40,0" becomes setvalue(7, 40, 0); a part that is no number is passed as a string.
QVariant pushArgument(const QString& text) {
    bool isNumber = false;
    const int number = text.toInt(&isNumber);
    return isNumber ? QVariant(number) : QVariant(text);
}

} // namespace

class TestMainPage : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void markersOpenOnePanelAtATime();
    void pageButtonsCloseThePanelAndSpringBack_data();
    void pageButtonsCloseThePanelAndSpringBack();
    void pushesEchoOnlyWhatTheyChange_data();
    void pushesEchoOnlyWhatTheyChange();
    void choicesSetTheCaptions();
    void allMonitorSwitches_data();
    void allMonitorSwitches();
    void toolFlagsAreSentOnlyWhenResumed_data();
    void toolFlagsAreSentOnlyWhenResumed();
    void languageChangeRebuildsTheToolList();
    void selectorKeepsItsChoiceOverLanguageChange();
    void previewsDrawTheChosenValues_data();
    void previewsDrawTheChosenValues();
    void linkFieldSaysWhenItOpensNothing_data();
    void linkFieldSaysWhenItOpensNothing();
    void colourTracksShowTheColourTheySet_data();
    void colourTracksShowTheColourTheySet();

private:
    QQuickItem* item(const char* name) const;
    void push(const QString& args);
    void clickItem(const char* name);

    CColorScale scale;
    WindowStub window;
    MessageLog log;
    std::unique_ptr<QQuickView> view;
    QQuickItem* root = nullptr;
    QTemporaryDir m_dir;
};

void TestMainPage::init() {
    view = std::make_unique<QQuickView>();
    view->engine()->rootContext()->setContextProperty("colorScale", &scale);
    view->engine()->rootContext()->setContextProperty("mainwindow", &window);
    view->setSource(QUrl("qrc:/MainWindow.qml"));
    QCOMPARE(view->status(), QQuickView::Ready);
    root = view->rootObject();
    QVERIFY(root);
    connect(root, SIGNAL(qmlSignal1(int, int, int)), &log, SLOT(numeric(int, int, int)));
    connect(root, SIGNAL(qmlSwitchres(QString, QString, QString)), &log,
            SLOT(named(QString, QString, QString)));
    log.messages.clear();
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
}

void TestMainPage::cleanup() {
    root = nullptr;
    view.reset();
}

QQuickItem* TestMainPage::item(const char* name) const {
    auto* found = root->findChild<QQuickItem*>(QString::fromLatin1(name));
    if (!found)
        qWarning("no item %s", name);
    return found;
}

void TestMainPage::push(const QString& args) {
    const QStringList parts = args.split(',');
    QVariant result;
    QVERIFY(QMetaObject::invokeMethod(root, "setvalue", Q_RETURN_ARG(QVariant, result),
                                      Q_ARG(QVariant, pushArgument(parts.value(0))),
                                      Q_ARG(QVariant, pushArgument(parts.value(1))),
                                      Q_ARG(QVariant, pushArgument(parts.value(2)))));
}

void TestMainPage::clickItem(const char* name) {
    QQuickItem* target = item(name);
    QVERIFY(target);
    QVERIFY(target->isVisible());
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

void TestMainPage::markersOpenOnePanelAtATime() {
    const char* panels[] = {"key1Panel", "key2Panel", "key3Panel", "key4Panel", "key5Panel"};
    auto shown = [&] {
        QStringList names;
        for (const char* panel : panels) {
            if (item(panel)->isVisible())
                names << panel;
        }
        return names.join(' ');
    };
    QCOMPARE(shown(), QString());
    clickItem("key2Marker");
    QCOMPARE(shown(), QString("key2Panel"));
    clickItem("key3Marker");
    QCOMPARE(shown(), QString("key3Panel"));
    clickItem("key3Marker");
    QCOMPARE(shown(), QString());
    QCOMPARE(log.messages, QStringList());
}

void TestMainPage::pageButtonsCloseThePanelAndSpringBack_data() {
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<QString>("message");
    QTest::newRow("key detection") << QByteArray("keyTestButton") << "KeyTextWindow,0,0";
    QTest::newRow("help") << QByteArray("helpButton") << "HelpWindow,0,0";
    QTest::newRow("settings") << QByteArray("settingsButton") << "SetWindow,0,0";
}

void TestMainPage::pageButtonsCloseThePanelAndSpringBack() {
    QFETCH(QByteArray, button);
    QFETCH(QString, message);
    clickItem("key5Marker");
    QVERIFY(item("key5Panel")->isVisible());
    clickItem(button.constData());
    QCOMPARE(log.messages, QStringList{message});
    QVERIFY(!item("key5Panel")->isVisible());
    QVERIFY(!item("key5Marker")->property("checked").toBool());
    QVERIFY(!item(button.constData())->property("checked").toBool());
    // Back on the page, the same button works again.
    clickItem(button.constData());
    QCOMPARE(log.messages, (QStringList{message, message}));
}

void TestMainPage::pushesEchoOnlyWhatTheyChange_data() {
    QTest::addColumn<QStringList>("pushes");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("size above range comes back clamped")
        << QStringList{"7,40,0"} << QStringList{"7,25,0"};
    QTest::newRow("clamped to where the slider already is")
        << QStringList{"7,25,0", "7,40,0"} << QStringList{"7,25,0"};
    QTest::newRow("below range at the starting position") << QStringList{"2,10,0"} << QStringList{};
    QTest::newRow("colour in range") << QStringList{"4,1020,0"} << QStringList{"4,1020,0"};
    QTest::newRow("first choice already selected") << QStringList{"18,11,1"} << QStringList{};
    QTest::newRow("second choice") << QStringList{"18,22,0"} << QStringList{"18,22,0"};
    QTest::newRow("any flag but 1 is the second choice")
        << QStringList{"18,44,7"} << QStringList{"18,44,0"};
    QTest::newRow("back to the first choice")
        << QStringList{"18,55,0", "18,55,1"} << QStringList{"18,55,0", "18,55,1"};
    QTest::newRow("unknown choice") << QStringList{"18,12,0"} << QStringList{};
    QTest::newRow("selector is silent") << QStringList{"19,2,0"} << QStringList{};
    QTest::newRow("link text") << QStringList{"20,file:///tmp/a b.txt,0"}
                               << QStringList{"strLINKpath,file:///tmp/a b.txt,0"};
    QTest::newRow("same link twice")
        << QStringList{"20,x,0", "20,x,0"} << QStringList{"strLINKpath,x,0"};
    QTest::newRow("null on an empty link") << QStringList{"20,null,0"} << QStringList{};
    QTest::newRow("null empties the link")
        << QStringList{"20,x,0", "20,null,0"} << QStringList{"strLINKpath,x,0", "strLINKpath,,0"};
    QTest::newRow("tool tick is not stored") << QStringList{"21,1,1"} << QStringList{};
    QTest::newRow("all-monitor switches are silent")
        << QStringList{"23,1,0", "24,1,0"} << QStringList{};
    QTest::newRow("unknown ids") << QStringList{"0,0,0", "1,5,0", "25,1,1", "-1,0,0"}
                                 << QStringList{};
}

void TestMainPage::pushesEchoOnlyWhatTheyChange() {
    QFETCH(QStringList, pushes);
    QFETCH(QStringList, messages);
    for (const QString& args : pushes)
        push(args);
    QCOMPARE(log.messages, messages);
}

void TestMainPage::choicesSetTheCaptions() {
    auto text = [&](const char* name) {
        return item(name)->property("text").toString();
    };
    // Before the first push.
    QCOMPARE(text("key2_text4"), QString("双击:模式切换"));
    QCOMPARE(text("key3_text3"), QString("长按:返回桌面"));
    QCOMPARE(text("key4_text3"), QString("长按:无操作"));
    QCOMPARE(text("key5_text2"), QString("单击:超链接"));
    QCOMPARE(text("key5_text3"), QString("长按:批注"));

    push("21,0,1");
    QVERIFY(item("key2_text5")->isVisible());
    push("18,11,0");
    QCOMPARE(text("key2_text4"), QString("双击:无操作"));
    QVERIFY(!item("key2_text5")->isVisible());
    push("18,33,1");
    QCOMPARE(text("key4_text3"), QString("长按:PPT演示"));
    push("18,44,1");
    QCOMPARE(text("key5_text2"), QString("单击:截图"));

    // The user's choice on a panel moves the caption too.
    clickItem("key2Marker");
    log.messages.clear();
    const QPointF choice = item("key2Panel")->mapToScene(QPointF(120, 217));
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, choice.toPoint());
    QCOMPARE(log.messages, QStringList{"18,11,1"});
    QCOMPARE(text("key2_text4"), QString("双击:模式切换"));
    QVERIFY(item("key2_text5")->isVisible());
}

void TestMainPage::allMonitorSwitches_data() {
    QTest::addColumn<QByteArray>("marker");
    QTest::addColumn<QString>("open"); // a push that shows the switch's part of the panel
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("id");
    QTest::newRow("spotlight") << QByteArray("key2Marker") << "19,1,0"
                               << QByteArray("spotlightAllScreensSwitch") << 23;
    QTest::newRow("screenshot") << QByteArray("key5Marker") << QString()
                                << QByteArray("screenshotAllScreensSwitch") << 24;
}

// A click asks for the other state and the switch shows it; a push of the stored value sets it
// without a message.
void TestMainPage::allMonitorSwitches() {
    QFETCH(QByteArray, marker);
    QFETCH(QString, open);
    QFETCH(QByteArray, name);
    QFETCH(int, id);
    clickItem(marker.constData());
    if (!open.isEmpty())
        push(open);
    QQuickItem* toggle = item(name.constData());
    QVERIFY(toggle);
    QTRY_VERIFY(toggle->isVisible());
    log.messages.clear();
    clickItem(name.constData());
    clickItem(name.constData());
    QCOMPARE(log.messages,
             (QStringList{QStringLiteral("%1,1,0").arg(id), QStringLiteral("%1,0,0").arg(id)}));
    QCOMPARE(toggle->property("myChecked").toBool(), false);
    push(QStringLiteral("%1,1,0").arg(id));
    QCOMPARE(toggle->property("myChecked").toBool(), true);
    QCOMPARE(log.messages.size(), 2);
}

void TestMainPage::toolFlagsAreSentOnlyWhenResumed_data() {
    QTest::addColumn<bool>("resumed");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("after 22") << true
                              << QStringList{"fbmousehave,1,0", "fblaserhave,0,0", "fbspothave,1,0",
                                             "fbmaghave,1,0"};
    QTest::newRow("no 22") << false << QStringList{};
}

void TestMainPage::toolFlagsAreSentOnlyWhenResumed() {
    QFETCH(bool, resumed);
    QFETCH(QStringList, messages);
    for (int tool = 0; tool < 4; ++tool)
        push(QStringLiteral("21,%1,1").arg(tool));
    if (resumed)
        push("22,1,0");
    QCOMPARE(item("key2_text5")->property("text").toString(), QString("鼠标/激光点/聚光灯/放大镜"));
    QCOMPARE(log.messages, QStringList());

    clickItem("key2Marker");
    clickItem("laserBox");
    QCOMPARE(item("key2_text5")->property("text").toString(), QString("鼠标/聚光灯/放大镜"));
    QCOMPARE(log.messages, messages);
}

void TestMainPage::languageChangeRebuildsTheToolList() {
    push("21,3,1");
    push("22,1,0");
    emit window.signalchangetext();
    QCOMPARE(log.messages, (QStringList{"fbmousehave,0,0", "fblaserhave,0,0", "fbspothave,0,0",
                                        "fbmaghave,1,0"}));
    QCOMPARE(item("key2_text5")->property("text").toString(), QString("放大镜"));
}

void TestMainPage::selectorKeepsItsChoiceOverLanguageChange() {
    clickItem("key2Marker");
    push("19,2,0");
    MarkingTranslator translator;
    QCoreApplication::installTranslator(&translator);
    view->engine()->retranslate();
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(item("toolSelector")->property("currentIndex").toInt(), 2);
    QVERIFY(item("magnifierPanel")->isVisible());
    QCOMPARE(item("toolSelector")->property("displayText").toString(),
             QString("Key2Window:放大镜设置"));
    QCOMPARE(log.messages, QStringList());
}

void TestMainPage::previewsDrawTheChosenValues_data() {
    QTest::addColumn<QString>("pushed");
    QTest::addColumn<QByteArray>("preview");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("expected");
    const QByteArray dot = "laserDot", ring = "magnifierRing", veil = "spotlightVeil";
    QTest::newRow("colour 0 black")
        << "6,0,0" << dot << QByteArray("color") << QVariant(QColor(0, 0, 0));
    QTest::newRow("colour 255 yellow")
        << "6,255,0" << dot << QByteArray("color") << QVariant(QColor(255, 255, 0));
    QTest::newRow("colour 1020 cyan")
        << "6,1020,0" << dot << QByteArray("color") << QVariant(QColor(0, 255, 255));
    QTest::newRow("colour 1275 white")
        << "6,1275,0" << dot << QByteArray("color") << QVariant(QColor(255, 255, 255));
    QTest::newRow("laser size 25") << "7,25,0" << dot << QByteArray("width") << QVariant(25.0);
    QTest::newRow("ring colour 300")
        << "4,300,0" << ring << QByteArray("border.color") << QVariant(QColor(45, 0, 0));
    QTest::newRow("ring size 250") << "5,250,0" << ring << QByteArray("width") << QVariant(62.5);
    QTest::newRow("veil 255 opaque") << "2,255,0" << veil << QByteArray("opacity") << QVariant(1.0);
    QTest::newRow("veil 80") << "2,80,0" << veil << QByteArray("opacity") << QVariant(80.0 / 255.0);
    QTest::newRow("spotlight window 175")
        << "3,175,0" << veil << QByteArray("hole") << QVariant(50.0);
}

void TestMainPage::previewsDrawTheChosenValues() {
    QFETCH(QString, pushed);
    QFETCH(QByteArray, preview);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, expected);
    push(pushed);
    QQuickItem* drawn = item(preview.constData());
    QVERIFY(drawn);
    const QVariant value = QQmlProperty::read(drawn, QString::fromLatin1(property));
    if (expected.userType() == QMetaType::QColor)
        QCOMPARE(value.value<QColor>(), expected.value<QColor>());
    else
        QVERIFY2(qFuzzyCompare(value.toDouble(), expected.toDouble()),
                 qPrintable(value.toString()));
}

void TestMainPage::linkFieldSaysWhenItOpensNothing_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("missing");

    const QString here = m_dir.filePath(QStringLiteral("talk.pdf"));
    QFile file(here);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QTest::newRow("file that exists") << here << false;
    QTest::newRow("its file url") << QUrl::fromLocalFile(here).toString() << false;
    QTest::newRow("file that does not") << here + ".gone" << true;
    QTest::newRow("relative file url") << "file:talk.pdf" << true;
    QTest::newRow("web address") << "https://example.invalid/" << true;
    QTest::newRow("nothing") << "null" << false;
}

void TestMainPage::linkFieldSaysWhenItOpensNothing() {
    QFETCH(QString, link);
    QFETCH(bool, missing);
    push("20," + link + ",0");
    clickItem("key5Marker");
    QQuickItem* hint = item("linkHint");
    QVERIFY(hint);
    QVERIFY(hint->isVisible());
    const QString text = hint->property("text").toString();
    QCOMPARE(text != QStringLiteral("单击C键可快速打开程序/文件"), missing);
    const QColor colour = hint->property("color").value<QColor>();
    // Red where it warns, white where it tells what the field is for.
    QCOMPARE(colour.red() > colour.green() + 40, missing);
}

void TestMainPage::colourTracksShowTheColourTheySet_data() {
    QTest::addColumn<int>("panel");
    QTest::addColumn<QByteArray>("slider");
    QTest::newRow("laser") << 0 << QByteArray("laserColorSlider");
    QTest::newRow("magnifier") << 2 << QByteArray("magnifierColorSlider");
}

void TestMainPage::colourTracksShowTheColourTheySet() {
    QFETCH(int, panel);
    QFETCH(QByteArray, slider);
    clickItem("key2Marker");
    push(QStringLiteral("19,%1,0").arg(panel));
    QQuickItem* control = item(slider.constData());
    QVERIFY(control);
    QTRY_VERIFY(control->isVisible());
    // The control alone: the page is larger than the test's screen.
    const QSharedPointer<QQuickItemGrabResult> grab = control->grabToImage();
    QVERIFY(grab);
    QSignalSpy ready(grab.data(), &QQuickItemGrabResult::ready);
    QVERIFY(ready.wait());
    const QImage shot = grab->image();
    // The track runs between the handle's two outermost centres, 9 px in from each end.
    const QPointF left(9, control->height() / 2);
    const double length = control->width() - 18;
    const int y = int(left.y());
    const int maxValue = control->property("maxsize").toInt();
    const auto channelsApart = [](const QColor& a, const QColor& b) {
        return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                         std::abs(a.blue() - b.blue())});
    };
    const double handle = control->property("curValue").toInt() * length / maxValue;
    int compared = 0;
    // Away from the rounded ends and from the handle, which covers the track.
    for (int px = 3; px < int(length) - 3; ++px) {
        if (std::abs(px - handle) < 10)
            continue;
        // The values this pixel column covers; where the scale jumps inside it, the pixel is a
        // blend and says nothing.
        const int first = int(px * maxValue / length), last = int((px + 1) * maxValue / length);
        if (channelsApart(colorFromValue(first), colorFromValue(last)) > 24)
            continue;
        const QColor shown = shot.pixelColor(int(left.x()) + px, y);
        const QColor set = colorFromValue((first + last) / 2);
        QVERIFY2(channelsApart(shown, set) <= 24,
                 qPrintable(QStringLiteral("at %1 (value %2): shown %3, sets %4")
                                .arg(px)
                                .arg((first + last) / 2)
                                .arg(shown.name(), set.name())));
        ++compared;
    }
    QVERIFY(compared > length / 2);
}

QTEST_MAIN(TestMainPage)
#include "tst_mainpage.moc"

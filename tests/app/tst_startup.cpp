#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTranslator>
#include <QPushButton>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "app/csessionfacts.h"
#include "app/cstartupsequence.h"
#include "app/ctrayicon.h"
#include "app/privacyprivilegeswindow.h"
#include "settings/orvotoolxmlclass.h"

namespace {

// The items under root (itself included) in document order, those a Repeater made among them.
QList<QQuickItem*> itemsUnder(QObject* root) {
    QList<QQuickItem*> items;
    if (auto* item = qobject_cast<QQuickItem*>(root)) {
        items << item;
        for (QQuickItem* child : item->childItems())
            items << itemsUnder(child);
    }
    return items;
}

// Every text shown under root, in document order.
QStringList pageTexts(QObject* root) {
    QStringList texts;
    for (QQuickItem* item : itemsUnder(root)) {
        if (item->inherits("QQuickText") && item->isVisible())
            texts << item->property("text").toString();
    }
    return texts;
}

QQuickWidget* quickWidgetOf(PrivacyprivilegesWindow& w) {
    return w.findChild<QQuickWidget*>(QStringLiteral("quickWidget"));
}

void clickPage(PrivacyprivilegesWindow& w, QPoint pos) {
    QQuickWidget* view = quickWidgetOf(w);
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, pos);
}

const QPoint kTickBox(20 + 70, 256 + 8);
const QPoint kConfirm(386 + 44, 248 + 16);

// An X11 session that gives the pen everything: the receiver's nodes read, its chords kept.
CSessionFacts x11Facts() {
    CSessionFacts::Session session;
    session.listening = session.serverRecords = session.serverFakesInput = true;
    session.hearsReceiver = true;
    session.chords = IKeySource::Chords::Kept;
    return CSessionFacts::of(session);
}

CSessionFacts waylandFacts() {
    CSessionFacts::Session session;
    session.wayland = true;
    return CSessionFacts::of(session);
}

QList<QQuickItem*> factRows(QObject* page) {
    QList<QQuickItem*> rows;
    for (QQuickItem* item : itemsUnder(page)) {
        if (item->objectName() == QLatin1String("factRow"))
            rows << item;
    }
    std::sort(rows.begin(), rows.end(),
              [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
    return rows;
}

QQuickItem* itemNamed(QObject* root, const QString& name) {
    for (QQuickItem* item : itemsUnder(root)) {
        if (item->objectName() == name)
            return item;
    }
    return nullptr;
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void init() { OrvoToolXmlClass::resetToDefaults(); }

    void privacyStep_data();
    void privacyStep();
    void dialogLanguage_data();
    void dialogLanguage();
    void dialogShowsTheSessionFacts_data();
    void dialogShowsTheSessionFacts();
    void dialogResult_data();
    void dialogResult();
    void gnomeExtensionRow_data();
    void gnomeExtensionRow();
    void toolsRowWithoutXwayland();
    void escapeAsksAgain();
    void trayMenu();
};

void TestStartup::privacyStep_data() {
    QTest::addColumn<QString>("settings");
    QTest::addColumn<int>("dialogResult");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("stored"); // ShowPrivacyWindow read back at the next start
    QTest::addColumn<bool>("shownNextTime");

    // "fresh": no file yet, the default is copied (it has no ShowPrivacyWindow element);
    // "asked": a file that already says not to ask; "nowhere": no file can be kept at all.
    QTest::newRow("first start, never ask again") << "fresh" << 1 << true << 0 << false;
    QTest::newRow("first start, confirm only") << "fresh" << 0 << true << 1 << true;
    QTest::newRow("already answered") << "asked" << 1 << false << 0 << false;
    QTest::newRow("explicit 1 in the file") << "one" << 1 << true << 0 << false;
    QTest::newRow("settings cannot be stored") << "nowhere" << 1 << true << 1 << true;
}

void TestStartup::privacyStep() {
    QFETCH(QString, settings);
    QFETCH(int, dialogResult);
    QFETCH(bool, shown);
    QFETCH(int, stored);
    QFETCH(bool, shownNextTime);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString appDir = dir.filePath("app");
    QString userDir = dir.filePath("user");
    QDir().mkpath(appDir);
    if (settings == "nowhere") {
        // Folders below a plain file can never be created.
        QFile blocker(dir.filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        appDir = dir.filePath("blocker/app");
        userDir = dir.filePath("blocker/user");
    } else if (settings != "fresh") {
        QFile f(QDir(appDir).filePath("TavrioSetting.xml"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<PenSetting><Setting>"
                               "<ShowPrivacyWindow>%1</ShowPrivacyWindow></Setting></PenSetting>\n")
                    .arg(settings == "asked" ? 0 : 1)
                    .toUtf8());
    }

    OrvoToolXmlClass::OrvoXmlRead(appDir, userDir);
    int dialogs = 0;
    const bool ran = CStartupSequence::runPrivacyStep([&] {
        ++dialogs;
        return dialogResult;
    });
    QCOMPARE(ran, shown);
    QCOMPARE(dialogs, shown ? 1 : 0);
    if (shown && dialogResult == 1)
        QCOMPARE(OrvoToolXmlClass::ShowPrivacyWindow, 0);

    // The next start.
    OrvoToolXmlClass::resetToDefaults();
    OrvoToolXmlClass::OrvoXmlRead(appDir, userDir);
    QCOMPARE(OrvoToolXmlClass::ShowPrivacyWindow, stored);
    dialogs = 0;
    CStartupSequence::runPrivacyStep([&] {
        ++dialogs;
        return 0;
    });
    QCOMPARE(dialogs > 0, shownNextTime);
}

void TestStartup::dialogLanguage_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<QString>("tick");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("firstFact");

    QTest::newRow("Chinese") << 0 << "确定"
                             << "下次不再提示"
                             << "笔需要本会话提供以下功能"
                             << "听到笔的按键";
    QTest::newRow("English") << 1 << "Confirm"
                             << "Never ask me again"
                             << "What the pen needs from this session"
                             << "Hear the pen's keys";
    QTest::newRow("no settings read") << 2 << "确定"
                                      << "下次不再提示"
                                      << "笔需要本会话提供以下功能"
                                      << "听到笔的按键";
}

void TestStartup::dialogLanguage() {
    QFETCH(int, language);
    QFETCH(QString, confirm);
    QFETCH(QString, tick);
    QFETCH(QString, heading);
    QFETCH(QString, firstFact);

    OrvoToolXmlClass::Language = language;
    PrivacyprivilegesWindow w(x11Facts());
    QVERIFY(w.page());
    const QStringList texts = pageTexts(w.page());
    QVERIFY2(texts.contains(tick), qPrintable(texts.join('|')));
    QVERIFY2(texts.contains(heading), qPrintable(texts.join('|')));
    // The facts come translated like the page's own texts.
    QVERIFY2(texts.contains(firstFact), qPrintable(texts.join('|')));
    QVERIFY(texts.contains(confirm));
    QCOMPARE(w.findChild<QPushButton*>("pushButton")->text(), confirm);
    QCOMPARE(w.size(), QSize(494, 300));
    QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(w.windowFlags() & Qt::WindowStaysOnTopHint);
}

void TestStartup::dialogShowsTheSessionFacts_data() {
    QTest::addColumn<bool>("wayland");
    QTest::addColumn<QStringList>("rows"); // title, then detail, of each row in order
    QTest::addColumn<QString>("marks");    // + met, - missing
    QTest::addColumn<QString>("note");

    QTest::newRow("X11") << false
                         << QStringList{"Hear the pen's keys",
                                        "Provided by the receiver's own input devices",
                                        "Send clicks and keys",
                                        "Provided by the X server's XTEST extension",
                                        "Picture the screen",
                                        "Provided by the X server directly",
                                        "Chords kept to the pen",
                                        "The receiver is read exclusively: no program "
                                        "gets its chords; its other keys and pointer go "
                                        "on as usual"}
                         << "++++"
                         << "All set: the pen works in this session.";
    QTest::newRow("Wayland")
        << true
        << QStringList{"Hear the pen's keys",
                       "In a Wayland session RECORD hears only X programs' keys: unset "
                       "TAVRIO_LISTENER=xrecord",
                       "Send clicks and keys",
                       "/dev/uinput cannot be opened: install the uinput rule, then log in "
                       "again; the tools still work",
                       "Picture the screen",
                       "Xwayland gives a black picture: the compositor's screenshot interface is "
                       "needed"}
        << "---"
        << "Fix what is missing, then start Tavrio again.";
}

void TestStartup::dialogShowsTheSessionFacts() {
    QFETCH(bool, wayland);
    QFETCH(QStringList, rows);
    QFETCH(QString, marks);
    QFETCH(QString, note);

    OrvoToolXmlClass::Language = 1;
    PrivacyprivilegesWindow w(wayland ? waylandFacts() : x11Facts());
    QVERIFY(w.page());
    const QList<QQuickItem*> shown = factRows(w.page());
    QCOMPARE(shown.size(), marks.size());
    for (int i = 0; i < shown.size(); ++i) {
        QCOMPARE(pageTexts(shown[i]), rows.mid(2 * i, 2));
        const char* mark = marks[i] == '+' ? "metMark" : "missingMark";
        QVERIFY2(itemNamed(shown[i], mark), qPrintable(QString::number(i)));
    }
    QCOMPARE(w.page()->findChild<QObject*>("note")->property("text").toString(), note);
}

Q_DECLARE_METATYPE(CSessionFacts::Extension)

void TestStartup::gnomeExtensionRow_data() {
    using E = CSessionFacts::Extension;
    QTest::addColumn<E>("state");
    QTest::addColumn<QStringList>("row");
    QTest::addColumn<bool>("button");
    QTest::addColumn<QString>("picture");
    const QString portal = "Provided by the desktop portal: when first asked, choose \"Allow\"";
    QTest::newRow("serving") << E::Serving
                             << QStringList{"GNOME Shell extension",
                                            "Enabled: the window in front, the pointer and "
                                            "pictures come from it, without asking"}
                             << false << "Provided by the GNOME Shell extension of Tavrio";
    QTest::newRow("switched off")
        << E::Disabled
        << QStringList{"GNOME Shell extension",
                       "Installed but off: press Enable, or switch it on in the Extensions app",
                       "Enable"}
        << true << portal;
    QTest::newRow("not loaded") << E::NotLoaded
                                << QStringList{"GNOME Shell extension",
                                               "Not loaded by GNOME Shell yet: after "
                                               "installing, log out and in again once"}
                                << false << portal;
    QTest::newRow("another copy")
        << E::Refused
        << QStringList{"GNOME Shell extension",
                       "Enabled, but it answers only the installed Tavrio: start that one"}
        << false << portal;
}

// In a GNOME session the dialog has a row for our extension, with a button where it can be
// switched on; the picture row says where pictures come from as the extension stands.
void TestStartup::gnomeExtensionRow() {
    using E = CSessionFacts::Extension;
    QFETCH(E, state);
    QFETCH(QStringList, row);
    QFETCH(bool, button);
    QFETCH(QString, picture);

    OrvoToolXmlClass::Language = 1;
    CSessionFacts::Session session;
    session.wayland = true;
    session.inputMechanism = QStringLiteral("gnome-shell-extension");
    session.grabber = CSession::Grabber::GnomeShellThenPortal;
    session.shellExtension = state;
    PrivacyprivilegesWindow w(CSessionFacts::of(session));
    const QList<QQuickItem*> shown = factRows(w.page());
    QCOMPARE(shown.size(), 4);
    QCOMPARE(pageTexts(shown[3]), row);
    QVERIFY(itemNamed(shown[3], state == E::Serving ? "metMark" : "missingMark"));
    QCOMPARE(itemNamed(shown[3], "rowButton")->isVisible(), button);
    QCOMPARE(pageTexts(shown[2]).value(1), picture);
    // Once it serves, the row and the pictures say so.
    CSessionFacts facts = CSessionFacts::of(session);
    facts.setShellExtension(E::Serving);
    QCOMPARE(facts.facts()[3].met, true);
    QCOMPARE(QString::fromLatin1(facts.facts()[3].action), QString());
}

// Where our windows cannot stay above a show, a row says the tools stay closed, and the input
// row no longer says they work.
void TestStartup::toolsRowWithoutXwayland() {
    OrvoToolXmlClass::Language = 1;
    CSessionFacts::Session session;
    session.wayland = true;
    session.toolsShow = false;
    PrivacyprivilegesWindow w(CSessionFacts::of(session));
    const QList<QQuickItem*> shown = factRows(w.page());
    QCOMPARE(shown.size(), 4);
    QCOMPARE(pageTexts(shown[1]).value(1),
             QStringLiteral("/dev/uinput cannot be opened: install the uinput rule, then log in "
                            "again"));
    QCOMPARE(pageTexts(shown[3]),
             (QStringList{"Tools over the show",
                          "Needs Xwayland: a native Wayland window cannot stay above the show, so "
                          "the tools and boards stay closed"}));
    QVERIFY(itemNamed(shown[3], "missingMark"));
}

void TestStartup::dialogResult_data() {
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("keyboard"); // Tab to the box, Space to tick, Enter to confirm
    QTest::newRow("confirm only") << 0 << 0 << false;
    QTest::newRow("ticked") << 1 << 1 << false;
    QTest::newRow("ticked twice") << 2 << 0 << false;
    QTest::newRow("confirm only, keyboard") << 0 << 0 << true;
    QTest::newRow("ticked, keyboard") << 1 << 1 << true;
}

void TestStartup::dialogResult() {
    QFETCH(int, ticks);
    QFETCH(int, result);
    QFETCH(bool, keyboard);

    OrvoToolXmlClass::Language = 1;
    PrivacyprivilegesWindow w(x11Facts());
    w.open();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QObject* tickBox = w.page()->findChild<QObject*>("tickBox");
    QVERIFY(tickBox);
    QQuickWidget* view = quickWidgetOf(w);
    // The covered push buttons take no key: Tab lands on the page's box first.
    if (keyboard)
        QTest::keyClick(view, Qt::Key_Tab);
    for (int i = 0; i < ticks; ++i) {
        if (keyboard)
            QTest::keyClick(view, Qt::Key_Space);
        else
            clickPage(w, kTickBox);
    }
    QCOMPARE(tickBox->property("mycheck").toBool(), ticks % 2 == 1);

    if (keyboard)
        QTest::keyClick(view, Qt::Key_Return);
    else
        clickPage(w, kConfirm);
    QTRY_VERIFY(!w.isVisible());
    QCOMPARE(w.result(), result);
}

void TestStartup::escapeAsksAgain() {
    PrivacyprivilegesWindow w(x11Facts());
    w.open();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    clickPage(w, kTickBox);
    // The key goes where the focus is, the page, which leaves it to the dialog.
    QTest::keyClick(quickWidgetOf(w), Qt::Key_Escape);
    QTRY_VERIFY(!w.isVisible());
    QCOMPARE(w.result(), 0);
}

void TestStartup::trayMenu() {
    CTrayIcon tray;
    const QList<QAction*> actions = tray.menu()->actions();
    QCOMPARE(actions.size(), 2);
    QCOMPARE(actions[0]->text(), QStringLiteral("显示设置"));
    QCOMPARE(actions[1]->text(), QStringLiteral("退出"));

    // A language switch reaches the menu.
    QTranslator english;
    QVERIFY(english.load(":/language_qm/lang_En.qm"));
    QApplication::installTranslator(&english);
    QTRY_COMPARE(actions[0]->text(), QStringLiteral("Show Settings"));
    QCOMPARE(actions[1]->text(), QStringLiteral("Quit"));
    QApplication::removeTranslator(&english);

    QSignalSpy show(&tray, &CTrayIcon::showRequested);
    QSignalSpy quit(&tray, &CTrayIcon::quitRequested);
    actions[0]->trigger();
    actions[1]->trigger();
    QCOMPARE(show.count(), 1);
    QCOMPARE(quit.count(), 1);
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"

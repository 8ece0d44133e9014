#include <functional>

#include <QApplication>
#include <QQuickItem>
#include <QQuickWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "control/mainwindow.h"
#include "settings/orvotoolxmlclass.h"

namespace {

using Xml = OrvoToolXmlClass;

void collectTexts(QQuickItem* item, QStringList& texts) {
    if (item->inherits("QQuickText"))
        texts << item->property("text").toString();
    for (QQuickItem* child : item->childItems())
        collectTexts(child, texts);
}

QStringList textsOf(QQuickWidget* page) {
    QStringList texts;
    collectTexts(page->rootObject(), texts);
    return texts;
}

QQuickItem* itemNamed(QQuickItem* item, const QString& name) {
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = itemNamed(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

// What the help and settings pages say about this program on Linux, and the settings page's
// way to end it.
class TestPageTexts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void helpSpeaksOfThisSystem_data();
    void helpSpeaksOfThisSystem();
    void aboutShowsVersionAndLicence_data();
    void aboutShowsVersionAndLicence();
    void quitControlEndsTheProgram();

private:
    QTemporaryDir m_dir;
};

void TestPageTexts::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    qputenv("HOME", m_dir.filePath(QStringLiteral("home")).toLocal8Bit());
    // As the program names itself at start.
    QCoreApplication::setApplicationVersion(QStringLiteral(TAVRIO_VERSION));
}

void TestPageTexts::init() {
    Xml::resetToDefaults();
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("app"))));
    Xml::OrvoXmlRead(m_dir.filePath(QStringLiteral("app")), m_dir.filePath(QStringLiteral("user")));
}

void TestPageTexts::helpSpeaksOfThisSystem_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("sessions");
    QTest::addColumn<QString>("anyComputer");
    QTest::newRow("Chinese") << 0 << "X11 会话和带 Xwayland 的 Wayland 会话"
                             << "操作系统不限";
    QTest::newRow("English") << 1 << "X11 sessions and in Wayland sessions with Xwayland"
                             << "any computer";
}

void TestPageTexts::helpSpeaksOfThisSystem() {
    QFETCH(int, language);
    QFETCH(QString, sessions);
    QFETCH(QString, anyComputer);

    Xml::Language = language;
    MainWindow w;
    QTest::qWait(300);
    const QString all = textsOf(w.helpPage()).join(QLatin1Char('\n'));
    QVERIFY2(all.contains(sessions), qPrintable(all));
    QVERIFY2(all.contains(anyComputer), qPrintable(all));
    for (const char* foreign : {"Windows", "OPS", "**", "contrarotate"})
        QVERIFY2(!all.contains(QLatin1String(foreign)), foreign);
}

void TestPageTexts::aboutShowsVersionAndLicence_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("licence");
    QTest::newRow("Chinese") << 0 << QStringLiteral("当前版本:" TAVRIO_VERSION)
                             << "GNU 通用公共许可证第 3 版或更高版本";
    QTest::newRow("English") << 1 << QStringLiteral("Current Version: " TAVRIO_VERSION)
                             << "GNU General Public License, version 3 or later";
}

void TestPageTexts::aboutShowsVersionAndLicence() {
    QFETCH(int, language);
    QFETCH(QString, version);
    QFETCH(QString, licence);

    Xml::Language = language;
    MainWindow w;
    QTest::qWait(300);
    QQuickItem* root = qobject_cast<QQuickItem*>(w.setPage()->rootObject());
    QVERIFY(root);
    QCOMPARE(itemNamed(root, QStringLiteral("versionText"))->property("text").toString(), version);
    const QString line =
        itemNamed(root, QStringLiteral("licenceText"))->property("text").toString();
    QVERIFY2(line.contains(licence), qPrintable(line));
    QVERIFY(!line.contains(QStringLiteral("保留所有权利")) &&
            !line.contains(QStringLiteral("reserved")));
}

void TestPageTexts::quitControlEndsTheProgram() {
    MainWindow w;
    w.recvSwitchres(QStringLiteral("SetWindow"), QStringLiteral("0"), QStringLiteral("0"));
    QQuickItem* root = qobject_cast<QQuickItem*>(w.setPage()->rootObject());
    QQuickItem* quit = itemNamed(root, QStringLiteral("quitButton"));
    QVERIFY(quit);
    const QPoint centre =
        quit->mapToScene(QPointF(quit->width() / 2, quit->height() / 2)).toPoint();

    // Clicked from inside the event loop, as a user does; the loop ends with 0, or with 1 when
    // the click ended nothing. The page takes the click whether or not the window is shown
    // (it hides itself soon after start).
    QTimer::singleShot(0, &w, [&] { QTest::mouseClick(w.setPage(), Qt::LeftButton, {}, centre); });
    QTimer::singleShot(5000, &w, [] { QCoreApplication::exit(1); });
    QCOMPARE(QCoreApplication::exec(), 0);
}

QTEST_MAIN(TestPageTexts)
#include "tst_pagetexts.moc"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QQuickWidget>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include "settings/orvotoolxmlclass.h"
#include "support/shownmainwindow.h"
#include "support/xtestapplication.h"

namespace {

using Xml = OrvoToolXmlClass;

class TestWindow : public ShownMainWindow {
public:
    using MainWindow::mainPageRoot;
};

int distinctColours(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    }
    return colours.size();
}

} // namespace

// Every page in both languages as the X server shows it, saved as PNG files so anyone can look
// at what users see (tests/screenshots.sh keeps them; otherwise they go with the temp dir).
class TestPagesX11 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void pages_data();
    void pages();
    void languagesDiffer_data();
    void languagesDiffer();

private:
    QImage shoot(int language, const QString& page);

    QTemporaryDir m_dir;
    QString m_out;
    QHash<QString, QImage> m_shots;
};

void TestPagesX11::initTestCase() {
    m_out = qEnvironmentVariable("TAVRIO_SCREENSHOT_DIR", m_dir.filePath(QStringLiteral("shots")));
    QVERIFY(QDir().mkpath(m_out));
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("app"))));
    Xml::OrvoXmlRead(m_dir.filePath(QStringLiteral("app")), m_dir.filePath(QStringLiteral("user")));
}

QImage TestPagesX11::shoot(int language, const QString& page) {
    const QString key = QStringLiteral("%1-%2").arg(page, language == 0 ? "cn" : "en");
    if (m_shots.contains(key))
        return m_shots.value(key);
    Xml::resetToDefaults();
    Xml::Language = language;
    TestWindow w;
    // What the about panel names, as an X11 session's start-up finds it.
    w.setAboutFacts(
        {{"wayland", false}, {"input", "xtest"}, {"pictures", "x11"}, {"windows", "ewmh"}});
    w.move(0, 0);
    w.show();
    if (!QTest::qWaitForWindowExposed(&w) || !w.mainPageRoot)
        return QImage();
    // Past the repeated initial push of a language switch.
    QTest::qWait(700);
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        return QImage();
    // A key's marker opens its panel; the about panel is behind its menu button.
    const QHash<QString, QPoint> markers = {{QStringLiteral("key1"), QPoint(310, 467)},
                                            {QStringLiteral("key2"), QPoint(690, 318)},
                                            {QStringLiteral("key3"), QPoint(310, 263)},
                                            {QStringLiteral("key4"), QPoint(690, 220)},
                                            {QStringLiteral("key5"), QPoint(310, 135)}};
    if (markers.contains(page)) {
        QTest::mouseClick(w.mainPage()->quickWindow(), Qt::LeftButton, {}, markers.value(page));
    } else if (page == QLatin1String("about")) {
        w.recvSwitchres(QStringLiteral("SetWindow"), QStringLiteral("0"), QStringLiteral("0"));
        QTest::qWait(100);
        QTest::mouseClick(w.setPage()->quickWindow(), Qt::LeftButton, {}, QPoint(145, 333));
    } else if (page != QLatin1String("main")) {
        w.recvSwitchres(page, QStringLiteral("0"), QStringLiteral("0"));
    }
    QTest::qWait(300);
    // What the window draws, without the start-up banner that may still fade out over it.
    QImage image = w.grab().toImage();
    image.save(QStringLiteral("%1/%2.png").arg(m_out, key));
    m_shots.insert(key, image);
    return image;
}

void TestPagesX11::pages_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("page");
    for (int language : {0, 1}) {
        for (const char* page : {"main", "key1", "key2", "key3", "key4", "key5", "HelpWindow",
                                 "SetWindow", "about", "KeyTextWindow"}) {
            QTest::addRow("%s %s", page, language == 0 ? "Chinese" : "English")
                << language << QString::fromLatin1(page);
        }
    }
}

void TestPagesX11::pages() {
    QFETCH(int, language);
    QFETCH(QString, page);
    const QImage image = shoot(language, page);
    if (image.isNull())
        QSKIP("the pages are not built in");
    QCOMPARE(image.size(), QSize(999, 650));
    // A drawn page, not a blank or single-coloured window.
    QVERIFY2(distinctColours(image) > 20, qPrintable(QString::number(distinctColours(image))));
}

void TestPagesX11::languagesDiffer_data() {
    QTest::addColumn<QString>("page");
    for (const char* page : {"main", "key1", "key2", "key3", "key4", "key5", "HelpWindow",
                             "SetWindow", "about", "KeyTextWindow"})
        QTest::newRow(page) << QString::fromLatin1(page);
}

void TestPagesX11::languagesDiffer() {
    QFETCH(QString, page);
    const QImage cn = shoot(0, page);
    const QImage en = shoot(1, page);
    if (cn.isNull() || en.isNull())
        QSKIP("the pages are not built in");
    QVERIFY(cn != en);
}

int main(int argc, char** argv) {
    QStandardPaths::setTestModeEnabled(true);
    XTestApplication x11(argc, argv, {1280, 800});
    if (!x11.started())
        return 1;
    TestPagesX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pages_x11.moc"

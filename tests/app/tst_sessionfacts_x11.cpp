#include <QApplication>
#include <QDir>
#include <QImage>
#include <QQuickWindow>
#include <QScreen>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "app/csessionfacts.h"
#include "platform/x11/cx11display.h"
#include "app/privacyprivilegeswindow.h"
#include "settings/orvotoolxmlclass.h"
#include "support/xvfbserver.h"

#include <X11/Xlib.h>

namespace {

using Session = CSessionFacts::Session;

Session session(bool wayland, bool listening, bool records, bool fakes) {
    Session s;
    s.hearsReceiver = false;
    s.wayland = wayland;
    s.listening = listening;
    s.serverRecords = records;
    s.serverFakesInput = fakes;
    return s;
}

// "+" for a met fact, "-" for a missing one, in order.
QString marks(const CSessionFacts& facts) {
    QString out;
    for (const CSessionFacts::Fact& fact : facts.facts())
        out += fact.met ? '+' : '-';
    return out;
}

int distinctColours(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    }
    return colours.size();
}

} // namespace

Q_DECLARE_METATYPE(CSessionFacts::Session)

// What the session gives the pen: the facts a session's properties make, what a real X server
// reports, and the first-start dialog that shows them (saved as pictures for anyone to look at).
class TestSessionFactsX11 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void facts_data();
    void facts();
    void probe_data();
    void probe();
    void dialogPictures_data();
    void dialogPictures();

private:
    QTemporaryDir m_dir;
    QString m_out;
    QHash<QString, QImage> m_shots;
};

void TestSessionFactsX11::initTestCase() {
    m_out = qEnvironmentVariable("TAVRIO_SCREENSHOT_DIR", m_dir.filePath(QStringLiteral("shots")));
    QVERIFY(QDir().mkpath(m_out));
}

void TestSessionFactsX11::facts_data() {
    QTest::addColumn<Session>("session");
    QTest::addColumn<QString>("marks"); // keys, input, screen
    QTest::addColumn<QString>("keysDetail");
    QTest::addColumn<QString>("inputDetail");
    QTest::addColumn<QString>("screenDetail");

    QTest::newRow("X11 with everything") << session(false, true, true, true) << "+++"
                                         << "RECORD 扩展提供"
                                         << "XTEST 扩展提供"
                                         << "X 服务器直接提供";
    QTest::newRow("no RECORD") << session(false, false, false, true) << "-++"
                               << "缺少 RECORD"
                               << "XTEST 扩展提供"
                               << "X 服务器直接提供";
    // RECORD is there, yet the capture did not start: the stop port is taken.
    QTest::newRow("another copy listens") << session(false, false, true, true) << "-++"
                                          << "另一个 Tavrio"
                                          << "XTEST 扩展提供"
                                          << "X 服务器直接提供";
    QTest::newRow("no XTEST") << session(false, true, true, false) << "+-+"
                              << "RECORD 扩展提供"
                              << "缺少 XTEST"
                              << "X 服务器直接提供";
    // Xwayland has both extensions, and the capture starts, yet hears only X clients.
    QTest::newRow("Wayland") << session(true, true, true, true) << "---"
                             << "TAVRIO_LISTENER=xrecord"
                             << "安装 uinput 规则"
                             << "画面是黑的";
    // In a Wayland session the keys come from the receiver's nodes.
    Session receiver = session(true, true, true, true);
    receiver.hearsReceiver = true;
    QTest::newRow("Wayland, receiver heard") << receiver << "+--"
                                             << "接收器自己的输入设备"
                                             << "安装 uinput 规则"
                                             << "画面是黑的";
    receiver.receiverReadable = false;
    QTest::newRow("Wayland, receiver not readable") << receiver << "---"
                                                    << "udev 规则"
                                                    << "安装 uinput 规则"
                                                    << "画面是黑的";
    Session noUdev = receiver;
    noUdev.listening = false;
    noUdev.udevWatches = false;
    QTest::newRow("Wayland, no udev") << noUdev << "---"
                                      << "udev 不可用"
                                      << "安装 uinput 规则"
                                      << "画面是黑的";

    // What each desktop's own mechanisms give, as start-up found them.
    Session sway = session(true, true, true, true);
    sway.hearsReceiver = true;
    sway.inputMechanism = QStringLiteral("uinput");
    sway.grabber = CSession::Grabber::WlrScreencopy;
    QTest::newRow("sway with the uinput rule") << sway << "+++"
                                               << "接收器自己的输入设备"
                                               << "/dev/uinput"
                                               << "wlr-screencopy";
    sway.inputMechanism = QStringLiteral("wlr-virtual-input");
    QTest::newRow("sway without the uinput rule") << sway << "+++"
                                                  << "接收器自己的输入设备"
                                                  << "虚拟键盘和指针"
                                                  << "wlr-screencopy";
    Session kde = sway;
    kde.inputMechanism = QStringLiteral("kde-fake-input");
    kde.grabber = CSession::Grabber::KWinThenPortal;
    QTest::newRow("KDE without the uinput rule") << kde << "+++"
                                                 << "接收器自己的输入设备"
                                                 << "KWin 的模拟输入"
                                                 << "KWin 的截屏接口";
    // GNOME offers no input of its own to a program: without the rule clicks reach X programs
    // only, while the tools and the pictures still work.
    Session gnome = sway;
    gnome.inputMechanism.clear();
    gnome.grabber = CSession::Grabber::Portal;
    QTest::newRow("GNOME without the uinput rule") << gnome << "+-+"
                                                   << "接收器自己的输入设备"
                                                   << "安装 uinput 规则"
                                                   << "选择“允许”";
    gnome.receiverReadable = false;
    QTest::newRow("GNOME, receiver not readable") << gnome << "--+"
                                                  << "udev 规则"
                                                  << "安装 uinput 规则"
                                                  << "桌面门户";
}

void TestSessionFactsX11::facts() {
    QFETCH(Session, session);
    QFETCH(QString, marks);
    QFETCH(QString, keysDetail);
    QFETCH(QString, inputDetail);
    QFETCH(QString, screenDetail);

    const CSessionFacts facts = CSessionFacts::of(session);
    QCOMPARE(::marks(facts), marks);
    QCOMPARE(facts.allMet(), !marks.contains('-'));
    const auto& list = facts.facts();
    QCOMPARE(list[0].need, CSessionFacts::Need::HearKeys);
    QCOMPARE(list[1].need, CSessionFacts::Need::SendInput);
    QCOMPARE(list[2].need, CSessionFacts::Need::PictureScreen);
    QVERIFY2(QString::fromUtf8(list[0].detail).contains(keysDetail), list[0].detail);
    QVERIFY2(QString::fromUtf8(list[1].detail).contains(inputDetail), list[1].detail);
    QVERIFY2(QString::fromUtf8(list[2].detail).contains(screenDetail), list[2].detail);

    // What the page gets: an icon name per need and the texts as they are to be shown.
    const QVariantMap first = facts.rows().first().toMap();
    QCOMPARE(first.value("need").toString(), QStringLiteral("keys"));
    QCOMPARE(first.value("met").toBool(), marks[0] == '+');
    QCOMPARE(first.value("detail").toString(), QString::fromUtf8(list[0].detail));
}

void TestSessionFactsX11::probe_data() {
    QTest::addColumn<QStringList>("xvfbArguments");
    QTest::addColumn<QString>("sessionType");
    QTest::addColumn<bool>("wayland");
    QTest::addColumn<bool>("records");
    QTest::addColumn<bool>("fakes");

    QTest::newRow("plain X server") << QStringList() << "x11" << false << true << true;
    // Xvfb switches RECORD and XTEST off together, whichever of the two is named.
    QTest::newRow("RECORD off") << QStringList{"-extension", "RECORD"} << "x11" << false << false
                                << false;
    QTest::newRow("no session type") << QStringList() << "" << false << true << true;
    QTest::newRow("Wayland session") << QStringList() << "wayland" << true << true << true;
}

void TestSessionFactsX11::probe() {
    QFETCH(QStringList, xvfbArguments);
    QFETCH(QString, sessionType);
    QFETCH(bool, wayland);
    QFETCH(bool, records);
    QFETCH(bool, fakes);

    XvfbServer server;
    std::vector<std::string> extra;
    for (const QString& a : xvfbArguments)
        extra.push_back(a.toStdString());
    server.setExtraArguments(extra);
    QVERIFY(server.start(640, 480));
    Display* display = XOpenDisplay(server.displayName().toLocal8Bit().constData());
    QVERIFY(display);
    QProcessEnvironment env;
    if (!sessionType.isEmpty())
        env.insert(QStringLiteral("XDG_SESSION_TYPE"), sessionType);

    QCOMPARE(CSession::isWaylandSession(env), wayland);
    QCOMPARE(CX11Display::hasExtension(display, "RECORD"), records);
    QCOMPARE(CX11Display::hasExtension(display, "XTEST"), fakes);
    XCloseDisplay(display);
}

void TestSessionFactsX11::dialogPictures_data() {
    QTest::addColumn<bool>("wayland");
    // A Wayland session whose desktop gives its own input and pictures (sway's), rather than
    // one where start-up found none.
    QTest::addColumn<bool>("desktopMechanisms");
    QTest::addColumn<int>("language");
    for (int kind : {0, 1, 2}) {
        for (int language : {0, 1}) {
            const char* names[] = {"X11", "Wayland", "Wayland, sway's input and pictures"};
            QTest::addRow("%s %s", names[kind], language ? "English" : "Chinese")
                << (kind > 0) << (kind == 2) << language;
        }
    }
}

// The dialog as the X server shows it, in both languages, for an X11 session that has all it
// needs and for a Wayland session (simulated by the session's variables, as start-up reads them).
void TestSessionFactsX11::dialogPictures() {
    QFETCH(bool, wayland);
    QFETCH(bool, desktopMechanisms);
    QFETCH(int, language);

    Display* display = XOpenDisplay(nullptr);
    QVERIFY(display);
    Session found;
    found.wayland = wayland;
    found.listening = true;
    found.serverRecords = CX11Display::hasExtension(display, "RECORD");
    found.serverFakesInput = CX11Display::hasExtension(display, "XTEST");
    XCloseDisplay(display);
    if (desktopMechanisms) {
        found.hearsReceiver = true;
        found.inputMechanism = QStringLiteral("wlr-virtual-input");
        found.grabber = CSession::Grabber::WlrScreencopy;
    }
    const CSessionFacts facts = CSessionFacts::of(found);
    QCOMPARE(facts.allMet(), !wayland || desktopMechanisms);

    OrvoToolXmlClass::Language = language;
    PrivacyprivilegesWindow dialog(facts);
    dialog.move(40, 40);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::qWait(300);
    const QImage image =
        QGuiApplication::primaryScreen()->grabWindow(0, 40, 40, 494, 300).toImage();
    const QString key = QStringLiteral("privacy-%1-%2")
                            .arg(desktopMechanisms ? "sway"
                                 : wayland         ? "wayland"
                                                   : "x11",
                                 language ? "en" : "cn");
    QVERIFY(image.save(QStringLiteral("%1/%2.png").arg(m_out, key)));
    m_shots.insert(key, image);

    QCOMPARE(image.size(), QSize(494, 300));
    QVERIFY2(distinctColours(image) > 20, qPrintable(QString::number(distinctColours(image))));
    // The two sessions read differently in each language.
    const QString other = QStringLiteral("privacy-x11-%1").arg(language ? "en" : "cn");
    if (wayland && m_shots.contains(other))
        QVERIFY(m_shots.value(other) != image);
}

int main(int argc, char** argv) {
    XvfbServer xvfb;
    if (!xvfb.startAndExport(1280, 800)) {
        fprintf(stderr, "could not start Xvfb\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    // As the program itself draws its pages.
    qputenv("QT_XCB_GL_INTEGRATION", "none");
    QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    TestSessionFactsX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sessionfacts_x11.moc"

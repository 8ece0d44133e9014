#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstddef>
#include <cstring>
#include <functional>
#include <optional>

#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "input/ckeyboardhandler.h"
#include "platform/x11/ckeyboardlistenerx11.h"
#include "support/keyboardmessagetypes.h"
#include "support/xkeys.h"
#include "support/xtestapplication.h"
#include "support/xtoplevels.h"
#include "support/xvfbserver.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {

constexpr int kWait = 15000;
const QSize kDialogSize(494, 300);
const QSize kMainSize(999, 650);

bool lineWithSanitizerReport(const QByteArray& output) {
    return output.contains("AddressSanitizer") || output.contains("LeakSanitizer") ||
           output.contains("runtime error:");
}

} // namespace

// The real program, driven from outside as a user would: started, clicked, pressed, ended.
class TestAppX11 : public QObject {
    Q_OBJECT
public:
    Display* display = nullptr;

private slots:
    void initTestCase();
    void cleanupTestCase();
    void firstStartShowsDialog();
    void penChordActs();
    void secondLaunchShowsWindow();
    void sigtermEndsCleanly();
    void laterStartSkipsDialog();
    void trayIconShowsWindow();
    void staleSocketDoesNotBlock();
    void ignoredHangUpStaysIgnored();
    void serverGoingAwayEndsCleanly();
    void unusableDisplayGivesOneLine_data();
    void unusableDisplayGivesOneLine();
    void withoutPrivateFolderOneCopyHearsThePen();

private:
    // The program's stop port is gone, as after a clean end.
    bool stopPortIsFree() const {
        return !QFileInfo::exists(m_dir.filePath("run/") + CKeyboardListenerX11::PORT_NAME);
    }
    // The viewable top-level window of that size, if any.
    std::optional<QRect> findWindow(QSize size);
    // Our icon docked in the tray (a window of ours below the tray's panel), in root
    // coordinates.
    std::optional<QRect> findTrayIcon();
    void click(QPoint p);
    QImage grabArea(QRect area);
    void clickUntil(QPoint p, const std::function<bool()>& taken);
    void start();
    void terminate(int signalNumber = SIGTERM);

    QTemporaryDir m_dir;
    QString m_binary;
    QProcessEnvironment m_env;
    QProcess m_app;
};

std::optional<QRect> TestAppX11::findWindow(QSize size) {
    return XTopLevels::find(display, size);
}

std::optional<QRect> TestAppX11::findTrayIcon() {
    return XTopLevels::findOfProgram(
        display, "tavrio", [](QSize size) { return size.width() > 4; }, 1);
}

void TestAppX11::click(QPoint p) {
    XTestFakeMotionEvent(display, -1, p.x(), p.y(), CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
}

QImage TestAppX11::grabArea(QRect area) {
    XSync(display, False);
    XImage* image = XGetImage(display, DefaultRootWindow(display), area.x(), area.y(), area.width(),
                              area.height(), AllPlanes, ZPixmap);
    QImage copy(area.size(), QImage::Format_RGB32);
    for (int y = 0; image && y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            copy.setPixel(x, y, QRgb(XGetPixel(image, x, y) & 0xFFFFFF));
    if (image)
        XDestroyImage(image);
    return copy;
}

// The page inside a window loads after the window maps, slowly on a loaded machine, and a click
// before that is lost: click again until the page shows that it took the click.
void TestAppX11::clickUntil(QPoint p, const std::function<bool()>& taken) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!taken() && elapsed.elapsed() < kWait) {
        click(p);
        for (int i = 0; i < 20 && !taken(); ++i)
            QTest::qWait(100);
    }
}

void TestAppX11::start() {
    m_app.setProcessEnvironment(m_env);
    m_app.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    m_app.start(m_binary, QStringList());
    QVERIFY(m_app.waitForStarted());
}

void TestAppX11::terminate(int signalNumber) {
    if (m_app.state() == QProcess::NotRunning)
        return;
    kill(pid_t(m_app.processId()), signalNumber);
    m_app.waitForFinished(kWait);
}

void TestAppX11::initTestCase() {
    QVERIFY(m_dir.isValid());
    // A copy of its own, so that its settings file lands in the temporary folder.
    QDir().mkpath(m_dir.filePath("app"));
    m_binary = m_dir.filePath("app/tavrio");
    QVERIFY(QFile::copy(TAVRIO_BINARY, m_binary));
    QVERIFY(
        QFile::setPermissions(m_binary, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString runtime = m_dir.filePath("run");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    m_env = QProcessEnvironment::systemEnvironment();
    m_env.insert("HOME", m_dir.filePath("home"));
    m_env.insert("XDG_CONFIG_HOME", m_dir.filePath("home/.config"));
    m_env.insert("XDG_RUNTIME_DIR", runtime);
    m_env.insert("QT_QPA_PLATFORM", "xcb");
    m_env.insert("QT_QUICK_BACKEND", "software");
    QVERIFY(stopPortIsFree());
}

void TestAppX11::cleanupTestCase() {
    terminate();
    if (m_app.state() != QProcess::NotRunning)
        m_app.kill();
}

void TestAppX11::firstStartShowsDialog() {
    start();
    QTRY_VERIFY_WITH_TIMEOUT(findWindow(kDialogSize).has_value(), kWait);
    // The main window waits for the dialog.
    QVERIFY(!findWindow(kMainSize));

    const QRect dialog = *findWindow(kDialogSize);
    // "never ask me again": its box turns blue once ticked.
    const QRect tickBox(dialog.topLeft() + QPoint(20, 256), QSize(16, 16));
    const auto ticked = [&] {
        const QImage box = grabArea(tickBox);
        for (int y = 0; y < box.height(); ++y)
            for (int x = 0; x < box.width(); ++x) {
                const QColor c = box.pixelColor(x, y);
                if (c.blue() > 180 && c.blue() - c.red() > 80)
                    return true;
            }
        return false;
    };
    // While the page loads the box can show anything; start from the settled, empty box.
    const auto settledEmpty = [&] {
        const QImage first = grabArea(tickBox);
        QTest::qWait(300);
        return grabArea(tickBox) == first && !ticked() && first.pixel(0, 0) != first.pixel(8, 8);
    };
    QTRY_VERIFY_WITH_TIMEOUT(settledEmpty(), kWait);
    clickUntil(dialog.topLeft() + QPoint(20 + 70, 256 + 8), ticked);
    QVERIFY(ticked());
    click(dialog.topLeft() + QPoint(386 + 44, 248 + 16)); // confirm
    QTRY_VERIFY_WITH_TIMEOUT(!findWindow(kDialogSize), kWait);

    // The dialog is gone a moment before the choice is on disk.
    const auto stored = [&] {
        QFile settings(m_dir.filePath("app/TavrioSetting.xml"));
        return settings.open(QIODevice::ReadOnly) ? settings.readAll() : QByteArray();
    };
    QTRY_VERIFY_WITH_TIMEOUT(stored().contains("<ShowPrivacyWindow>0</ShowPrivacyWindow>"), kWait);

    // The main window shows briefly, then the program runs hidden.
    QTRY_VERIFY_WITH_TIMEOUT(findWindow(kMainSize).has_value(), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!findWindow(kMainSize), kWait);
    QCOMPARE(m_app.state(), QProcess::Running);
}

void TestAppX11::penChordActs() {
    // Watch the session's input the way the program does, on a stop port of our own.
    CKeyboardHandler observer("tavrio-e2e-observer");
    QStringList seen;
    connect(&observer, &CKeyboardHandler::MysignalKeyboardMessage, this,
            [&](int code, int state) { seen << QStringLiteral("%1:%2").arg(code).arg(state); });

    // Key 4 long: the program starts the slide show with Shift+F5 once it is released.
    XKeys::chord(display, PenChords::Key4Long);
    QTRY_VERIFY2_WITH_TIMEOUT(seen.join(' ').contains("0:0 58:0 56:0 59:0 56:1 96:1 96:0 56:0"),
                              qPrintable(seen.join(' ')), kWait);
    // Again: it ends the show with Escape.
    seen.clear();
    XKeys::chord(display, PenChords::Key4Long);
    QTRY_VERIFY2_WITH_TIMEOUT(seen.join(' ').contains("59:0 53:1 53:0"), qPrintable(seen.join(' ')),
                              kWait);
}

void TestAppX11::secondLaunchShowsWindow() {
    QVERIFY(!findWindow(kMainSize));
    QProcess second;
    second.setProcessEnvironment(m_env);
    second.start(m_binary, QStringList());
    QVERIFY(second.waitForFinished(kWait));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(findWindow(kMainSize).has_value(), kWait);
    QCOMPARE(m_app.state(), QProcess::Running);
}

void TestAppX11::sigtermEndsCleanly() {
    // The listener holds the port while the program runs. Whether it was free after the exit
    // would prove nothing: the kernel frees the name with its owner.
    QVERIFY(!stopPortIsFree());
    kill(pid_t(m_app.processId()), SIGTERM);
    QVERIFY(m_app.waitForFinished(kWait));
    QCOMPARE(m_app.exitStatus(), QProcess::NormalExit);
    QVERIFY2(m_app.exitCode() == 0, m_app.readAllStandardError().right(3000).constData());
    QVERIFY(stopPortIsFree());
}

void TestAppX11::laterStartSkipsDialog() {
    start();
    QTRY_VERIFY_WITH_TIMEOUT(findWindow(kMainSize).has_value(), kWait);
    QVERIFY(!findWindow(kDialogSize));
    QTRY_VERIFY_WITH_TIMEOUT(!findWindow(kMainSize), kWait);
}

void TestAppX11::trayIconShowsWindow() {
    // A panel with a tray that appears after the program is already running.
    QProcess trayer;
    trayer.setProcessEnvironment(m_env);
    trayer.start("trayer", {"--edge", "top", "--align", "right", "--widthtype", "pixel", "--width",
                            "200", "--height", "32"});
    if (!trayer.waitForStarted())
        QSKIP("trayer is not installed");
    QTRY_VERIFY_WITH_TIMEOUT(findTrayIcon().has_value(), kWait);
    QVERIFY(!findWindow(kMainSize));
    click(findTrayIcon()->center());
    QTRY_VERIFY_WITH_TIMEOUT(findWindow(kMainSize).has_value(), kWait);
    trayer.kill();
    trayer.waitForFinished();
}

void TestAppX11::staleSocketDoesNotBlock() {
    // A crash leaves the single-instance socket and the stop port behind.
    m_app.kill();
    QVERIFY(m_app.waitForFinished(kWait));
    QVERIFY(QFile::exists(m_dir.filePath("run/tavrio.socket")));
    QVERIFY(!stopPortIsFree());

    start();
    QTRY_VERIFY_WITH_TIMEOUT(findWindow(kMainSize).has_value(), kWait);
    QCOMPARE(m_app.state(), QProcess::Running);
    QVERIFY2(!m_app.readAllStandardError().contains("capture is off"), "listener did not start");
    // The desktop session ending.
    terminate(SIGHUP);
    QCOMPARE(m_app.exitStatus(), QProcess::NormalExit);
    QVERIFY2(m_app.exitCode() == 0, m_app.readAllStandardError().right(3000).constData());
    QVERIFY(stopPortIsFree());
}

void TestAppX11::ignoredHangUpStaysIgnored() {
    // nohup starts the program with SIGHUP ignored.
    m_app.setProcessEnvironment(m_env);
    m_app.setProcessChannelMode(QProcess::ForwardedChannels);
    m_app.start("nohup", {m_binary});
    QVERIFY(m_app.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(!stopPortIsFree(), kWait);
    kill(pid_t(m_app.processId()), SIGHUP);
    QVERIFY(!m_app.waitForFinished(1000));
    terminate(SIGTERM);
    QCOMPARE(m_app.exitStatus(), QProcess::NormalExit);
    QVERIFY2(m_app.exitCode() == 0, m_app.readAllStandardError().right(3000).constData());
}

void TestAppX11::serverGoingAwayEndsCleanly() {
    // The session's X server ends under the running program, as at logout: with the main
    // window up, and later with only the banner and the listener, because which thread notices
    // first varies.
    for (int delayMs : {1000, 2500, 4000}) {
        XvfbServer own;
        QVERIFY(own.start(1280, 800));
        QProcessEnvironment env = m_env;
        env.insert("DISPLAY", own.displayName());
        QProcess app;
        app.setProcessEnvironment(env);
        app.start(m_binary, QStringList());
        QVERIFY(app.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(!stopPortIsFree(), kWait);
        QTest::qWait(delayMs);
        own.stop();
        QVERIFY(app.waitForFinished(kWait));
        const QByteArray output = app.readAllStandardError();
        QVERIFY2(
            app.exitStatus() == QProcess::NormalExit,
            qPrintable(QString::number(delayMs) + " " + QString::number(app.exitCode()) + output));
        QCOMPARE(app.exitCode(), 0);
        QVERIFY2(!lineWithSanitizerReport(output), output.constData());
        QVERIFY(stopPortIsFree());
    }
}

void TestAppX11::unusableDisplayGivesOneLine_data() {
    QTest::addColumn<QString>("display");
    QTest::addColumn<bool>("silentServer");
    QTest::newRow("unset") << QString() << false;
    // "unix:" keeps Xlib from trying TCP.
    QTest::newRow("no server there") << "unix:65529" << false;
    // A stopped server, or a socket another account holds under the display's name: the
    // connection is taken and never answered. %1 is the display number.
    QTest::newRow("a server that never answers") << ":%1" << true;
    QTest::newRow("the same, the number padded with zeros") << ":00000000000000%1" << true;
}

void TestAppX11::unusableDisplayGivesOneLine() {
    QFETCH(QString, display);
    QFETCH(bool, silentServer);
    int silent = -1;
    if (silentServer) {
        // Xlib tries the abstract socket of a local display first; one that nobody serves.
        for (int number = 6100; number < 6200 && silent < 0; ++number) {
            const QByteArray name = "/tmp/.X11-unix/X" + QByteArray::number(number);
            if (QFileInfo::exists(QString::fromLatin1(name)))
                continue;
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path + 1, name.constData(), std::size_t(name.size()));
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (::bind(fd, reinterpret_cast<const sockaddr*>(&address),
                       socklen_t(offsetof(sockaddr_un, sun_path) + 1 + std::size_t(name.size()))) ==
                    0 &&
                ::listen(fd, 4) == 0) {
                silent = fd;
                display = display.arg(number);
            } else {
                ::close(fd);
            }
        }
        QVERIFY(silent >= 0);
    }
    QProcessEnvironment env = m_env;
    if (display.isEmpty())
        env.remove("DISPLAY");
    else
        env.insert("DISPLAY", display);
    QProcess app;
    app.setProcessEnvironment(env);
    app.start(m_binary, QStringList());
    QVERIFY(app.waitForFinished(kWait));
    const QByteArray output = app.readAllStandardError().trimmed();
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 1);
    QVERIFY2(output.count('\n') == 0 && output.contains("X display"), output.constData());
    if (silent >= 0)
        ::close(silent);
}

// With no private runtime folder to be had (no XDG_RUNTIME_DIR, another account's folder
// where the temporary one would go, a cache folder that cannot be made), one copy still runs
// and hears the pen, a second launch says why and ends, and a stop still reaches the listener.
void TestAppX11::withoutPrivateFolderOneCopyHearsThePen() {
    QProcessEnvironment env = m_env;
    env.remove("XDG_RUNTIME_DIR");
    const QString careless = m_dir.filePath("careless");
    const passwd* user = ::getpwuid(::geteuid());
    QVERIFY(user != nullptr);
    const QString taken = careless + "/runtime-" + QString::fromLocal8Bit(user->pw_name);
    QVERIFY(QDir().mkpath(taken));
    QCOMPARE(::chmod(QFile::encodeName(taken).constData(), 0755), 0);
    if (::geteuid() == 0)
        QCOMPARE(::chown(QFile::encodeName(taken).constData(), 65534, 65534), 0);
    QFile blocker(m_dir.filePath("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    env.insert("TMPDIR", careless);
    env.insert("XDG_CACHE_HOME", blocker.fileName() + "/cache");

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(m_binary, QStringList());
    QVERIFY(first.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(findWindow(kMainSize).has_value(), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!findWindow(kMainSize), kWait);

    CKeyboardHandler observer("tavrio-e2e-observer");
    QStringList seen;
    connect(&observer, &CKeyboardHandler::MysignalKeyboardMessage, this,
            [&](int code, int state) { seen << QStringLiteral("%1:%2").arg(code).arg(state); });
    XKeys::chord(display, PenChords::Key4Long);
    QTRY_VERIFY2_WITH_TIMEOUT(seen.join(' ').contains("56:1 96:1 96:0 56:0"),
                              qPrintable(seen.join(' ')), kWait);
    XKeys::chord(display, PenChords::Key4Long);
    QTRY_VERIFY2_WITH_TIMEOUT(seen.join(' ').contains("53:1 53:0"), qPrintable(seen.join(' ')),
                              kWait);

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(m_binary, QStringList());
    QVERIFY(second.waitForFinished(kWait));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    const QByteArray why = second.readAllStandardError();
    QVERIFY2(why.contains("No private runtime folder") && why.contains("ends"), why.constData());
    QCOMPARE(first.state(), QProcess::Running);

    kill(pid_t(first.processId()), SIGTERM);
    QVERIFY(first.waitForFinished(kWait));
    QCOMPARE(first.exitStatus(), QProcess::NormalExit);
    const QByteArray output = first.readAllStandardError();
    QVERIFY2(first.exitCode() == 0, output.right(3000).constData());
    QVERIFY2(!output.contains("capture is off"), output.constData());
}

int main(int argc, char** argv) {
    // The program under test runs as a child on the server; this process's widgets stay
    // offscreen.
    XTestApplication x11(argc, argv, {1280, 800}, XTestApplication::Windows::Offscreen);
    if (!x11.started())
        return 1;
    registerKeyboardMessageTypes();
    TestAppX11 test;
    test.display = x11.display();
    return QTest::qExec(&test, argc, argv);
}

#include "tst_app_x11.moc"

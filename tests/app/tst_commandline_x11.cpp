#include <csignal>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

#include "app/ccommandline.h"
#include "app/cprocessexit.h"
#include "platform/ikeysource.h"
#include "support/appsandbox.h"
#include "support/xtoplevels.h"
#include "support/xvfbserver.h"

#include <X11/Xlib.h>

namespace {

using Request = CCommandLine::Request;

constexpr int kWait = 15000;
const QSize kDialogSize(494, 300);
const QSize kMainSize(999, 650);

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

} // namespace

Q_DECLARE_METATYPE(CCommandLine::Request)

// The command line: what each option asks for, what the real program prints and returns for it
// without a display, and what --show and --quit do to a running copy.
class TestCommandLineX11 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void parse_data();
    void parse();
    void program_data();
    void program();
    void showAndQuitReachTheRunningCopy();
    void quitEndsACopyWhileTheFirstStartDialogIsUp();
    void quitSaysWhenTheCopyDoesNotAnswer();

private:
    // The program with these arguments, to its end.
    Run run(const QStringList& arguments, const QProcessEnvironment& env);
    void startCopy();
    bool stopPortIsFree() const {
        return !QFileInfo::exists(m_sandbox.path("run/") + IKeySource::PORT_NAME);
    }

    AppSandbox m_sandbox;
    XvfbServer m_xvfb;
    Display* m_display = nullptr;
    QProcess m_copy;
};

void TestCommandLineX11::initTestCase() {
    QVERIFY(m_sandbox.prepare());
}

void TestCommandLineX11::cleanup() {
    if (m_copy.state() != QProcess::NotRunning) {
        m_copy.kill();
        m_copy.waitForFinished();
    }
    if (m_display) {
        XCloseDisplay(m_display);
        m_display = nullptr;
    }
    m_xvfb.stop();
}

Run TestCommandLineX11::run(const QStringList& arguments, const QProcessEnvironment& env) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(m_sandbox.binary(), arguments);
    Run result;
    if (!process.waitForFinished(kWait) || process.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

void TestCommandLineX11::parse_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("language");
    QTest::addColumn<Request>("request");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("firstLine"); // of the message; empty when there is none

    const QString description = QStringLiteral(
        "Turns the keys of the Tavrio presenter pen into presentation actions, in the background.");
    const QString version = QStringLiteral("tavrio " TAVRIO_VERSION);
    QTest::newRow("no option") << QStringList() << "en" << Request::Start << 0 << "";
    QTest::newRow("--show") << QStringList{"--show"} << "en" << Request::Start << 0 << "";
    QTest::newRow("--quit") << QStringList{"--quit"} << "en" << Request::Quit << 0 << "";
    QTest::newRow("-quit, a word after one dash")
        << QStringList{"-quit"} << "en" << Request::Quit << 0 << "";
    QTest::newRow("--help") << QStringList{"--help"} << "en" << Request::Help << 0 << description;
    QTest::newRow("-h in Chinese") << QStringList{"-h"} << "zh_CN" << Request::Help << 0
                                   << "把 Tavrio 演示笔的按键变成演示操作，在后台运行。";
    QTest::newRow("--version") << QStringList{"--version"} << "en" << Request::Version << 0
                               << version;
    QTest::newRow("-v with --quit")
        << QStringList{"-v", "--quit"} << "C" << Request::Version << 0 << version;
    QTest::newRow("--help wins over --version")
        << QStringList{"--version", "--help"} << "en" << Request::Help << 0 << description;
    QTest::newRow("unknown long option") << QStringList{"--bogus"} << "en" << Request::Error << 2
                                         << "tavrio: unknown option '--bogus'";
    QTest::newRow("unknown short option")
        << QStringList{"-x"} << "C" << Request::Error << 2 << "tavrio: unknown option '-x'";
    QTest::newRow("unknown word after one dash, as typed")
        << QStringList{"-bogus"} << "en" << Request::Error << 2
        << "tavrio: unknown option '-bogus'";
    QTest::newRow("unknown option beside --help")
        << QStringList{"--help", "--bogus"} << "en" << Request::Error << 2
        << "tavrio: unknown option '--bogus'";
    QTest::newRow("unknown option in Chinese")
        << QStringList{"--bogus"} << "zh_CN" << Request::Error << 2 << "tavrio: 未知选项“--bogus”";
    QTest::newRow("a value for a switch") << QStringList{"--quit=now"} << "en" << Request::Error
                                          << 2 << "tavrio: option '--quit' takes no value";
    QTest::newRow("a file name") << QStringList{"talk.odp"} << "en" << Request::Error << 2
                                 << "tavrio: unexpected argument 'talk.odp'";
    QTest::newRow("an option after --") << QStringList{"--", "--help"} << "en" << Request::Error
                                        << 2 << "tavrio: unexpected argument '--help'";
    QTest::newRow("--quit with --show") << QStringList{"--quit", "--show"} << "en" << Request::Error
                                        << 2 << "tavrio: --quit and --show cannot be used together";
}

void TestCommandLineX11::parse() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, language);
    QFETCH(Request, request);
    QFETCH(int, exitCode);
    QFETCH(QString, firstLine);

    const CCommandLine command =
        CCommandLine::parse(QStringList{"tavrio"} + arguments, QLocale(language));
    QCOMPARE(command.request(), request);
    QCOMPARE(command.exitCode(), exitCode);
    const QStringList lines = command.message().split(QLatin1Char('\n'));
    QCOMPARE(lines.first(), firstLine);
    if (request == Request::Help || request == Request::Error) {
        // The usage and every option follow, in the same language.
        const QString usage = language == QLatin1String("zh_CN")
                                  ? QStringLiteral("用法：tavrio [选项]")
                                  : QStringLiteral("Usage: tavrio [option]");
        QVERIFY2(lines.contains(usage), qPrintable(command.message()));
        for (const char* option : {"--help", "--version", "--show", "--quit"})
            QVERIFY2(command.message().contains(QLatin1String(option)), option);
    }
    QVERIFY(command.message().isEmpty() || command.message().endsWith(QLatin1Char('\n')));
}

void TestCommandLineX11::program_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");     // the start of stdout
    QTest::addColumn<QString>("err");     // the first line of stderr
    QTest::addColumn<QString>("wayland"); // WAYLAND_DISPLAY; empty: not set

    QTest::newRow("--help") << QStringList{"--help"} << "C.UTF-8" << 0
                            << "Turns the keys of the Tavrio presenter pen"
                            << ""
                            << "";
    QTest::newRow("--help in a Chinese locale")
        << QStringList{"--help"} << "zh_CN.UTF-8" << 0 << "把 Tavrio 演示笔的按键"
        << ""
        << "";
    QTest::newRow("--version") << QStringList{"--version"} << "C.UTF-8" << 0
                               << "tavrio " TAVRIO_VERSION "\n"
                               << ""
                               << "";
    QTest::newRow("unknown option") << QStringList{"--bogus"} << "C.UTF-8" << 2 << ""
                                    << "tavrio: unknown option '--bogus'"
                                    << "";
    QTest::newRow("--quit with no copy running") << QStringList{"--quit"} << "C.UTF-8" << 1 << ""
                                                 << "tavrio: no copy is running"
                                                 << "";
    // Starting needs the display: the one way here to the X connection.
    QTest::newRow("--show starts") << QStringList{"--show"} << "C.UTF-8" << 1 << ""
                                   << "tavrio: cannot open the X display \"\"; DISPLAY must "
                                      "name a running X server"
                                   << "";
    QTest::newRow("--show starts, in a Chinese locale")
        << QStringList{"--show"} << "zh_CN.UTF-8" << 1 << ""
        << "tavrio: 无法打开 X 显示“”；DISPLAY 必须指向正在运行的 X 服务器"
        << "";
    // A Wayland session whose compositor has gone, and no Xwayland: Qt would abort.
    QTest::newRow("--show with a dead Wayland display")
        << QStringList{"--show"} << "C.UTF-8" << 1 << ""
        << "tavrio: cannot reach the Wayland display \"wayland-gone\"; WAYLAND_DISPLAY must "
           "name a running compositor"
        << "wayland-gone";
    QTest::newRow("--show with a dead Wayland display, in a Chinese locale")
        << QStringList{"--show"} << "zh_CN.UTF-8" << 1 << ""
        << "tavrio: 无法连接 Wayland 显示“wayland-gone”；WAYLAND_DISPLAY 必须指向正在运行的合成器"
        << "wayland-gone";
}

// The real program without any display: what only prints and ends needs none.
void TestCommandLineX11::program() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, lang);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QFETCH(QString, wayland);

    QProcessEnvironment env = m_sandbox.environment(QString());
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (!wayland.isEmpty()) {
        // The platform left to the program, as a Wayland session leaves it.
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), wayland);
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    }
    env.remove(QStringLiteral("LANGUAGE"));
    env.remove(QStringLiteral("LC_MESSAGES"));
    env.insert(QStringLiteral("LC_ALL"), lang);
    const Run result = run(arguments, env);
    QCOMPARE(result.exitCode, exitCode);
    if (out.isEmpty())
        QCOMPARE(result.out, QString());
    else
        QVERIFY2(result.out.startsWith(out), qPrintable(result.out));
    QCOMPARE(result.err.section(QLatin1Char('\n'), 0, 0), err);
    // Nothing started: no socket, no port, no lock.
    QCOMPARE(QDir(m_sandbox.path("run")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList());
}

void TestCommandLineX11::startCopy() {
    QVERIFY(m_xvfb.start(1280, 800));
    m_display = XOpenDisplay(m_xvfb.displayName().toLocal8Bit().constData());
    QVERIFY(m_display);
    m_copy.setProcessEnvironment(m_sandbox.environment(m_xvfb.displayName()));
    m_copy.setProcessChannelMode(QProcess::ForwardedChannels);
    m_copy.start(m_sandbox.binary(), QStringList());
    QVERIFY(m_copy.waitForStarted());
}

void TestCommandLineX11::showAndQuitReachTheRunningCopy() {
    startCopy();
    const QProcessEnvironment env = m_sandbox.environment(m_xvfb.displayName());
    // The window shows at start and hides itself; --show brings it back.
    QTRY_VERIFY_WITH_TIMEOUT(XTopLevels::find(m_display, kMainSize).has_value(), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!XTopLevels::find(m_display, kMainSize).has_value(), kWait);
    QCOMPARE(run({"--show"}, env).exitCode, 0);
    QTRY_VERIFY_WITH_TIMEOUT(XTopLevels::find(m_display, kMainSize).has_value(), kWait);
    QCOMPARE(m_copy.state(), QProcess::Running);

    // --quit returns once the copy's process has gone (only its exit status is left for us to
    // collect), and it ended cleanly.
    const qint64 pid = m_copy.processId();
    const Run quit = run({"--quit"}, env);
    QCOMPARE(quit.exitCode, 0);
    QVERIFY(CProcessExit::isGone(pid_t(pid)));
    QVERIFY(m_copy.waitForFinished(2000));
    QCOMPARE(m_copy.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_copy.exitCode(), 0);
    QVERIFY(stopPortIsFree());

    QCOMPARE(run({"--quit"}, env).exitCode, 1);
}

// The dialog runs its own event loop before the main one exists; the request must still end
// the program, without taking the dialog's answer as given.
void TestCommandLineX11::quitEndsACopyWhileTheFirstStartDialogIsUp() {
    const QString settings = m_sandbox.path("app/TavrioSetting.xml");
    QFile::remove(settings);
    startCopy();
    QTRY_VERIFY_WITH_TIMEOUT(XTopLevels::find(m_display, kDialogSize).has_value(), kWait);

    QCOMPARE(run({"--quit"}, m_sandbox.environment(m_xvfb.displayName())).exitCode, 0);
    QVERIFY(m_copy.waitForFinished(2000));
    QCOMPARE(m_copy.exitCode(), 0);
    QVERIFY(!XTopLevels::find(m_display, kMainSize).has_value());
    QFile file(settings);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(!file.readAll().contains("<ShowPrivacyWindow>0</ShowPrivacyWindow>"));
}

// A stopped copy takes the connection (the kernel does) but never answers: --quit says so, after
// the time it waited for the answer, not the time it would have given the copy to end.
void TestCommandLineX11::quitSaysWhenTheCopyDoesNotAnswer() {
    startCopy();
    // Up and answering launches: its window shows, or the first-start dialog before it.
    QTRY_VERIFY_WITH_TIMEOUT(XTopLevels::find(m_display, kMainSize).has_value() ||
                                 XTopLevels::find(m_display, kDialogSize).has_value(),
                             kWait);
    QVERIFY(::kill(pid_t(m_copy.processId()), SIGSTOP) == 0);
    const Run quit = run({"--quit"}, m_sandbox.environment(m_xvfb.displayName()));
    ::kill(pid_t(m_copy.processId()), SIGCONT);
    QCOMPARE(quit.exitCode, 1);
    QCOMPARE(quit.err, QStringLiteral("tavrio: the running copy did not answer within 5 s; it may "
                                      "be stopped or hung\n"));
    QCOMPARE(m_copy.state(), QProcess::Running);
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TestCommandLineX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_commandline_x11.moc"

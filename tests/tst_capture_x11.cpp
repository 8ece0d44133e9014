#include <QAbstractButton>
#include <QApplication>
#include <QTranslator>
#include <QtTest>

#include "app/capturenotice.h"
#include "app/ccapturestatus.h"
#include "app/ctrayicon.h"
#include "input/ckeyboardhandler.h"
#include "support/keyboardmessagetypes.h"
#include "support/xtestapplication.h"
#include "support/xvfbserver.h"

// Last: Xlib's macros break Qt headers included after it.
#include <X11/Xlib.h>

using Cause = CCaptureStatus::Cause;
Q_DECLARE_METATYPE(Cause)

namespace {

const char* const kPort = "tavrio-capture-test";

// The environment's session variables for the length of a scope.
class SessionEnvironment {
public:
    SessionEnvironment(const QByteArray& type, const QByteArray& wayland) {
        set("XDG_SESSION_TYPE", type);
        set("WAYLAND_DISPLAY", wayland);
    }
    ~SessionEnvironment() {
        for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it)
            it.value().isNull() ? qunsetenv(it.key()) : qputenv(it.key(), it.value());
    }

private:
    void set(const char* name, const QByteArray& value) {
        m_saved.insert(name, qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray());
        value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }
    QMap<const char*, QByteArray> m_saved;
};

} // namespace

// A pen that cannot be heard says why: the causes found on real servers, and what the user
// reads in the notice and the tray, in both languages.
class TestCaptureX11 : public QObject {
    Q_OBJECT
private slots:
    void diagnose_data();
    void diagnose();
    void waylandSession_data();
    void waylandSession();
    void causesOnRealServers();
    void noticeAndTooltip_data();
    void noticeAndTooltip();
    void waylandSessionShowsTheNoticeOnce();
};

void TestCaptureX11::diagnose_data() {
    QTest::addColumn<bool>("listening");
    QTest::addColumn<bool>("wayland");
    QTest::addColumn<bool>("records");
    QTest::addColumn<Cause>("cause");
    QTest::newRow("heard") << true << false << true << Cause::NoProblem;
    QTest::newRow("port taken") << false << false << true << Cause::AnotherCopy;
    QTest::newRow("no RECORD") << false << false << false << Cause::NoGlobalInput;
    // Xwayland records, but only what other X clients are typed.
    QTest::newRow("Wayland, capture running") << true << true << true << Cause::WaylandSession;
    QTest::newRow("Wayland, capture failed") << false << true << false << Cause::WaylandSession;
}

void TestCaptureX11::diagnose() {
    QFETCH(bool, listening);
    QFETCH(bool, wayland);
    QFETCH(bool, records);
    QFETCH(Cause, cause);
    QCOMPARE(CCaptureStatus::diagnose(listening, wayland, records), cause);
}

void TestCaptureX11::waylandSession_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("display");
    QTest::addColumn<bool>("wayland");
    QTest::newRow("wayland session") << "wayland"
                                     << "wayland-0" << true;
    QTest::newRow("type alone") << "wayland"
                                << "" << true;
    QTest::newRow("socket alone") << ""
                                  << "wayland-0" << true;
    QTest::newRow("x11 session") << "x11"
                                 << "" << false;
    QTest::newRow("x11 session with a nested compositor") << "x11"
                                                          << "wayland-1" << false;
    QTest::newRow("tty, nothing set") << ""
                                      << "" << false;
}

void TestCaptureX11::waylandSession() {
    QFETCH(QString, type);
    QFETCH(QString, display);
    QFETCH(bool, wayland);
    QProcessEnvironment env;
    if (!type.isEmpty())
        env.insert("XDG_SESSION_TYPE", type);
    if (!display.isEmpty())
        env.insert("WAYLAND_DISPLAY", display);
    QCOMPARE(CCaptureStatus::isWaylandSession(env), wayland);
}

void TestCaptureX11::causesOnRealServers() {
    // A copy already listening on the port.
    {
        CKeyboardHandler first(kPort);
        QVERIFY(first.isListening());
        CKeyboardHandler second(kPort);
        QVERIFY(!second.isListening());
        Display* d = XOpenDisplay(nullptr);
        QCOMPARE(
            CCaptureStatus::diagnose(second.isListening(), false, CCaptureStatus::serverRecords(d)),
            Cause::AnotherCopy);
        XCloseDisplay(d);
    }
    // A server without the RECORD extension.
    XvfbServer bare;
    bare.setExtraArguments({"-extension", "RECORD"});
    QVERIFY(bare.start(640, 480));
    const QByteArray ours = qgetenv("DISPLAY");
    qputenv("DISPLAY", bare.displayName().toLocal8Bit());
    {
        CKeyboardHandler handler(kPort);
        QVERIFY(!handler.isListening());
        Display* d = XOpenDisplay(nullptr);
        QVERIFY(d);
        QCOMPARE(CCaptureStatus::diagnose(handler.isListening(), false,
                                          CCaptureStatus::serverRecords(d)),
                 Cause::NoGlobalInput);
        XCloseDisplay(d);
    }
    qputenv("DISPLAY", ours);
    QVERIFY(!CCaptureStatus::serverRecords(nullptr));
}

void TestCaptureX11::noticeAndTooltip_data() {
    QTest::addColumn<Cause>("cause");
    QTest::addColumn<QString>("chinese");
    QTest::addColumn<QString>("english");
    QTest::newRow("another copy") << Cause::AnotherCopy << "另一个副本正在运行"
                                  << "another copy is running";
    QTest::newRow("no global input") << Cause::NoGlobalInput << "无法报告全局输入"
                                     << "this X server cannot report global input";
    QTest::newRow("Wayland") << Cause::WaylandSession << "请暂时使用 X11 会话"
                             << "a Wayland session: use an X11 session for now";
}

void TestCaptureX11::noticeAndTooltip() {
    QFETCH(Cause, cause);
    QFETCH(QString, chinese);
    QFETCH(QString, english);

    CaptureNotice notice(cause);
    CTrayIcon tray;
    tray.setCaptureProblem(cause);
    QVERIFY(!notice.isModal());
    QVERIFY2(notice.text().contains(chinese), qPrintable(notice.text()));
    QVERIFY2(tray.toolTip().contains(chinese), qPrintable(tray.toolTip()));
    QCOMPARE(notice.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));

    QTranslator catalogue;
    QVERIFY(catalogue.load(QStringLiteral(":/language_qm/lang_En.qm")));
    QCoreApplication::installTranslator(&catalogue);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    const QString noticeText = notice.text(), tip = tray.toolTip();
    const QString okText = notice.button(QMessageBox::Ok)->text();
    QCoreApplication::removeTranslator(&catalogue);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QVERIFY2(noticeText.contains(english), qPrintable(noticeText));
    QVERIFY2(tip.contains(english), qPrintable(tip));
    QCOMPARE(okText, QStringLiteral("OK"));

    // Back in Chinese, and the tooltip is plain once the pen is heard.
    QVERIFY(notice.text().contains(chinese));
    tray.setCaptureProblem(Cause::NoProblem);
    QCOMPARE(tray.toolTip(), QStringLiteral("Tavrio"));
}

void TestCaptureX11::waylandSessionShowsTheNoticeOnce() {
    CTrayIcon tray;
    {
        SessionEnvironment session("x11", QByteArray());
        QVERIFY(!CaptureNotice::showIfDeaf(true, tray));
        QCOMPARE(tray.toolTip(), QStringLiteral("Tavrio"));
    }
    SessionEnvironment session("wayland", "wayland-0");
    const auto notice = CaptureNotice::showIfDeaf(true, tray);
    QVERIFY(notice);
    QCOMPARE(notice->cause(), Cause::WaylandSession);
    QVERIFY(notice->isVisible());
    QVERIFY(!notice->isModal());
    QVERIFY(tray.toolTip().contains(CCaptureStatus::text(Cause::WaylandSession)));
}

int main(int argc, char** argv) {
    // The listeners use this server; the widgets stay offscreen.
    XTestApplication x11(argc, argv, {640, 480}, XTestApplication::Windows::Offscreen);
    if (!x11.started())
        return 1;
    registerKeyboardMessageTypes();
    TestCaptureX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_capture_x11.moc"

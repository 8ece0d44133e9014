#include <QAbstractButton>
#include <QApplication>
#include <QTranslator>
#include <QtTest>

#include "app/capturenotice.h"
#include "app/ccapturestatus.h"
#include "app/ctrayicon.h"
#include "input/ckeyboardhandler.h"
#include "platform/csession.h"
#include "platform/x11/cx11display.h"
#include "support/keyboardmessagetypes.h"
#include "support/xtestapplication.h"
#include "support/xvfbserver.h"

// Last: Xlib's macros break Qt headers included after it.
#include <X11/Xlib.h>

using Cause = CCaptureStatus::Cause;
using Listener = CKeyboardHandler::Listener;
Q_DECLARE_METATYPE(Cause)
Q_DECLARE_METATYPE(Listener)

namespace {

const char* const kPort = "tavrio-capture-test";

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
    void chooseListener_data();
    void chooseListener();
    void causesOnRealServers();
    void xListenerCannotKeepChords();
    void noticeAndTooltip_data();
    void noticeAndTooltip();
    void noticeShowsEachNewCause();
};

void TestCaptureX11::diagnose_data() {
    QTest::addColumn<Listener>("listener");
    QTest::addColumn<bool>("listening");
    QTest::addColumn<bool>("sourceWorks");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<Cause>("cause");
    QTest::newRow("heard") << Listener::XRecord << true << true << true << Cause::NoProblem;
    QTest::newRow("port taken") << Listener::XRecord << false << true << true << Cause::AnotherCopy;
    QTest::newRow("no RECORD") << Listener::XRecord << false << false << true
                               << Cause::NoGlobalInput;
    QTest::newRow("receiver heard") << Listener::Evdev << true << true << true << Cause::NoProblem;
    QTest::newRow("receiver not readable")
        << Listener::Evdev << true << true << false << Cause::ReceiverNotReadable;
    QTest::newRow("receiver's listener, port taken")
        << Listener::Evdev << false << true << true << Cause::AnotherCopy;
    QTest::newRow("no udev") << Listener::Evdev << false << false << true << Cause::NoDeviceEvents;
}

void TestCaptureX11::diagnose() {
    QFETCH(Listener, listener);
    QFETCH(bool, listening);
    QFETCH(bool, sourceWorks);
    QFETCH(bool, readable);
    QFETCH(Cause, cause);
    QCOMPARE(CCaptureStatus::diagnose(listener, listening, sourceWorks, readable), cause);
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
    QCOMPARE(CSession::isWaylandSession(env), wayland);
}

void TestCaptureX11::chooseListener_data() {
    QTest::addColumn<bool>("wayland");
    QTest::addColumn<int>("setting");
    QTest::addColumn<QByteArray>("environment");
    QTest::addColumn<bool>("keepChords");    // the setting KeepChords
    QTest::addColumn<bool>("canKeepChords"); // the receiver's nodes and /dev/uinput may be had
    QTest::addColumn<Listener>("listener");
    QTest::newRow("X11 as it comes")
        << false << 0 << QByteArray() << false << false << Listener::XRecord;
    QTest::newRow("X11, the setting")
        << false << 1 << QByteArray() << false << false << Listener::Evdev;
    QTest::newRow("X11, the variable")
        << false << 0 << QByteArray("evdev") << false << false << Listener::Evdev;
    QTest::newRow("X11, the variable over the setting")
        << false << 1 << QByteArray("xrecord") << false << false << Listener::XRecord;
    QTest::newRow("X11, the variable in capitals")
        << false << 0 << QByteArray(" EVDEV\n") << false << false << Listener::Evdev;
    QTest::newRow("X11, an unknown value leaves the setting")
        << false << 1 << QByteArray("libinput") << false << false << Listener::Evdev;
    QTest::newRow("X11, setting neither 0 nor 1")
        << false << 2 << QByteArray() << false << false << Listener::XRecord;
    QTest::newRow("X11, chords kept where the nodes can")
        << false << 0 << QByteArray() << true << true << Listener::Evdev;
    QTest::newRow("X11, chords to be kept where the nodes cannot")
        << false << 0 << QByteArray() << true << false << Listener::XRecord;
    QTest::newRow("X11, chords to be kept, the variable asks for RECORD")
        << false << 0 << QByteArray("xrecord") << true << true << Listener::XRecord;
    QTest::newRow("X11, listening only where the nodes could keep them")
        << false << 0 << QByteArray() << false << true << Listener::XRecord;
    QTest::newRow("Wayland") << true << 0 << QByteArray() << false << false << Listener::Evdev;
    // XRecord would hear only the X clients there, never a presentation of the desktop's own.
    QTest::newRow("Wayland, the variable asks for XRecord")
        << true << 0 << QByteArray("xrecord") << false << false << Listener::Evdev;
}

void TestCaptureX11::chooseListener() {
    QFETCH(bool, wayland);
    QFETCH(int, setting);
    QFETCH(QByteArray, environment);
    QFETCH(bool, keepChords);
    QFETCH(bool, canKeepChords);
    QFETCH(Listener, listener);
    QCOMPARE(CSession::chooseListener(wayland, setting, environment, keepChords, canKeepChords),
             listener);
}

void TestCaptureX11::causesOnRealServers() {
    // A copy already listening on the port.
    {
        CKeyboardHandler first(kPort);
        QVERIFY(first.isListening());
        CKeyboardHandler second(kPort);
        QVERIFY(!second.isListening());
        Display* d = XOpenDisplay(nullptr);
        QCOMPARE(CCaptureStatus::diagnose(Listener::XRecord, second.isListening(),
                                          CX11Display::hasExtension(d, "RECORD"), true),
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
        QCOMPARE(CCaptureStatus::diagnose(Listener::XRecord, handler.isListening(),
                                          CX11Display::hasExtension(d, "RECORD"), true),
                 Cause::NoGlobalInput);
        XCloseDisplay(d);
    }
    qputenv("DISPLAY", ours);
    QVERIFY(!CX11Display::hasExtension(nullptr, "RECORD"));
}

// The X server hands every program the chords: asked to keep them, the X listener says it
// cannot, and switched to listening only, that it only listens.
void TestCaptureX11::xListenerCannotKeepChords() {
    using Chords = IKeySource::Chords;
    CKeyboardHandler handler(kPort, Listener::XRecord, true);
    QVERIFY(handler.isListening());
    QCOMPARE(handler.chords(), Chords::Unavailable);
    QSignalSpy changes(&handler, &CKeyboardHandler::chordsChanged);
    handler.setKeepChords(false);
    QCOMPARE(handler.chords(), Chords::ListenOnly);
    handler.setKeepChords(true);
    QCOMPARE(handler.chords(), Chords::Unavailable);
    QCOMPARE(changes.size(), 2);
    // Started to listen only, it keeps them no sooner than the next start.
    handler.stopAndWait();
    CKeyboardHandler listening(kPort, Listener::XRecord, false);
    QVERIFY(listening.isListening());
    listening.setKeepChords(true);
    QCOMPARE(listening.chords(), Chords::ListenOnly);
}

void TestCaptureX11::noticeAndTooltip_data() {
    QTest::addColumn<Cause>("cause");
    QTest::addColumn<QString>("chinese");
    QTest::addColumn<QString>("english");
    QTest::newRow("another copy") << Cause::AnotherCopy << "另一个副本正在运行"
                                  << "another copy is running";
    QTest::newRow("no global input") << Cause::NoGlobalInput << "无法报告全局输入"
                                     << "this X server cannot report global input";
    QTest::newRow("no udev") << Cause::NoDeviceEvents << "无法监视输入设备"
                             << "input devices cannot be watched";
    QTest::newRow("receiver not readable")
        << Cause::ReceiverNotReadable << "70-tavrio-receiver.rules"
        << "the receiver is plugged in but this session may not read it";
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

void TestCaptureX11::noticeShowsEachNewCause() {
    CKeyboardHandler handler(kPort);
    CTrayIcon tray;
    const CSession session{CSession::Decision()};
    const auto notice = CaptureNotice::follow(session, handler, tray);
    QVERIFY(handler.isListening());
    QCOMPARE(notice->cause(), Cause::NoProblem);
    QVERIFY(!notice->isVisible());
    QCOMPARE(tray.toolTip(), QStringLiteral("Tavrio"));

    notice->setCause(Cause::ReceiverNotReadable);
    QVERIFY(notice->isVisible());
    QVERIFY(!notice->isModal());
    // Dismissed, it stays away while the cause is the same.
    notice->hide();
    notice->setCause(Cause::ReceiverNotReadable);
    QVERIFY(!notice->isVisible());
    notice->setCause(Cause::AnotherCopy);
    QVERIFY(notice->isVisible());
    QVERIFY(notice->text().contains(CCaptureStatus::text(Cause::AnotherCopy)));
    notice->setCause(Cause::NoProblem);
    QVERIFY(!notice->isVisible());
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

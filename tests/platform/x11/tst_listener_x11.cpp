#include <cstdint>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include "input/ckeyboardhandler.h"
#include "platform/x11/ckeyboardlistenerx11.h"
#include "input/ckeyboardmessage.h"
#include "platform/ipc/cmessageport.h"
#include "support/keyboardmessagetypes.h"
#include "support/listenerkeys.h"
#include "support/listenerthreads.h"
#include "support/warningcounter.h"
#include "support/xvfbserver.h"

#include <grp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

// Last: Xlib's macros (None, Bool, KeyPress, ...) would break the Qt headers.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

// F12; ends every recorded sequence, so a test knows everything before it has arrived.
constexpr int kSentinelX = 96;
constexpr int kTimeoutMs = 10000;

using ListenerKeys::keyText;
using ListenerKeys::kSentinelMac;

QString mouseText(int action, int x, int y) {
    return QStringLiteral("mouse %1 %2 %3").arg(action).arg(x).arg(y);
}

// Every record a handler re-emits, as text for readable comparisons, and whether each came on
// the GUI thread.
class Recorder : public QObject {
public:
    explicit Recorder(CKeyboardHandler& handler) {
        connect(&handler, &CKeyboardHandler::MysignalKeyboardMessage, this,
                [this](int code, int state) { add(keyText(code, state)); });
        connect(&handler, &CKeyboardHandler::MysignalMouseMessage, this,
                [this](int action, int x, int y) { add(mouseText(action, x, y)); });
    }

    QStringList events;
    bool allOnGuiThread = true;
    // Sentinel releases seen so far.
    int sentinels = 0;

    QStringList beforeSentinel() const { return ListenerKeys::beforeSentinel(events); }

private:
    void add(const QString& text) {
        allOnGuiThread =
            allOnGuiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        events << text;
        if (text == keyText(kSentinelMac, 0))
            ++sentinels;
    }
};

bool portIsFree(const QByteArray& name) {
    CMessagePort port;
    port.Set(CMessagePort::CreateLocal(name));
    return static_cast<bool>(port);
}

} // namespace

class TestListenerX11 : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void keysArriveInOrder_data();
    void keysArriveInOrder();
    void autoRepeatGivesOneDownPerPress();
    void modifierHeldAtStartReportsRealState();
    void burstArrivesCompleteAndInOrder();
    void keyArrivesWhileTheKeyboardIsOnAWindowThatTakesNoKeys();
    void keyFloodWhileBusyGivesWhatChanged();

    void pointerMotion_data();
    void pointerMotion();
    void motionOnlyWhileWanted();
    void motionFloodKeepsKeysAndLatestPosition();
    void buttonsGiveNoMessage();

    void keyRightAfterConstructionIsReported();
    void stopEndsCaptureAndFreesPort();
    void listenerFailure_data();
    void listenerFailure();
    void foreignStopRequestIsIgnored();
    void otherAccountCannotTakeThePort();

private:
    QByteArray portName(const char* what) const {
        return QByteArray("tavrio-test-") + QByteArray::number(qlonglong(::getpid())) + '-' + what;
    }
    void key(int xKeycode, bool down) {
        XTestFakeKeyEvent(m_display, unsigned(xKeycode), down ? True : False, CurrentTime);
        XFlush(m_display);
    }
    void tap(int xKeycode) {
        key(xKeycode, true);
        key(xKeycode, false);
    }
    void moveTo(int x, int y) {
        XTestFakeMotionEvent(m_display, -1, x, y, CurrentTime);
        XFlush(m_display);
    }
    // Injects the sentinel and waits until recorder has it.
    bool settle(const Recorder& recorder) {
        const int before = recorder.sentinels;
        tap(kSentinelX);
        ++m_sentinelsTapped;
        return QTest::qWaitFor([&] { return recorder.sentinels > before; }, kTimeoutMs);
    }

    QTemporaryDir m_runtime;
    XvfbServer m_xvfb;
    Display* m_display = nullptr;
    std::unique_ptr<CKeyboardHandler> m_handler;
    std::unique_ptr<Recorder> m_recorder;
    int m_sentinelsTapped = 0;
};

void TestListenerX11::initTestCase() {
    XInitThreads();
    registerKeyboardMessageTypes();
    // The stop ports' files go into a private folder of this test.
    QVERIFY(m_runtime.isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    QVERIFY2(m_xvfb.startAndExport(), "Xvfb did not start");
    m_display = XOpenDisplay(nullptr);
    QVERIFY(m_display != nullptr);
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    QVERIFY(XTestQueryExtension(m_display, &event, &error, &major, &minor));
    m_handler = std::make_unique<CKeyboardHandler>(portName("shared"));
    m_recorder = std::make_unique<Recorder>(*m_handler);
}

void TestListenerX11::cleanupTestCase() {
    m_recorder.reset();
    m_handler.reset();
    if (m_display != nullptr)
        XCloseDisplay(m_display);
    m_display = nullptr;
    m_xvfb.stop();
}

void TestListenerX11::init() {
    QVERIFY(settle(*m_recorder));
    m_recorder->events.clear();
}

void TestListenerX11::keysArriveInOrder_data() {
    ListenerKeys::addRows();
}

void TestListenerX11::keysArriveInOrder() {
    QFETCH(QList<int>, xKeycodes);
    QFETCH(QStringList, messages);
    for (int xKeycode : xKeycodes)
        key(xKeycode, true);
    for (auto it = xKeycodes.crbegin(); it != xKeycodes.crend(); ++it)
        key(*it, false);
    QVERIFY(settle(*m_recorder));
    QCOMPARE(m_recorder->beforeSentinel(), messages);
    QVERIFY(m_recorder->allOnGuiThread);
}

void TestListenerX11::autoRepeatGivesOneDownPerPress() {
    // The server repeats a held key itself; a short delay keeps the wait brief.
    unsigned delay = 0;
    unsigned interval = 0;
    QVERIFY(XkbGetAutoRepeatRate(m_display, XkbUseCoreKbd, &delay, &interval));
    QVERIFY(XkbSetAutoRepeatRate(m_display, XkbUseCoreKbd, 50, 20));
    XSync(m_display, False);
    key(38, true);
    const bool repeated =
        QTest::qWaitFor([&] { return m_recorder->events.count(keyText(0, 1)) >= 3; }, kTimeoutMs);
    key(38, false);
    XkbSetAutoRepeatRate(m_display, XkbUseCoreKbd, delay, interval);
    QVERIFY(repeated);
    QVERIFY(settle(*m_recorder));

    const QStringList events = m_recorder->beforeSentinel();
    QVERIFY2(events.size() >= 4, qPrintable(events.join(", ")));
    QCOMPARE(events.last(), keyText(0, 0));
    QCOMPARE(events.count(keyText(0, 1)), events.size() - 1);
}

void TestListenerX11::modifierHeldAtStartReportsRealState() {
    key(50, true);
    QVERIFY(settle(*m_recorder));
    CKeyboardHandler handler(portName("held"));
    Recorder recorder(handler);
    key(50, false);
    QVERIFY(settle(recorder));
    QCOMPARE(recorder.beforeSentinel(), QStringList({keyText(56, 0)}));
}

// The keyboard on a window of another program that selects no key events (a window manager's
// own, a program that only listens to the pointer): no client is sent the key, and the pen's
// press must still arrive at once, not when the receiver lets go or something else happens.
void TestListenerX11::keyArrivesWhileTheKeyboardIsOnAWindowThatTakesNoKeys() {
    // The keyboard goes back to the root however the test ends.
    struct DeafWindow {
        Display* display;
        Window window =
            XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 100, 100, 0, 0, 0);
        explicit DeafWindow(Display* d)
            : display(d) {
            XMapWindow(display, window);
            XSync(display, False);
            XSetInputFocus(display, window, RevertToParent, CurrentTime);
            XSync(display, False);
        }
        ~DeafWindow() {
            XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
            XDestroyWindow(display, window);
            XSync(display, False);
        }
    } deaf(m_display);
    for (int round = 0; round < 3; ++round) {
        m_recorder->events.clear();
        key(38, true);
        const bool pressed =
            QTest::qWaitFor([&] { return m_recorder->events.contains(keyText(0, 1)); }, kTimeoutMs);
        key(38, false);
        QVERIFY2(pressed, qPrintable(QStringLiteral("round %1").arg(round)));
        QTRY_VERIFY_WITH_TIMEOUT(m_recorder->events.contains(keyText(0, 0)), kTimeoutMs);
    }
}

void TestListenerX11::burstArrivesCompleteAndInOrder() {
    const int keys[] = {38, 39, 40, 42, 29, 31, 46, 44, 45, 58, 112, 117, 50, 37, 64, 56, 59};
    const int macs[] = {0, 1, 2, 5, 16, 34, 37, 38, 40, 46, 116, 121, 56, 59, 58, 11, 43};
    // The server itself drops recorded events once the recording client is hundreds of events
    // behind while other clients take them too, so the burst goes in waves of 100 events.
    constexpr int kWave = 50;
    QStringList expected;
    for (int i = 0; i < 2500; ++i) {
        const std::size_t k = std::size_t(i) % std::size(keys);
        XTestFakeKeyEvent(m_display, unsigned(keys[k]), True, CurrentTime);
        XTestFakeKeyEvent(m_display, unsigned(keys[k]), False, CurrentTime);
        expected << keyText(macs[k], 1) << keyText(macs[k], 0);
        if (i % kWave == kWave - 1) {
            XFlush(m_display);
            QVERIFY(QTest::qWaitFor([&] { return m_recorder->events.size() >= expected.size(); },
                                    kTimeoutMs));
        }
    }
    QVERIFY(settle(*m_recorder));
    QCOMPARE(m_recorder->beforeSentinel().size(), expected.size());
    QCOMPARE(m_recorder->beforeSentinel(), expected);
    QVERIFY(m_recorder->allOnGuiThread);
}

// The GUI thread takes nothing while thousands of keys go in, as when it is busy or the program
// was stopped: it is then told what changed instead of every event, so it is not kept replaying
// them, and the keys held meanwhile are reported held.
void TestListenerX11::keyFloodWhileBusyGivesWhatChanged() {
    QVERIFY(settle(*m_recorder));
    m_recorder->events.clear();
    constexpr int kZ = 52, kControl = 37, kG = 42;
    constexpr int kTaps = 3000;
    for (int i = 1; i <= kTaps; ++i) {
        XTestFakeKeyEvent(m_display, kZ, True, CurrentTime);
        XTestFakeKeyEvent(m_display, kZ, False, CurrentTime);
        if (i == kTaps / 2) {
            XTestFakeKeyEvent(m_display, kControl, True, CurrentTime);
            XTestFakeKeyEvent(m_display, kG, True, CurrentTime);
        }
        // The server drops recorded events for a client hundreds behind; the listener is
        // given the time to keep up, while the GUI thread still takes nothing.
        if (i % 50 == 0) {
            XSync(m_display, False);
            QThread::msleep(5);
        }
    }
    XSync(m_display, False);
    QTRY_VERIFY2(m_recorder->events.contains(keyText(59, 1)) &&
                     m_recorder->events.contains(keyText(5, 1)),
                 qPrintable(m_recorder->events.mid(m_recorder->events.size() - 4).join(' ')));
    QVERIFY(settle(*m_recorder));
    const QStringList events = m_recorder->beforeSentinel();
    QVERIFY2(events.size() <=
                 CKeyboardListenerX11::kKeysInFlight + CKeyboardListenerX11::kKeyTakenBatch,
             qPrintable(QString::number(events.size())));
    // Z, let go at the end, is let go as often as it went down.
    QCOMPARE(events.count(keyText(6, 0)), events.count(keyText(6, 1)));

    m_recorder->events.clear();
    key(kG, false);
    key(kControl, false);
    QVERIFY(settle(*m_recorder));
    QCOMPARE(m_recorder->beforeSentinel(), QStringList({keyText(5, 0), keyText(59, 0)}));
}

void TestListenerX11::pointerMotion_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::newRow("inside") << 100 << 200;
    QTest::newRow("origin") << 0 << 0;
    QTest::newRow("far corner") << 1919 << 1079;
}

void TestListenerX11::pointerMotion() {
    QFETCH(int, x);
    QFETCH(int, y);
    m_handler->setMouseMotionWanted(true);
    moveTo(960, 540);
    QVERIFY(settle(*m_recorder));
    m_recorder->events.clear();
    moveTo(x, y);
    QVERIFY(settle(*m_recorder));
    m_handler->setMouseMotionWanted(false);
    QCOMPARE(m_recorder->beforeSentinel(), QStringList({mouseText(5, x, y)}));
    QVERIFY(m_recorder->allOnGuiThread);
}

void TestListenerX11::motionOnlyWhileWanted() {
    QVERIFY(!m_handler->mouseMotionWanted());
    moveTo(10, 20);
    moveTo(30, 40);
    QVERIFY(settle(*m_recorder));
    QCOMPARE(m_recorder->beforeSentinel(), QStringList());

    m_handler->setMouseMotionWanted(true);
    // The request travels to the listener; a key after it shows it has been served.
    QVERIFY(settle(*m_recorder));
    m_recorder->events.clear();
    moveTo(50, 60);
    tap(38);
    QVERIFY(settle(*m_recorder));
    QCOMPARE(m_recorder->beforeSentinel(),
             QStringList({mouseText(5, 50, 60), keyText(0, 1), keyText(0, 0)}));

    m_handler->setMouseMotionWanted(false);
    QVERIFY(settle(*m_recorder));
    m_recorder->events.clear();
    moveTo(70, 80);
    QVERIFY(settle(*m_recorder));
    QCOMPARE(m_recorder->beforeSentinel(), QStringList());
}

void TestListenerX11::motionFloodKeepsKeysAndLatestPosition() {
    m_handler->setMouseMotionWanted(true);
    QVERIFY(settle(*m_recorder));
    m_recorder->events.clear();
    // The GUI thread takes nothing while the flood goes in, as when it is busy.
    QStringList keys;
    constexpr int kMotions = 6000;
    for (int i = 1; i <= kMotions; ++i) {
        XTestFakeMotionEvent(m_display, -1, i % 1000, i / 1000, CurrentTime);
        if (i % 1000 == 0) {
            XTestFakeKeyEvent(m_display, 39, True, CurrentTime);
            XTestFakeKeyEvent(m_display, 39, False, CurrentTime);
            keys << keyText(1, 1) << keyText(1, 0);
        }
        // The server drops recorded events for a client hundreds behind; the listener is
        // given the time to keep up, while the GUI thread still takes nothing.
        if (i % 100 == 0) {
            XSync(m_display, False);
            QThread::msleep(10);
        }
    }
    XTestFakeMotionEvent(m_display, -1, 123, 456, CurrentTime);
    XSync(m_display, False);
    QVERIFY(settle(*m_recorder));
    m_handler->setMouseMotionWanted(false);

    const QStringList events = m_recorder->beforeSentinel();
    QStringList seenKeys;
    int motions = 0;
    for (const QString& event : events) {
        if (event.startsWith(QLatin1String("key")))
            seenKeys << event;
        else
            ++motions;
    }
    QCOMPARE(seenKeys, keys);
    // At most those in flight and one held back per key, not one per motion.
    QVERIFY2(motions <= CKeyboardListenerX11::kMotionsInFlight + 2 + keys.size(),
             qPrintable(QString::number(motions)));
    QCOMPARE(events.last(), mouseText(5, 123, 456));
}

void TestListenerX11::buttonsGiveNoMessage() {
    for (unsigned button : {1u, 3u}) {
        XTestFakeButtonEvent(m_display, button, True, CurrentTime);
        XTestFakeButtonEvent(m_display, button, False, CurrentTime);
    }
    XFlush(m_display);
    QVERIFY(settle(*m_recorder));
    QCOMPARE(m_recorder->beforeSentinel(), QStringList());
}

void TestListenerX11::keyRightAfterConstructionIsReported() {
    // Repeated, because a start-up race shows only now and then.
    for (int round = 0; round < 10; ++round) {
        CKeyboardHandler handler(portName("early"));
        tap(38);
        Recorder recorder(handler);
        QVERIFY(settle(recorder));
        QCOMPARE(recorder.beforeSentinel(), QStringList({keyText(0, 1), keyText(0, 0)}));
    }
}

void TestListenerX11::stopEndsCaptureAndFreesPort() {
    const QByteArray port = portName("stop");
    auto handler = std::make_unique<CKeyboardHandler>(port);
    Recorder stopped(*handler);
    QCOMPARE(listenerThreads(), 2);
    QVERIFY(!portIsFree(port));

    handler->stopListening();
    QVERIFY(QTest::qWaitFor([] { return listenerThreads() == 1; }, kTimeoutMs));
    QVERIFY(portIsFree(port));
    tap(38);
    QVERIFY(settle(*m_recorder));
    QCOMPARE(stopped.events, QStringList());
    // Its stop request now finds nobody; the destructor must still return.
    handler.reset();

    auto again = std::make_unique<CKeyboardHandler>(port);
    Recorder recorder(*again);
    tap(39);
    QVERIFY(settle(recorder));
    QCOMPARE(recorder.beforeSentinel(), QStringList({keyText(1, 1), keyText(1, 0)}));
    again.reset();
    // The listener closes the port before its thread ends, so the destructor leaves it free.
    QVERIFY(portIsFree(port));
    QVERIFY(QTest::qWaitFor([] { return listenerThreads() == 1; }, kTimeoutMs));
}

void TestListenerX11::listenerFailure_data() {
    QTest::addColumn<bool>("portTaken");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("text");
    // "unix:" keeps Xlib from trying TCP.
    QTest::newRow("no display") << false << QByteArray("unix:65531")
                                << QByteArray("Failed to create eventTap");
    QTest::newRow("port taken") << true << QByteArray()
                                << QByteArray("Failed to create messagePort");
}

void TestListenerX11::listenerFailure() {
    QFETCH(bool, portTaken);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, text);
    const QByteArray port = portName("failure");
    std::unique_ptr<CKeyboardHandler> holder;
    std::unique_ptr<Recorder> holderRecorder;
    // The sentinels tapped before the holder listened, which it never hears.
    const int sentinelsBeforeHolder = m_sentinelsTapped;
    if (portTaken) {
        holder = std::make_unique<CKeyboardHandler>(port);
        holderRecorder = std::make_unique<Recorder>(*holder);
    }
    const QByteArray realDisplay = qgetenv("DISPLAY");
    if (!display.isEmpty())
        qputenv("DISPLAY", display);

    {
        WarningCounter warnings(text);
        const int threadsBefore = listenerThreads();
        auto failed = std::make_unique<CKeyboardHandler>(port);
        Recorder recorder(*failed);
        // Nothing to stop; must neither block nor throw.
        failed->stopListening();

        // Once the failed thread is gone, run its body here, where the report cannot be missed.
        QVERIFY(QTest::qWaitFor([&] { return listenerThreads() == threadsBefore; }, kTimeoutMs));
        QSignalSpy spy(failed.get(), &CKeyboardHandler::signalKeyboardException);
        std::promise<CAnyKeyboardKiller> promise;
        std::future<CAnyKeyboardKiller> future = promise.get_future();
        CKeyboardHandler::run(std::move(promise), failed.get());
        QCOMPARE(spy.count(), 1);
        QCOMPARE(QByteArray::fromStdString(spy.at(0).at(0).value<CKeyboardExceptionMessage>().text),
                 text);
        bool broken = false;
        try {
            future.get();
        } catch (const std::future_error& e) {
            broken = e.code() == std::future_errc::broken_promise;
        }
        QVERIFY(broken);

        qputenv("DISPLAY", realDisplay);
        tap(38);
        QVERIFY(settle(*m_recorder));
        QCOMPARE(recorder.events, QStringList());
        failed.reset();
        // Once for the handler's own thread, once for the direct run.
        QCOMPARE(warnings.count(), 2);
    }

    if (portTaken) {
        // The holder's thread may still be behind with the taps above: once it has heard every
        // sentinel since it started, nothing older can come after the clear.
        QVERIFY(QTest::qWaitFor(
            [&] { return holderRecorder->sentinels == m_sentinelsTapped - sentinelsBeforeHolder; },
            kTimeoutMs));
        holderRecorder->events.clear();
        tap(40);
        QVERIFY(settle(*holderRecorder));
        QCOMPARE(holderRecorder->beforeSentinel(), QStringList({keyText(2, 1), keyText(2, 0)}));
    }
}

void TestListenerX11::foreignStopRequestIsIgnored() {
    if (::geteuid() != 0)
        QSKIP("Sending another user's credentials needs root");
    const QByteArray port = portName("foreign");
    CKeyboardHandler handler(port);
    Recorder recorder(handler);

    CMessagePort sender;
    sender.Set(CMessagePort::CreateRemote(port));
    QVERIFY(sender);
    std::int32_t stopId = 0;
    iovec io{&stopId, sizeof(stopId)};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))] = {};
    msghdr message{};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof(control);
    cmsghdr* c = CMSG_FIRSTHDR(&message);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_CREDENTIALS;
    c->cmsg_len = CMSG_LEN(sizeof(ucred));
    const ucred nobody{::getpid(), 65534, 65534};
    std::memcpy(CMSG_DATA(c), &nobody, sizeof(nobody));
    if (::sendmsg(sender.Get(), &message, 0) != ssize_t(sizeof(stopId)))
        QSKIP("This system does not let root send another user's credentials");

    // Wait until the listener has read the request: a datagram counts against the sender
    // until then.
    QVERIFY(QTest::qWaitFor(
        [&] {
            int queued = -1;
            return ::ioctl(sender.Get(), TIOCOUTQ, &queued) == 0 && queued == 0;
        },
        kTimeoutMs));
    tap(38);
    QVERIFY(settle(recorder));
    QCOMPARE(recorder.beforeSentinel(), QStringList({keyText(0, 1), keyText(0, 0)}));
    QVERIFY(!portIsFree(port));
}

void TestListenerX11::otherAccountCannotTakeThePort() {
    if (::geteuid() != 0)
        QSKIP("Acting as another account needs root");
    const QByteArray port = portName("taken");
    const QByteArray file = CMessagePort::PathOf(port);
    QVERIFY(!file.isEmpty());
    // Another account binds every name this user's port could have: the abstract one and the
    // socket file.
    int ready[2];
    int hold[2];
    QVERIFY(::pipe(ready) == 0 && ::pipe(hold) == 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ::close(ready[0]);
        ::close(hold[1]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        sockaddr_un abstract{};
        abstract.sun_family = AF_UNIX;
        std::memcpy(abstract.sun_path + 1, port.constData(), std::size_t(port.size()));
        const int a = ::socket(AF_UNIX, SOCK_DGRAM, 0);
        ::bind(a, reinterpret_cast<sockaddr*>(&abstract),
               socklen_t(offsetof(sockaddr_un, sun_path) + 1 + std::size_t(port.size())));
        sockaddr_un path{};
        path.sun_family = AF_UNIX;
        std::memcpy(path.sun_path, file.constData(), std::size_t(file.size()));
        const int p = ::socket(AF_UNIX, SOCK_DGRAM, 0);
        ::bind(p, reinterpret_cast<sockaddr*>(&path), sizeof(path));
        char byte = 1;
        [[maybe_unused]] ssize_t n = ::write(ready[1], &byte, 1);
        n = ::read(hold[0], &byte, 1);
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(hold[0]);
    char byte = 0;
    QCOMPARE(::read(ready[0], &byte, 1), ssize_t(1));
    ::close(ready[0]);

    {
        CKeyboardHandler handler(port);
        Recorder recorder(handler);
        tap(38);
        QVERIFY(settle(recorder));
        QCOMPARE(recorder.beforeSentinel(), QStringList({keyText(0, 1), keyText(0, 0)}));
    }
    ::close(hold[1]);
    int status = 0;
    ::waitpid(child, &status, 0);
    QCOMPARE(WEXITSTATUS(status), 0);
}

QTEST_GUILESS_MAIN(TestListenerX11)
#include "tst_listener_x11.moc"

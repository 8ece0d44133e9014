// GLib first: Qt's "signals" keyword would break its headers.
#include "umockdev/evdevtestbed.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <linux/capability.h>
#include <linux/input.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "app/capturenotice.h"
#include "platform/csession.h"
#include "app/ccapturestatus.h"
#include "app/ctrayicon.h"
#include "control/mainwindow.h"
#include "device/usbwatcher.h"
#include "input/ckeyboardhandler.h"
#include "platform/ipc/cmessageport.h"
#include "support/keyboardmessagetypes.h"
#include "support/listenerkeys.h"
#include "support/listenerthreads.h"
#include "support/warningcounter.h"

using ListenerKeys::keyText;
using ListenerKeys::kSentinelMac;
using Cause = CCaptureStatus::Cause;
using Node = EvdevTestbed::Node;

namespace {

// F12: ends every sequence sent, so a test knows everything before it has arrived.
constexpr int kSentinel = KEY_F12;
constexpr int kXKeycodeOffset = 8;
constexpr int kTimeoutMs = 10000;
constexpr quint16 kReceiverVendor = USBWatcher::kReceiverVendorId;

// Every key message a handler re-emits, as text, and every pointer message.
class Recorder : public QObject {
public:
    explicit Recorder(CKeyboardHandler& handler) {
        connect(&handler, &CKeyboardHandler::MysignalKeyboardMessage, this, [this](int c, int s) {
            events << keyText(c, s);
            if (c == kSentinelMac && s == 0)
                ++sentinels;
        });
        connect(&handler, &CKeyboardHandler::MysignalMouseMessage, this,
                [this](int, int, int) { ++motions; });
    }

    QStringList events;
    int sentinels = 0;
    int motions = 0;

    QStringList beforeSentinel() const { return ListenerKeys::beforeSentinel(events); }
};

// The dispatcher and tool control as the program runs them, the tool held in sight.
class HoldWindow : public MainWindow {
public:
    using MainWindow::toolHeld;
};

const std::vector<int> kChordKeys{KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_LEFTALT};

// While it lives, this thread and the threads it starts may not override file access checks,
// so that even root is refused a node of mode 0, as a user is refused the receiver's node
// without the udev rule. Without those rights to begin with, it changes nothing.
class WithoutAccessOverride {
public:
    WithoutAccessOverride() {
        ::syscall(SYS_capget, &m_header, m_saved);
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        ::syscall(SYS_capset, &m_header, reduced);
    }
    ~WithoutAccessOverride() { ::syscall(SYS_capset, &m_header, m_saved); }
    WithoutAccessOverride(const WithoutAccessOverride&) = delete;
    WithoutAccessOverride& operator=(const WithoutAccessOverride&) = delete;

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2] = {};
};

} // namespace

// The listener that reads the pen receiver's own event nodes, against simulated devices: the
// real libudev and the listener's reads run, umockdev stands in for sysfs, the uevents and the
// nodes. Runs under umockdev-wrapper.
class TestListenerEvdev : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void keysArriveInOrder_data();
    void keysArriveInOrder();
    void otherDevicesAreNotHeard_data();
    void otherDevicesAreNotHeard();
    void autoRepeatGivesOneDownPerPress();
    void keysHeldAtOpenReportRealState_data();
    void keysHeldAtOpenReportRealState();
    void droppedEventsResynchronise();
    void mouseNodeGivesNoMessage();
    void receiverComesAndGoes();
    void onlyTheReceiverIsHeard_data();
    void onlyTheReceiverIsHeard();
    void heldToolEndsWithTheHold_data();
    void heldToolEndsWithTheHold();
    void neverGrabs();
    void unreadableReceiver_data();
    void unreadableReceiver();
    void stopWhileIdle();
    void portTaken();

private:
    QByteArray portName(const char* what) const {
        return QByteArray("tavrio-evdev-") + QByteArray::number(qlonglong(::getpid())) + '-' + what;
    }
    std::unique_ptr<CKeyboardHandler> start(const char* what) {
        return std::make_unique<CKeyboardHandler>(portName(what),
                                                  CKeyboardHandler::Listener::Evdev);
    }
    // Sends the sentinel on the receiver and waits until recorder has it.
    bool settle(const Recorder& recorder, const Node& node) {
        const int before = recorder.sentinels;
        m_bed->key(node, kSentinel, 1);
        m_bed->key(node, kSentinel, 0);
        return QTest::qWaitFor([&] { return recorder.sentinels > before; }, kTimeoutMs);
    }
    bool opened(const Node& node, int count = 1) {
        return QTest::qWaitFor([&] { return m_bed->openCount(node) == count; }, kTimeoutMs);
    }

    QTemporaryDir m_runtime;
    std::unique_ptr<EvdevTestbed> m_bed;
};

void TestListenerEvdev::initTestCase() {
    // Without the wrapper libudev would see the real machine.
    QVERIFY2(qgetenv("LD_PRELOAD").contains("umockdev"), "run under umockdev-wrapper");
    registerKeyboardMessageTypes();
    // The stop ports' files go into a private folder of this test.
    QVERIFY(m_runtime.isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
}

void TestListenerEvdev::init() {
    m_bed = std::make_unique<EvdevTestbed>();
    QVERIFY(umockdev_in_mock_environment());
}

void TestListenerEvdev::cleanup() {
    m_bed.reset();
}

void TestListenerEvdev::keysArriveInOrder_data() {
    ListenerKeys::addRows();
}

// The same strokes as the X listener's test, from the receiver, while an ordinary keyboard
// types: exactly the receiver's messages arrive.
void TestListenerEvdev::keysArriveInOrder() {
    QFETCH(QList<int>, xKeycodes);
    QFETCH(QStringList, messages);
    const EvdevTestbed::Device receiver = m_bed->plugReceiver(3, 20);
    const EvdevTestbed::Device keyboard = m_bed->plug(kReceiverVendor ^ 0x1111, 0x0001, 4, 30);
    auto handler = start("keys");
    Recorder recorder(*handler);
    QVERIFY(handler->isListening());

    // Straight after the start: the nodes are open by the time the handler exists.
    m_bed->key(keyboard.keys(), KEY_A, 1);
    std::vector<int> codes;
    for (int xKeycode : xKeycodes)
        codes.push_back(xKeycode - kXKeycodeOffset);
    m_bed->chord(receiver.keys(), codes);
    m_bed->key(keyboard.keys(), KEY_A, 0);
    QVERIFY(settle(recorder, receiver.keys()));
    QCOMPARE(recorder.beforeSentinel(), messages);
    QCOMPARE(m_bed->openCount(keyboard.keys()), 0);
}

void TestListenerEvdev::otherDevicesAreNotHeard_data() {
    QTest::addColumn<int>("vendor");
    QTest::addColumn<int>("product");
    QTest::addColumn<bool>("plugLater");
    const int other = kReceiverVendor ^ 0x1111;
    QTest::newRow("another maker's keyboard") << other << 1 << false;
    QTest::newRow("another maker's keyboard, plugged in later") << other << 1 << true;
    QTest::newRow("the maker's other product") << int(kReceiverVendor) << 2 << false;
    QTest::newRow("the maker's other product, plugged in later")
        << int(kReceiverVendor) << 2 << true;
}

void TestListenerEvdev::otherDevicesAreNotHeard() {
    QFETCH(int, vendor);
    QFETCH(int, product);
    QFETCH(bool, plugLater);
    const EvdevTestbed::Device receiver = m_bed->plugReceiver(3, 20);
    EvdevTestbed::Device other;
    if (!plugLater)
        other = m_bed->plug(quint16(vendor), quint16(product), 4, 30, true);
    auto handler = start("others");
    Recorder recorder(*handler);
    if (plugLater) {
        other = m_bed->plug(quint16(vendor), quint16(product), 4, 30, true);
        // Once the receiver's later removal is seen, so are the other device's arrivals.
        m_bed->announce(receiver, "remove");
        QVERIFY(opened(receiver.keys(), 0));
        m_bed->announce(receiver, "add");
        QVERIFY(opened(receiver.keys()));
    }
    m_bed->chord(other.keys(), {KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_LEFTALT, KEY_Y});
    QVERIFY(settle(recorder, receiver.keys()));
    QCOMPARE(recorder.beforeSentinel(), QStringList());
    QCOMPARE(m_bed->openCount(other.nodes[0]) + m_bed->openCount(other.nodes[1]), 0);
}

void TestListenerEvdev::autoRepeatGivesOneDownPerPress() {
    const EvdevTestbed::Device receiver = m_bed->plugReceiver(3, 20);
    auto handler = start("repeat");
    Recorder recorder(*handler);
    m_bed->key(receiver.keys(), KEY_PAGEDOWN, 1);
    m_bed->key(receiver.keys(), KEY_PAGEDOWN, 2);
    m_bed->key(receiver.keys(), KEY_PAGEDOWN, 2);
    m_bed->key(receiver.keys(), KEY_PAGEDOWN, 0);
    QVERIFY(settle(recorder, receiver.keys()));
    QCOMPARE(recorder.beforeSentinel(),
             QStringList({keyText(121, 1), keyText(121, 1), keyText(121, 1), keyText(121, 0)}));
}

void TestListenerEvdev::keysHeldAtOpenReportRealState_data() {
    QTest::addColumn<bool>("plugLater");
    QTest::newRow("receiver there at start") << false;
    QTest::newRow("receiver plugged in while running") << true;
}

// The pen held mid-chord when the listener opens its node: the modifiers are reported down,
// so their release reads as a release, not as a press.
void TestListenerEvdev::keysHeldAtOpenReportRealState() {
    QFETCH(bool, plugLater);
    // Another keyboard's keys held are not the receiver's.
    m_bed->plug(kReceiverVendor ^ 0x1111, 1, 4, 30, false, {KEY_LEFTALT});
    auto plug = [&] {
        return m_bed->plugReceiver(3, 20, {KEY_LEFTCTRL, KEY_LEFTSHIFT});
    };
    EvdevTestbed::Device receiver;
    if (!plugLater)
        receiver = plug();
    auto handler = start("held");
    Recorder recorder(*handler);
    if (plugLater) {
        receiver = plug();
        QVERIFY(opened(receiver.keys()));
    }
    m_bed->key(receiver.keys(), KEY_LEFTSHIFT, 0);
    m_bed->key(receiver.keys(), KEY_LEFTCTRL, 0);
    QVERIFY(settle(recorder, receiver.keys()));
    QCOMPARE(recorder.beforeSentinel(),
             QStringList({keyText(59, 1), keyText(56, 1), keyText(56, 0), keyText(59, 0)}));
}

// The kernel dropped events: what came up to the end of that report is not read; the device's
// state then tells what changed meanwhile.
void TestListenerEvdev::droppedEventsResynchronise() {
    const EvdevTestbed::Device receiver = m_bed->plugReceiver(3, 20);
    const Node& node = receiver.keys();
    auto handler = start("dropped");
    Recorder recorder(*handler);
    m_bed->key(node, KEY_A, 1);
    m_bed->key(node, KEY_S, 1);
    QVERIFY(settle(recorder, node));
    // Meanwhile A went up and D down; D's press and A's release are lost in the overflow.
    m_bed->setHeld(node, {KEY_S, KEY_D});
    m_bed->send(node, EV_SYN, SYN_DROPPED, 0);
    m_bed->send(node, EV_KEY, KEY_G, 1);
    m_bed->send(node, EV_SYN, SYN_REPORT, 0);
    m_bed->key(node, KEY_S, 0);
    QVERIFY(settle(recorder, node));
    QCOMPARE(recorder.beforeSentinel(),
             QStringList({keyText(0, 1), keyText(1, 1), keyText(111, 1), keyText(111, 0),
                          keyText(0, 0), keyText(2, 1), keyText(1, 0)}));
}

// The receiver is a mouse too: its buttons and motions are no key, and this listener reports no
// pointer motion even when asked.
void TestListenerEvdev::mouseNodeGivesNoMessage() {
    const EvdevTestbed::Device receiver = m_bed->plugReceiver(3, 20);
    const Node& mouse = receiver.nodes[1];
    auto handler = start("mouse");
    Recorder recorder(*handler);
    handler->setMouseMotionWanted(true);
    QCOMPARE(m_bed->openCount(mouse), 1);
    for (int button : {BTN_LEFT, BTN_RIGHT}) {
        m_bed->key(mouse, button, 1);
        m_bed->key(mouse, button, 0);
    }
    m_bed->send(mouse, EV_REL, REL_X, 5);
    m_bed->send(mouse, EV_REL, REL_Y, -3);
    m_bed->send(mouse, EV_SYN, SYN_REPORT, 0);
    // Keys on that node are still heard.
    m_bed->key(mouse, KEY_PAGEUP, 1);
    m_bed->key(mouse, KEY_PAGEUP, 0);
    QVERIFY(settle(recorder, mouse));
    handler->setMouseMotionWanted(false);
    QCOMPARE(recorder.beforeSentinel(), QStringList({keyText(116, 1), keyText(116, 0)}));
    QCOMPARE(recorder.motions, 0);
}

// Plugged in after the start, pulled out, plugged in again: heard each time, its nodes closed
// while it is away, and a key it held when pulled out reported let go.
void TestListenerEvdev::receiverComesAndGoes() {
    auto handler = start("hotplug");
    Recorder recorder(*handler);
    // No receiver is no failure.
    QVERIFY(handler->isListening());
    QVERIFY(handler->receiverReadable());

    const EvdevTestbed::Device receiver = m_bed->plugReceiver(3, 20);
    QVERIFY(opened(receiver.keys()));
    QVERIFY(opened(receiver.nodes[1]));
    m_bed->chord(receiver.keys(), {KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_LEFTALT, KEY_G});
    m_bed->key(receiver.keys(), KEY_LEFTCTRL, 1);
    QVERIFY(settle(recorder, receiver.keys()));
    QCOMPARE(
        recorder.beforeSentinel(),
        QStringList({keyText(59, 1), keyText(56, 1), keyText(58, 1), keyText(5, 1), keyText(5, 0),
                     keyText(58, 0), keyText(56, 0), keyText(59, 0), keyText(59, 1)}));
    recorder.events.clear();

    m_bed->announce(receiver, "remove");
    QVERIFY(opened(receiver.keys(), 0));
    QVERIFY(opened(receiver.nodes[1], 0));
    QTRY_COMPARE(recorder.events, QStringList{keyText(59, 0)});
    recorder.events.clear();

    m_bed->announce(receiver, "add");
    QVERIFY(opened(receiver.keys()));
    m_bed->chord(receiver.keys(), {KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_LEFTALT, KEY_S});
    QVERIFY(settle(recorder, receiver.keys()));
    QCOMPARE(recorder.beforeSentinel(),
             QStringList({keyText(59, 1), keyText(56, 1), keyText(58, 1), keyText(1, 1),
                          keyText(1, 0), keyText(58, 0), keyText(56, 0), keyText(59, 0)}));

    // Opened once, however often announced.
    m_bed->announce(receiver, "add");
    QVERIFY(settle(recorder, receiver.keys()));
    QCOMPARE(m_bed->openCount(receiver.keys()), 1);
    handler.reset();
    QCOMPARE(m_bed->openCount(receiver.keys()) + m_bed->openCount(receiver.nodes[1]), 0);
}

void TestListenerEvdev::onlyTheReceiverIsHeard_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("its device takes another maker's ids") << "ids";
    QTest::newRow("an endless source in the node's place") << "endless";
    QTest::newRow("a plain file in the node's place") << "file";
}

// One of two receivers stops being one: it is no longer heard, and the other is heard as before
// whatever stands in the first one's place.
void TestListenerEvdev::onlyTheReceiverIsHeard() {
    QFETCH(QString, change);
    const EvdevTestbed::Device steady = m_bed->plugReceiver(3, 20);
    const EvdevTestbed::Device changed = m_bed->plugReceiver(5, 40);
    auto handler = start("identity");
    Recorder recorder(*handler);
    QVERIFY(opened(changed.keys()));
    QTemporaryDir dir;
    if (change == "ids") {
        m_bed->changeIds(changed, kReceiverVendor ^ 0x1111, 1);
        QVERIFY(opened(changed.keys(), 0));
        m_bed->chord(changed.keys(), {KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_LEFTALT, KEY_K});
    } else {
        m_bed->announce(changed, "remove");
        QVERIFY(opened(changed.keys(), 0));
        QByteArray target = "/dev/zero";
        if (change == "file") {
            // A pen chord, as a node would give it.
            target = QFile::encodeName(dir.filePath("node"));
            QFile file(QFile::decodeName(target));
            QVERIFY(file.open(QIODevice::WriteOnly));
            for (int code : {KEY_LEFTCTRL, KEY_K}) {
                input_event events[2] = {};
                events[0].type = EV_KEY;
                events[0].code = __u16(code);
                events[0].value = 1;
                events[1].type = EV_SYN;
                file.write(reinterpret_cast<const char*>(events), sizeof(events));
            }
        }
        const WarningCounter flooded("more events than a receiver");
        m_bed->replaceNode(changed.keys(), target);
        m_bed->announce(changed, "add");
        // Opened, and let go once it has given more than a receiver can.
        if (change == "endless")
            QTRY_VERIFY(flooded.count() > 0);
    }
    m_bed->chord(steady.keys(), {KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_LEFTALT, KEY_Y});
    QVERIFY(settle(recorder, steady.keys()));
    QCOMPARE(recorder.beforeSentinel(),
             QStringList({keyText(59, 1), keyText(56, 1), keyText(58, 1), keyText(16, 1),
                          keyText(16, 0), keyText(58, 0), keyText(56, 0), keyText(59, 0)}));
    QVERIFY(opened(changed.keys(), 0));
}

void TestListenerEvdev::heldToolEndsWithTheHold_data() {
    QTest::addColumn<QString>("cause");
    QTest::addColumn<bool>("ends");
    QTest::newRow("receiver pulled out") << "pulled" << true;
    QTest::newRow("the let-go lost in dropped events") << "lost" << true;
    QTest::newRow("its device takes another maker's ids") << "ids" << true;
    QTest::newRow("still held after dropped events") << "kept" << false;
}

// Key 2 held, and then its end never comes: the tool ends as soon as the receiver no longer
// holds the chord, for whatever cause; not before.
void TestListenerEvdev::heldToolEndsWithTheHold() {
    QFETCH(QString, cause);
    QFETCH(bool, ends);
    const EvdevTestbed::Device receiver = m_bed->plugReceiver(3, 20);
    const Node& node = receiver.keys();
    auto handler = start("hold");
    Recorder recorder(*handler);
    HoldWindow window;
    window.SetKeyboardClass(handler.get());
    for (int code : kChordKeys)
        m_bed->key(node, code, 1);
    m_bed->key(node, KEY_G, 1);
    QTRY_VERIFY(window.toolHeld);

    if (cause == "pulled") {
        m_bed->announce(receiver, "remove");
    } else if (cause == "ids") {
        m_bed->changeIds(receiver, kReceiverVendor ^ 0x1111, 1);
    } else {
        std::set<int> held(kChordKeys.begin(), kChordKeys.end());
        held.insert(KEY_G);
        m_bed->setHeld(node, cause == "kept" ? held : std::set<int>());
        m_bed->send(node, EV_SYN, SYN_DROPPED, 0);
        m_bed->send(node, EV_KEY, KEY_G, 0);
        m_bed->send(node, EV_SYN, SYN_REPORT, 0);
        QVERIFY(settle(recorder, node));
    }
    if (ends)
        QTRY_VERIFY(!window.toolHeld);
    else
        QVERIFY(window.toolHeld);
}

// The receiver stays the desktop's: its nodes are read and asked for their keys, never grabbed.
void TestListenerEvdev::neverGrabs() {
    const EvdevTestbed::Device receiver = m_bed->plugReceiver(3, 20);
    auto handler = start("grab");
    Recorder recorder(*handler);
    m_bed->chord(receiver.keys(), {KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_LEFTALT, KEY_K});
    m_bed->setHeld(receiver.keys(), {});
    m_bed->send(receiver.keys(), EV_SYN, SYN_DROPPED, 0);
    m_bed->send(receiver.keys(), EV_SYN, SYN_REPORT, 0);
    m_bed->announce(receiver, "remove");
    QVERIFY(opened(receiver.keys(), 0));
    m_bed->announce(receiver, "add");
    QVERIFY(opened(receiver.keys()));
    QVERIFY(settle(recorder, receiver.keys()));
    handler.reset();

    for (const Node& node : receiver.nodes) {
        const std::vector<unsigned long> requests = m_bed->requests(node);
        // The log works: each opening asked for the keys held.
        QVERIFY(std::count(requests.begin(), requests.end(), EVIOCGKEY(KEY_CNT / 8)) >= 2);
        QCOMPARE(std::count(requests.begin(), requests.end(), EVIOCGRAB), 0);
    }
}

void TestListenerEvdev::unreadableReceiver_data() {
    QTest::addColumn<QByteArray>("then");
    // The udev rule installed and applied to the node that is there.
    QTest::newRow("made readable") << QByteArray("change");
    QTest::newRow("pulled out") << QByteArray("remove");
}

// The receiver is there but this session may not read it: the capture runs and says so in the
// notice and the tray, until the node can be read or the receiver goes.
void TestListenerEvdev::unreadableReceiver() {
    QFETCH(QByteArray, then);
    const EvdevTestbed::Device receiver = m_bed->plugReceiver(3, 20);
    for (const Node& node : receiver.nodes)
        m_bed->setReadable(node, false);
    std::unique_ptr<CKeyboardHandler> handler;
    {
        WithoutAccessOverride asAUser;
        handler = start("unreadable");
    }
    Recorder recorder(*handler);
    CTrayIcon tray;
    const CSession session{CSession::Decision()};
    const auto notice = CaptureNotice::follow(session, *handler, tray);
    QVERIFY(handler->isListening());
    QTRY_COMPARE(notice->cause(), Cause::ReceiverNotReadable);
    QVERIFY(notice->isVisible());
    QVERIFY(!handler->receiverReadable());
    QVERIFY2(tray.toolTip().contains(CCaptureStatus::text(Cause::ReceiverNotReadable)),
             qPrintable(tray.toolTip()));
    QCOMPARE(m_bed->openCount(receiver.keys()), 0);

    if (then == "change") {
        for (const Node& node : receiver.nodes)
            m_bed->setReadable(node, true);
    }
    m_bed->announce(receiver, then.constData());
    QTRY_COMPARE(notice->cause(), Cause::NoProblem);
    QVERIFY(!notice->isVisible());
    QCOMPARE(tray.toolTip(), QStringLiteral("Tavrio"));
    if (then == "change") {
        QVERIFY(opened(receiver.keys()));
        m_bed->key(receiver.keys(), KEY_Y, 1);
        m_bed->key(receiver.keys(), KEY_Y, 0);
        QVERIFY(settle(recorder, receiver.keys()));
        QCOMPARE(recorder.beforeSentinel(), QStringList({keyText(16, 1), keyText(16, 0)}));
    }
}

void TestListenerEvdev::stopWhileIdle() {
    const QByteArray port = portName("stop");
    const int before = listenerThreads();
    {
        CKeyboardHandler handler(port, CKeyboardHandler::Listener::Evdev);
        QVERIFY(handler.isListening());
        QCOMPARE(listenerThreads(), before + 1);
        handler.stopListening();
        QVERIFY(QTest::qWaitFor([&] { return listenerThreads() == before; }, kTimeoutMs));
        CMessagePort free;
        free.Set(CMessagePort::CreateLocal(port));
        QVERIFY(free);
    }
    QCOMPARE(listenerThreads(), before);
}

// Another copy holds the port: this one runs without capture and tells why.
void TestListenerEvdev::portTaken() {
    auto first = start("taken");
    QVERIFY(first->isListening());
    auto second = start("taken");
    QVERIFY(!second->isListening());
    const CSession session{CSession::Decision()};
    QCOMPARE(CaptureNotice::diagnose(session, *second), Cause::AnotherCopy);
    QCOMPARE(CaptureNotice::diagnose(session, *first), Cause::NoProblem);
}

QTEST_MAIN(TestListenerEvdev)
#include "tst_listener_evdev.moc"

// GLib first: Qt's "signals" keyword would break its headers.
#include "umockdev/evdevtestbed.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <linux/capability.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "app/capturenotice.h"
#include "app/cchordsnotice.h"
#include "platform/csession.h"
#include "app/ccapturestatus.h"
#include "app/ctrayicon.h"
#include "control/mainwindow.h"
#include "device/usbwatcher.h"
#include "input/ckeyboardhandler.h"
#include "input/keycodemap.h"
#include "input/penchords.h"
#include "platform/evdev/cevdevcodeinjector.h"
#include "platform/evdev/cevdevnode.h"
#include "platform/evdev/ckeyboardlistenerevdev.h"
#include "platform/ipc/cmessageport.h"
#include "support/keyboardmessagetypes.h"
#include "support/listenerkeys.h"
#include "support/listenerthreads.h"
#include "support/warningcounter.h"

using ListenerKeys::keyText;
using ListenerKeys::kSentinelMac;
using Cause = CCaptureStatus::Cause;
using Chords = IKeySource::Chords;
using Node = EvdevTestbed::Node;
using VirtualDevice = EvdevTestbed::VirtualDevice;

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

// Makes this program a listener that keeps the chords and prints every key it hears, for the
// test that kills it.
constexpr char kListenerChild[] = "--keeping-listener";

// One event the receiver sends, as a report of its own.
struct Stroke {
    int node = 0; // 0 the keyboard, 1 the mouse
    int type = EV_KEY;
    int code = 0;
    int value = 0;
};
using Strokes = QList<Stroke>;

Strokes chord(PenChords::Key letter, int repeats = 0) {
    const int code = CEvdevCodeInjector::linuxFromMac(letter);
    Strokes strokes;
    for (int modifier : kChordKeys)
        strokes << Stroke{0, EV_KEY, modifier, 1};
    strokes << Stroke{0, EV_KEY, code, 1};
    for (int i = 0; i < repeats; ++i)
        strokes << Stroke{0, EV_KEY, code, 2};
    strokes << Stroke{0, EV_KEY, code, 0};
    for (auto modifier = kChordKeys.rbegin(); modifier != kChordKeys.rend(); ++modifier)
        strokes << Stroke{0, EV_KEY, *modifier, 0};
    return strokes;
}

} // namespace

Q_DECLARE_METATYPE(Strokes)

namespace {

// What a hand-on device was sent: "s" a scan code, "k30:1" a key, "r0:5" a relative axis, "|"
// the end of a report.
QString sentText(const VirtualDevice& device) {
    QStringList sent;
    for (const input_event& e : device.events) {
        if (e.type == EV_SYN && e.code == SYN_REPORT)
            sent << QStringLiteral("|");
        else if (e.type == EV_MSC && e.code == MSC_SCAN)
            sent << QStringLiteral("s");
        else if (e.type == EV_KEY)
            sent << QStringLiteral("k%1:%2").arg(e.code).arg(e.value);
        else if (e.type == EV_REL)
            sent << QStringLiteral("r%1:%2").arg(e.code).arg(e.value);
        else
            sent << QStringLiteral("t%1:%2:%3").arg(e.type).arg(e.code).arg(e.value);
    }
    return sent.join(' ');
}

// The sentinel's press and release, as the keyboard's hand-on device is sent them.
const QString kSentinelSent = QStringLiteral("s k%1:1 | s k%1:0 |").arg(KEY_F12);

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

    void chordsReachNoProgram_data();
    void chordsReachNoProgram();
    void everythingElseGoesOnInOrder();
    void grabWaitsForAQuietReceiver();
    void keepingFollowsTheSetting();
    void lostHandOnFallsBackToListening();
    void chordsCannotBeKept_data();
    void chordsCannotBeKept();
    void whetherChordsCanBeKept_data();
    void whetherChordsCanBeKept();
    void killedWhileKeyTwoIsHeld();

private:
    QByteArray portName(const char* what) const {
        return QByteArray("tavrio-evdev-") + QByteArray::number(qlonglong(::getpid())) + '-' + what;
    }
    std::unique_ptr<CKeyboardHandler> start(const char* what, bool keep = false) {
        return std::make_unique<CKeyboardHandler>(portName(what), CKeyboardHandler::Listener::Evdev,
                                                  keep);
    }
    // Every node of the device grabbed, within the wait.
    bool grabbed(const EvdevTestbed::Device& device, bool wanted = true) {
        return QTest::qWaitFor(
            [&] {
                return std::all_of(device.nodes.begin(), device.nodes.end(),
                                   [&](const Node& n) { return m_bed->grabbed(n) == wanted; });
            },
            kTimeoutMs);
    }
    // The hand-on device last made for the node of that name ("USB Keyboard").
    VirtualDevice handOn(const QByteArray& node) {
        VirtualDevice found;
        for (const VirtualDevice& device : m_bed->virtualDevices()) {
            if (device.name == node)
                found = device;
        }
        return found;
    }
    void send(const EvdevTestbed::Device& device, const Strokes& strokes) {
        for (const Stroke& s : strokes) {
            if (s.type == EV_KEY)
                m_bed->key(device.nodes[std::size_t(s.node)], s.code, s.value);
            else
                m_bed->send(device.nodes[std::size_t(s.node)], s.type, s.code, s.value);
        }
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
    // Simulated, so that keeping the chords never makes a device of the machine's own.
    m_bed->addUInput();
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
    QTest::addColumn<bool>("keep");
    for (bool keep : {false, true}) {
        const char* mode = keep ? "keeping the chords" : "listening";
        QTest::addRow("receiver pulled out, %s", mode) << "pulled" << true << keep;
        QTest::addRow("the let-go lost in dropped events, %s", mode) << "lost" << true << keep;
        QTest::addRow("its device takes another maker's ids, %s", mode) << "ids" << true << keep;
        QTest::addRow("still held after dropped events, %s", mode) << "kept" << false << keep;
    }
}

// Key 2 held, and then its end never comes: the tool ends as soon as the receiver no longer
// holds the chord, for whatever cause; not before.
void TestListenerEvdev::heldToolEndsWithTheHold() {
    QFETCH(QString, cause);
    QFETCH(bool, ends);
    QFETCH(bool, keep);
    const EvdevTestbed::Device receiver = m_bed->plugReceiver(3, 20);
    const Node& node = receiver.keys();
    auto handler = start("hold", keep);
    Recorder recorder(*handler);
    if (keep)
        QVERIFY(grabbed(receiver));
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

void TestListenerEvdev::chordsReachNoProgram_data() {
    QTest::addColumn<Strokes>("strokes");
    using namespace PenChords;
    QTest::newRow("Key 1 press") << chord(Key1Single);
    QTest::newRow("Key 1 long press, the letter repeated") << chord(Key1Long, 3);
    QTest::newRow("Key 2 press") << chord(Key2Single);
    QTest::newRow("Key 2 double press") << chord(Key2Double);
    QTest::newRow("Key 2 held and let go") << chord(Key2LongStart, 5) + chord(Key2LongEnd);
    QTest::newRow("Key 3 long press") << chord(Key3Long);
    QTest::newRow("Key 4 long press") << chord(Key4Long);
    QTest::newRow("Q Button press") << chord(QButtonSingle);
    QTest::newRow("Q Button long press") << chord(QButtonLong);
}

// Keeping the chords, every press of the pen is heard as before and nothing of it goes on to
// the desktop.
void TestListenerEvdev::chordsReachNoProgram() {
    QFETCH(Strokes, strokes);
    const EvdevTestbed::Device receiver = m_bed->plugReceiver(3, 20);
    auto handler = start("chords", true);
    Recorder recorder(*handler);
    QVERIFY(grabbed(receiver));
    QCOMPARE(handler->chords(), Chords::Kept);
    send(receiver, strokes);
    QVERIFY(settle(recorder, receiver.keys()));
    QStringList heard;
    for (const Stroke& s : strokes)
        heard << keyText(KeyCodeMap::macFromX(s.code + kXKeycodeOffset), s.value != 0 ? 1 : 0);
    QCOMPARE(recorder.beforeSentinel(), heard);
    QCOMPARE(sentText(handOn("USB Keyboard")), kSentinelSent);
    QCOMPARE(sentText(handOn("USB Mouse")), QString());
}

// Everything else the receiver sends goes on unchanged and in its order, through devices in its
// likeness: its keys (without the kernel's repeats, which the desktop makes itself), Control,
// Shift and Alt with a letter of no pen key, its buttons, motions and wheel.
void TestListenerEvdev::everythingElseGoesOnInOrder() {
    const EvdevTestbed::Device receiver = m_bed->plugReceiver(3, 20);
    std::mutex lock;
    QStringList order;
    m_bed->setUInputSink([&](std::size_t device, const input_event& e) {
        std::lock_guard<std::mutex> l(lock);
        if (e.type == EV_KEY && e.value == 1)
            order << QStringLiteral("%1:%2").arg(device).arg(e.code);
    });
    auto handler = start("rest", true);
    Recorder recorder(*handler);
    QVERIFY(grabbed(receiver));
    const Strokes strokes = {
        {0, EV_KEY, KEY_PAGEDOWN, 1},
        {0, EV_KEY, KEY_PAGEDOWN, 2},
        {0, EV_KEY, KEY_PAGEDOWN, 0},
        {0, EV_KEY, KEY_LEFTCTRL, 1},
        {0, EV_KEY, KEY_LEFTSHIFT, 1},
        {0, EV_KEY, KEY_LEFTALT, 1},
        {0, EV_KEY, KEY_B, 1},
        {0, EV_KEY, KEY_B, 0},
        {0, EV_KEY, KEY_LEFTALT, 0},
        {0, EV_KEY, KEY_LEFTSHIFT, 0},
        {0, EV_KEY, KEY_LEFTCTRL, 0},
        // Control held on the keyboard with a click of the mouse: Control first.
        {0, EV_KEY, KEY_LEFTCTRL, 1},
        {1, EV_KEY, BTN_LEFT, 1},
        {1, EV_KEY, BTN_LEFT, 0},
        {0, EV_KEY, KEY_LEFTCTRL, 0},
        {1, EV_REL, REL_X, 5},
        {1, EV_REL, REL_Y, -3},
        {1, EV_SYN, SYN_REPORT, 0},
        {1, EV_REL, REL_WHEEL, -1},
        {1, EV_SYN, SYN_REPORT, 0},
    };
    send(receiver, strokes);
    QVERIFY(settle(recorder, receiver.keys()));
    QTRY_VERIFY(sentText(handOn("USB Mouse")).endsWith("r8:-1 |"));
    QCOMPARE(
        sentText(handOn("USB Keyboard")),
        QStringLiteral("s k109:1 | s k109:0 | s k29:1 | s k42:1 | s k56:1 | s k48:1 | s k48:0 | "
                       "s k56:0 | s k42:0 | s k29:0 | s k29:1 | s k29:0 | ") +
            kSentinelSent);
    QCOMPARE(sentText(handOn("USB Mouse")),
             QStringLiteral("s k272:1 | s k272:0 | r0:5 r1:-3 | r8:-1 |"));
    {
        std::lock_guard<std::mutex> l(lock);
        const int control = int(order.lastIndexOf(QStringLiteral("0:%1").arg(KEY_LEFTCTRL)));
        const int click = int(order.indexOf(QStringLiteral("1:%1").arg(BTN_LEFT)));
        QVERIFY2(control >= 0 && control < click, qPrintable(order.join(' ')));
    }
    // The keys are heard as ever; the buttons are no key.
    QCOMPARE(recorder.beforeSentinel().size(), 13);

    // In the receiver's likeness: its ids and what each node offers, but the kernel's key
    // repeat, and a name that tells it apart.
    const VirtualDevice keys = handOn("USB Keyboard");
    QVERIFY(keys.made);
    QCOMPARE(keys.id.bustype, __u16(BUS_USB));
    QCOMPARE(keys.id.vendor, __u16(USBWatcher::kReceiverVendorId));
    QCOMPARE(keys.id.product, __u16(USBWatcher::kReceiverProductId));
    QCOMPARE(keys.types, (std::set<int>{EV_SYN, EV_KEY, EV_MSC, EV_LED}));
    QCOMPARE(int(keys.codes.at(EV_KEY).size()), KEY_MICMUTE - KEY_ESC + 1);
    QCOMPARE(keys.codes.at(EV_MSC), std::set<int>{MSC_SCAN});
    const VirtualDevice mouse = handOn("USB Mouse");
    QCOMPARE(mouse.types, (std::set<int>{EV_SYN, EV_KEY, EV_REL, EV_MSC}));
    QCOMPARE(mouse.codes.at(EV_REL), (std::set<int>{REL_X, REL_Y, REL_WHEEL, REL_HWHEEL}));
    QCOMPARE(mouse.codes.at(EV_KEY),
             (std::set<int>{BTN_LEFT, BTN_RIGHT, BTN_MIDDLE, BTN_SIDE, BTN_EXTRA}));
    m_bed->setUInputSink({});
}

// Started while the receiver holds half a chord, the listener leaves the node to the desktop
// until it is let go, so that the desktop sees the end of what it saw begin.
void TestListenerEvdev::grabWaitsForAQuietReceiver() {
    const EvdevTestbed::Device receiver = m_bed->plugReceiver(3, 20, {KEY_LEFTCTRL, KEY_LEFTSHIFT});
    auto handler = start("quiet", true);
    Recorder recorder(*handler);
    QVERIFY(grabbed(EvdevTestbed::Device{{}, {receiver.nodes[1]}}));
    QTest::qWait(2 * int(CEvdevNode::kHandOnSettle.count()));
    QVERIFY(!m_bed->grabbed(receiver.keys()));
    m_bed->key(receiver.keys(), KEY_LEFTSHIFT, 0);
    QTest::qWait(2 * int(CEvdevNode::kHandOnSettle.count()));
    QVERIFY(!m_bed->grabbed(receiver.keys()));
    m_bed->setHeld(receiver.keys(), {});
    m_bed->key(receiver.keys(), KEY_LEFTCTRL, 0);
    QVERIFY(grabbed(receiver));
    QVERIFY(settle(recorder, receiver.keys()));
    QCOMPARE(recorder.beforeSentinel(),
             QStringList({keyText(59, 1), keyText(56, 1), keyText(56, 0), keyText(59, 0)}));
    // The releases were the desktop's: nothing of them went on a second time.
    QCOMPARE(sentText(handOn("USB Keyboard")), kSentinelSent);
}

// The setting changed while the program runs: the grab ends and the hand-on devices go, and
// both come back.
void TestListenerEvdev::keepingFollowsTheSetting() {
    const EvdevTestbed::Device receiver = m_bed->plugReceiver(3, 20);
    auto handler = start("setting", true);
    Recorder recorder(*handler);
    QVERIFY(grabbed(receiver));
    handler->setKeepChords(false);
    QVERIFY(grabbed(receiver, false));
    QTRY_COMPARE(handler->chords(), Chords::ListenOnly);
    const auto gone = [this] {
        const std::vector<VirtualDevice> devices = m_bed->virtualDevices();
        return devices.size() == 2 && std::none_of(devices.begin(), devices.end(),
                                                   [](const VirtualDevice& d) { return d.open; });
    };
    QTRY_VERIFY(gone());
    handler->setKeepChords(true);
    QVERIFY(grabbed(receiver));
    QTRY_COMPARE(handler->chords(), Chords::Kept);
    send(receiver, chord(PenChords::Key2Single));
    QVERIFY(settle(recorder, receiver.keys()));
    QCOMPARE(sentText(handOn("USB Keyboard")), kSentinelSent);
}

// The hand-on cannot be written any more: the grab ends at once, the receiver is listened to
// as without the rules (its chords heard, the desktop getting everything), and a notice says so.
void TestListenerEvdev::lostHandOnFallsBackToListening() {
    const EvdevTestbed::Device receiver = m_bed->plugReceiver(3, 20);
    auto handler = start("lost", true);
    Recorder recorder(*handler);
    const auto notice = CChordsNotice::follow(*handler);
    QVERIFY(grabbed(receiver));
    QVERIFY(!notice->isVisible());
    const WarningCounter lost("hand-on device could not be written");
    m_bed->failUInputWrites(true);
    m_bed->key(receiver.keys(), KEY_PAGEDOWN, 1);
    QVERIFY(grabbed(receiver, false));
    QTRY_COMPARE(handler->chords(), Chords::HandOnLost);
    QTRY_VERIFY(notice->isVisible());
    QCOMPARE(lost.count(), 1);
    m_bed->key(receiver.keys(), KEY_PAGEDOWN, 0);
    send(receiver, chord(PenChords::Key4Long));
    QVERIFY(settle(recorder, receiver.keys()));
    QStringList heard{keyText(121, 1), keyText(121, 0)};
    for (const Stroke& s : chord(PenChords::Key4Long))
        heard << keyText(KeyCodeMap::macFromX(s.code + kXKeycodeOffset), s.value);
    QCOMPARE(recorder.beforeSentinel(), heard);
    for (const VirtualDevice& device : m_bed->virtualDevices())
        QVERIFY(device.destroyed && !device.open);
    // A receiver plugged in now is listened to as well.
    const EvdevTestbed::Device second = m_bed->plugReceiver(5, 40);
    QVERIFY(opened(second.keys()));
    QVERIFY(settle(recorder, second.keys()));
    QVERIFY(!m_bed->grabbed(second.keys()));
    QCOMPARE(handler->chords(), Chords::HandOnLost);
}

void TestListenerEvdev::chordsCannotBeKept_data() {
    QTest::addColumn<QString>("lacking");
    QTest::addColumn<int>("chords");
    // The uinput rule missing, or the receiver's.
    QTest::newRow("/dev/uinput may not be opened") << "uinput" << int(Chords::Unavailable);
    QTest::newRow("the receiver may not be read") << "receiver" << int(Chords::Unavailable);
    QTest::newRow("another program reads the receiver exclusively") << "grab" << int(Chords::Taken);
}

// Where the chords cannot be kept, the listener says why and listens as before.
void TestListenerEvdev::chordsCannotBeKept() {
    QFETCH(QString, lacking);
    QFETCH(int, chords);
    const EvdevTestbed::Device receiver = m_bed->plugReceiver(3, 20);
    if (lacking == "uinput")
        m_bed->setOpenable("/dev/uinput", false);
    if (lacking == "receiver")
        m_bed->setReadable(receiver.keys(), false);
    int other = -1;
    if (lacking == "grab") {
        other = ::open(receiver.keys().devnode.constData(), O_RDONLY | O_NONBLOCK);
        QCOMPARE(::ioctl(other, EVIOCGRAB, 1), 0);
    }
    std::unique_ptr<CKeyboardHandler> handler;
    {
        WithoutAccessOverride asAUser;
        handler = start("cannot", true);
    }
    Recorder recorder(*handler);
    QTRY_COMPARE(int(handler->chords()), chords);
    QVERIFY(!QTest::qWaitFor([&] { return m_bed->grabbed(receiver.nodes[0]) && other < 0; },
                             2 * int(CEvdevNode::kHandOnSettle.count())));
    if (lacking == "uinput") {
        QVERIFY(m_bed->virtualDevices().empty());
        QVERIFY(settle(recorder, receiver.keys()));
        QCOMPARE(recorder.beforeSentinel(), QStringList());
    }
    if (other >= 0)
        ::close(other);
    m_bed->setOpenable("/dev/uinput", true);
}

void TestListenerEvdev::whetherChordsCanBeKept_data() {
    QTest::addColumn<QString>("receiver"); // "readable", "unreadable" or "none"
    QTest::addColumn<bool>("rule");        // our receiver rule in one of the rule folders
    QTest::addColumn<bool>("uinput");      // /dev/uinput may be opened
    QTest::addColumn<bool>("canKeep");
    QTest::newRow("the receiver readable") << "readable" << false << true << true;
    QTest::newRow("the receiver unreadable, the rule there")
        << "unreadable" << true << true << false;
    QTest::newRow("no receiver, the rule there") << "none" << true << true << true;
    // A receiver plugged in later might not be readable, which RECORD would have heard.
    QTest::newRow("no receiver, no rule") << "none" << false << true << false;
    QTest::newRow("/dev/uinput may not be opened") << "readable" << true << false << false;
}

// What an X11 session asks before it reads the receiver's nodes to keep the chords.
void TestListenerEvdev::whetherChordsCanBeKept() {
    QFETCH(QString, receiver);
    QFETCH(bool, rule);
    QFETCH(bool, uinput);
    QFETCH(bool, canKeep);
    QTemporaryDir folders;
    QVERIFY(QDir(folders.path()).mkpath("etc") && QDir(folders.path()).mkpath("lib"));
    if (rule) {
        QFile file(folders.filePath("lib/70-tavrio-receiver.rules"));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    if (receiver != "none") {
        const EvdevTestbed::Device plugged = m_bed->plugReceiver(3, 20);
        m_bed->setReadable(plugged.keys(), receiver == "readable");
    }
    m_bed->setOpenable("/dev/uinput", uinput);
    bool can = false;
    {
        WithoutAccessOverride asAUser;
        can = CKeyboardListenerEvdev::canKeepChords(
            {QFile::encodeName(folders.filePath("etc")).toStdString(),
             QFile::encodeName(folders.filePath("lib")).toStdString()});
    }
    m_bed->setOpenable("/dev/uinput", true);
    QCOMPARE(can, canKeep);
}

// Killed while Key 2 is held: the kernel ends the grab with the process, and the hand-on device,
// which never held a key of the chord, goes with it.
void TestListenerEvdev::killedWhileKeyTwoIsHeld() {
    const EvdevTestbed::Device receiver = m_bed->plugReceiver(3, 20);
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(kListenerChild), QString::fromLatin1(portName("killed"))});
    QVERIFY(child.waitForStarted());
    QVERIFY(grabbed(receiver));
    for (int code : kChordKeys)
        m_bed->key(receiver.keys(), code, 1);
    m_bed->key(receiver.keys(), KEY_G, 1);
    m_bed->key(receiver.keys(), KEY_G, 2);
    const QByteArray held = keyText(5, 1).toLatin1();
    QByteArray heard;
    QVERIFY(QTest::qWaitFor(
        [&] {
            heard += child.readAllStandardOutput();
            return heard.count(held) == 2;
        },
        kTimeoutMs));
    child.kill();
    QVERIFY(child.waitForFinished(kTimeoutMs));
    QVERIFY(grabbed(receiver, false));
    const std::vector<VirtualDevice> devices = m_bed->virtualDevices();
    QCOMPARE(int(devices.size()), 2);
    for (const VirtualDevice& device : devices) {
        QVERIFY(!device.open);
        QCOMPARE(device.held(), std::set<int>());
    }
    // The receiver is the desktop's again: another reader gets what it sends.
    m_bed->setHeld(receiver.keys(), {});
    const int reader = ::open(receiver.keys().devnode.constData(), O_RDONLY | O_NONBLOCK);
    QVERIFY(reader >= 0);
    QCOMPARE(::ioctl(reader, EVIOCGRAB, 1), 0);
    ::close(reader);
}

namespace {

int runKeepingListener(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    registerKeyboardMessageTypes();
    CKeyboardHandler handler(QByteArray(argv[2]), CKeyboardHandler::Listener::Evdev, true);
    QObject::connect(&handler, &CKeyboardHandler::MysignalKeyboardMessage, [](int c, int s) {
        std::printf("%s\n", qPrintable(keyText(c, s)));
        std::fflush(stdout);
    });
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::strcmp(argv[1], kListenerChild) == 0)
        return runKeepingListener(argc, argv);
    QApplication app(argc, argv);
    TestListenerEvdev test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_listener_evdev.moc"

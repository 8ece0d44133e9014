// GLib first: Qt's "signals" keyword would break its headers.
#include <umockdev.h>

#include <cstring>
#include <functional>
#include <mutex>

#include <QtTest>

#include <linux/uinput.h>

#include "platform/evdev/cuinputinjector.h"

namespace {

// macOS virtual key codes of the keys the rows use.
constexpr int kMacShift = 0x38, kMacControl = 0x3B, kMacF5 = 0x60, kMacEscape = 0x35,
              kMacPageDown = 0x79, kMacA = 0x00;

// What reached the device node: ioctls by name, each input event as "CODE:VALUE" or "syn",
// "|" at the end of every write.
class UInputRecorder {
public:
    std::mutex lock;
    QStringList records;
    unsigned long failRequest = 0; // an ioctl to refuse with EPERM

    void add(const QString& s) {
        std::lock_guard<std::mutex> l(lock);
        records << s;
    }
    QStringList take() {
        std::lock_guard<std::mutex> l(lock);
        return std::exchange(records, {});
    }
};

QString ioctlName(unsigned long request) {
    switch (request) {
    case UI_SET_EVBIT:
        return QStringLiteral("evbit");
    case UI_SET_KEYBIT:
        return QStringLiteral("keybit");
    case UI_SET_RELBIT:
        return QStringLiteral("relbit");
    case UI_DEV_SETUP:
        return QStringLiteral("setup");
    case UI_DEV_CREATE:
        return QStringLiteral("create");
    case UI_DEV_DESTROY:
        return QStringLiteral("destroy");
    default:
        return QStringLiteral("ioctl %1").arg(request, 0, 16);
    }
}

gboolean onIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer data) {
    auto* recorder = static_cast<UInputRecorder*>(data);
    const gulong request = umockdev_ioctl_client_get_request(client);
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    QString line = ioctlName(request);
    if (request == UI_SET_EVBIT || request == UI_SET_KEYBIT || request == UI_SET_RELBIT) {
        long value = 0;
        std::memcpy(&value, arg->data, std::min(sizeof value, size_t(arg->data_len)));
        line += QStringLiteral(" %1").arg(value);
    } else if (request == UI_DEV_SETUP) {
        GError* error = nullptr;
        UMockdevIoctlData* setup =
            umockdev_ioctl_data_resolve(arg, 0, sizeof(uinput_setup), &error);
        uinput_setup s{};
        if (setup)
            std::memcpy(&s, setup->data, sizeof s);
        g_clear_error(&error);
        line += QStringLiteral(" \"%1\" bus %2").arg(QString::fromLatin1(s.name)).arg(s.id.bustype);
    }
    recorder->add(line);
    if (request == recorder->failRequest)
        umockdev_ioctl_client_complete(client, -1, EPERM);
    else
        umockdev_ioctl_client_complete(client, 0, 0);
    return TRUE;
}

gboolean onWrite(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer data) {
    auto* recorder = static_cast<UInputRecorder*>(data);
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    const int whole = int(arg->data_len) / int(sizeof(input_event)) * int(sizeof(input_event));
    for (int offset = 0; offset < whole; offset += int(sizeof(input_event))) {
        input_event event{};
        std::memcpy(&event, arg->data + offset, sizeof event);
        if (event.type == EV_SYN && event.code == SYN_REPORT)
            recorder->add(QStringLiteral("syn"));
        else if (event.type == EV_KEY)
            recorder->add(QStringLiteral("%1:%2").arg(event.code).arg(event.value));
        else if (event.type == EV_REL)
            recorder->add(QStringLiteral("rel%1:%2").arg(event.code).arg(event.value));
        else
            recorder->add(QStringLiteral("type%1").arg(event.type));
    }
    recorder->add(QStringLiteral("|"));
    umockdev_ioctl_client_complete(client, whole, 0);
    return TRUE;
}

using Act = std::function<void(CUInputInjector&)>;

} // namespace

Q_DECLARE_METATYPE(Act)

// The uinput injector against umockdev standing in for /dev/uinput: what the kernel would be
// told, event by event. Runs under umockdev-wrapper.
class TestUInputInjector : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void deviceOffersTheKeysButtonsAndAxes();
    void actions_data();
    void actions();
    void heldKeysAreReleasedBeforeTheDeviceGoes();
    void noDeviceWhenTheNodeRefuses_data();
    void noDeviceWhenTheNodeRefuses();

private:
    UMockdevTestbed* m_bed = nullptr;
    UMockdevIoctlBase* m_handler = nullptr;
    UInputRecorder m_recorder;
};

void TestUInputInjector::init() {
    QVERIFY2(qgetenv("LD_PRELOAD").contains("umockdev"), "run under umockdev-wrapper");
    m_bed = umockdev_testbed_new();
    GError* error = nullptr;
    QVERIFY(umockdev_testbed_add_from_string(
        m_bed, "P: /devices/virtual/misc/uinput\nN: uinput\nE: SUBSYSTEM=misc\n", &error));
    m_handler = umockdev_ioctl_base_new();
    g_signal_connect(m_handler, "handle-ioctl", G_CALLBACK(onIoctl), &m_recorder);
    g_signal_connect(m_handler, "handle-write", G_CALLBACK(onWrite), &m_recorder);
    QVERIFY(umockdev_testbed_attach_ioctl(m_bed, "/dev/uinput", m_handler, &error));
    m_recorder.failRequest = 0;
    m_recorder.take();
}

void TestUInputInjector::cleanup() {
    if (m_bed)
        umockdev_testbed_detach_ioctl(m_bed, "/dev/uinput", nullptr);
    g_clear_object(&m_handler);
    g_clear_object(&m_bed);
}

void TestUInputInjector::deviceOffersTheKeysButtonsAndAxes() {
    auto injector = CUInputInjector::create();
    QVERIFY(injector);
    const QStringList setUp = m_recorder.take();
    // The key table's keys, among them the presentation keys and the modifiers.
    for (int code : {KEY_A, KEY_ESC, KEY_F5, KEY_PAGEUP, KEY_PAGEDOWN, KEY_LEFTSHIFT, KEY_RIGHTCTRL,
                     KEY_LEFTMETA, KEY_ENTER, KEY_F11})
        QVERIFY2(setUp.contains(QStringLiteral("keybit %1").arg(code)),
                 qPrintable(QString::number(code)));
    for (const QString& wanted :
         {QStringLiteral("evbit %1").arg(EV_KEY), QStringLiteral("evbit %1").arg(EV_REL),
          QStringLiteral("keybit %1").arg(BTN_LEFT), QStringLiteral("keybit %1").arg(BTN_RIGHT),
          QStringLiteral("keybit %1").arg(BTN_MIDDLE), QStringLiteral("relbit %1").arg(REL_X),
          QStringLiteral("relbit %1").arg(REL_Y)})
        QVERIFY2(setUp.contains(wanted), qPrintable(wanted));
    // Set up completely before it exists.
    QCOMPARE(setUp.at(setUp.size() - 2),
             QStringLiteral("setup \"Tavrio virtual input\" bus %1").arg(BUS_VIRTUAL));
    QCOMPARE(setUp.last(), QStringLiteral("create"));
}

void TestUInputInjector::actions_data() {
    QTest::addColumn<Act>("act");
    QTest::addColumn<QString>("written");
    QTest::newRow("tap Page Down")
        << Act([](CUInputInjector& i) { i.tap(kMacPageDown); }) << "109:1 syn 109:0 syn |";
    QTest::newRow("slide show start: Shift+F5")
        << Act([](CUInputInjector& i) { i.tapWithExactly({kMacShift}, kMacF5); })
        << "42:1 syn 63:1 syn 63:0 syn 42:0 syn |";
    QTest::newRow("slide show toggled twice") << Act([](CUInputInjector& i) {
        i.tapWithExactly({kMacShift}, kMacF5);
        i.tap(kMacEscape);
    }) << "42:1 syn 63:1 syn 63:0 syn 42:0 syn | 1:1 syn 1:0 syn |";
    QTest::newRow("other modifier of ours lifted and put back") << Act([](CUInputInjector& i) {
        i.key(kMacControl, true);
        i.tapWithExactly({kMacShift}, kMacF5);
    }) << "29:1 syn | 29:0 syn 42:1 syn 63:1 syn 63:0 syn 42:0 syn 29:1 syn |";
    QTest::newRow("the wanted modifier already held stays held") << Act([](CUInputInjector& i) {
        i.key(kMacShift, true);
        i.tapWithExactly({kMacShift}, kMacF5);
    }) << "42:1 syn | 63:1 syn 63:0 syn |";
    QTest::newRow("left click") << Act([](CUInputInjector& i) { i.leftClick(); })
                                << "272:1 syn 272:0 syn |";
    QTest::newRow("double click") << Act([](CUInputInjector& i) {
        i.leftClick();
        i.leftClick();
    }) << "272:1 syn 272:0 syn | 272:1 syn 272:0 syn |";
    QTest::newRow("click while the button is held: released first") << Act([](CUInputInjector& i) {
        i.leftButton(true);
        i.leftClick();
    }) << "272:1 syn | 272:0 syn 272:1 syn 272:0 syn |";
    QTest::newRow("tap of a held key: released first") << Act([](CUInputInjector& i) {
        i.key(kMacA, true);
        i.tap(kMacA);
    }) << "30:1 syn | 30:0 syn 30:1 syn 30:0 syn |";
    QTest::newRow("release of a key not held sends nothing") << Act([](CUInputInjector& i) {
        i.key(kMacA, false);
        i.leftButton(false);
    }) << "";
    QTest::newRow("key without a Linux counterpart sends nothing") << Act([](CUInputInjector& i) {
        i.tap(0x6C);
        i.tap(0x1234);
        i.tapWithExactly({kMacShift}, 0x6C);
    }) << "";
    QTest::newRow("relative motion")
        << Act([](CUInputInjector& i) { i.moveBy(5, -3); }) << "rel0:5 rel1:-3 syn |";
}

void TestUInputInjector::actions() {
    QFETCH(Act, act);
    QFETCH(QString, written);
    auto injector = CUInputInjector::create();
    QVERIFY(injector);
    m_recorder.take();
    act(*injector);
    // Writes are answered before write() returns, so the record is complete here.
    QCOMPARE(m_recorder.take().join(' '), written);
}

void TestUInputInjector::heldKeysAreReleasedBeforeTheDeviceGoes() {
    auto injector = CUInputInjector::create();
    QVERIFY(injector);
    injector->key(kMacShift, true);
    injector->leftButton(true);
    m_recorder.take();
    injector.reset();
    QStringList last = m_recorder.take();
    QCOMPARE(last.last(), QStringLiteral("destroy"));
    last.removeLast();
    // The order of the two releases is free; both come before the device goes.
    QCOMPARE(last.size(), 5);
    QVERIFY(last.contains("42:0"));
    QVERIFY(last.contains("272:0"));
    QCOMPARE(last.count("syn"), 2);
    QCOMPARE(last.last(), QStringLiteral("|"));
}

void TestUInputInjector::noDeviceWhenTheNodeRefuses_data() {
    QTest::addColumn<QByteArray>("node");
    QTest::addColumn<unsigned long>("refused");
    QTest::newRow("no such node") << QByteArray("/dev/no-uinput-here") << 0ul;
    QTest::newRow("device not made")
        << QByteArray("/dev/uinput") << static_cast<unsigned long>(UI_DEV_CREATE);
    QTest::newRow("set-up refused")
        << QByteArray("/dev/uinput") << static_cast<unsigned long>(UI_DEV_SETUP);
    QTest::newRow("keys refused") << QByteArray("/dev/uinput")
                                  << static_cast<unsigned long>(UI_SET_KEYBIT);
}

void TestUInputInjector::noDeviceWhenTheNodeRefuses() {
    QFETCH(QByteArray, node);
    QFETCH(unsigned long, refused);
    m_recorder.failRequest = refused;
    QVERIFY(!CUInputInjector::create(node.constData()));
    // Nothing was made, so there is nothing to destroy and nothing is written.
    const QStringList seen = m_recorder.take();
    QVERIFY(!seen.contains("destroy"));
    QVERIFY(!seen.contains("|"));
}

QTEST_GUILESS_MAIN(TestUInputInjector)
#include "tst_uinput_umockdev.moc"

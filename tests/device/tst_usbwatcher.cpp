// GLib first: Qt's "signals" keyword would break its headers.
#include <umockdev.h>

#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

#include "control/mainwindow.h"
#include "device/usbwatcher.h"
#include "platform/evdev/cudevusbdevices.h"
#include "settings/orvotoolxmlclass.h"

namespace {

QByteArray hex4(quint16 id) {
    return QByteArray::number(id, 16).rightJustified(4, '0');
}

} // namespace

// The watcher against simulated USB devices: the real libudev code runs, umockdev stands in for
// sysfs and the uevent socket. Runs under umockdev-wrapper.
class TestUsbWatcher : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void ids_data();
    void ids();
    void presentAtStartIsReportedLater();
    void absentAtStartStaysQuiet();
    void plugUnplugPlug();
    void otherDevicesChangeNothing_data();
    void otherDevicesChangeNothing();
    void oneOfTwoPulledIsNotConnected();
    void windowLabelFollowsTheReceiver();

private:
    // A USB device with these ids; its "add" goes out as a real kernel's would.
    QByteArray plug(const char* name, quint16 vendor, quint16 product);
    void unplug(const QByteArray& syspath);
    void settle();

    UMockdevTestbed* m_bed = nullptr;
    const quint16 m_vendor = TAVRIO_RECEIVER_VENDOR_ID;
};

void TestUsbWatcher::init() {
    m_bed = umockdev_testbed_new();
    // Without the wrapper libudev would see the real machine.
    QVERIFY2(qgetenv("LD_PRELOAD").contains("umockdev"), "run under umockdev-wrapper");
    QVERIFY(umockdev_in_mock_environment());
}

void TestUsbWatcher::cleanup() {
    g_clear_object(&m_bed);
}

QByteArray TestUsbWatcher::plug(const char* name, quint16 vendor, quint16 product) {
    const QByteArray v = hex4(vendor), p = hex4(product);
    const QByteArray productProperty =
        QByteArray::number(vendor, 16) + '/' + QByteArray::number(product, 16) + "/100";
    gchar* path = umockdev_testbed_add_device(
        m_bed, "usb", name, nullptr, "idVendor", v.constData(), "idProduct", p.constData(), nullptr,
        "DEVTYPE", "usb_device", "PRODUCT", productProperty.constData(), nullptr);
    const QByteArray syspath(path);
    g_free(path);
    return syspath;
}

void TestUsbWatcher::unplug(const QByteArray& syspath) {
    umockdev_testbed_uevent(m_bed, syspath.constData(), "remove");
    umockdev_testbed_remove_device(m_bed, syspath.constData());
}

void TestUsbWatcher::ids_data() {
    QTest::addColumn<QByteArray>("product");
    QTest::addColumn<int>("vendor"); // -1: not understood
    QTest::addColumn<int>("model");
    QTest::newRow("short hex") << QByteArray("46d/c52b/1211") << 0x46d << 0xc52b;
    QTest::newRow("product one") << QByteArray("ffff/1/100") << 0xffff << 1;
    QTest::newRow("upper case") << QByteArray("ABCD/EF01/0") << 0xabcd << 0xef01;
    QTest::newRow("no revision") << QByteArray("46d/c52b") << -1 << -1;
    QTest::newRow("too long") << QByteArray("12345/1/0") << -1 << -1;
    QTest::newRow("not hex") << QByteArray("xyz/1/0") << -1 << -1;
    QTest::newRow("signed") << QByteArray("-1/1/0") << -1 << -1;
    QTest::newRow("empty part") << QByteArray("/1/0") << -1 << -1;
}

void TestUsbWatcher::ids() {
    QFETCH(QByteArray, product);
    QFETCH(int, vendor);
    QFETCH(int, model);
    const auto ids = CUdevUsbDevices::idsFromProduct(product.constData());
    QCOMPARE(ids.has_value(), vendor >= 0);
    if (ids) {
        QCOMPARE(int(ids->vendor), vendor);
        QCOMPARE(int(ids->product), model);
    }
}

// Gives a stray or doubled signal the time to show in the counts.
void TestUsbWatcher::settle() {
    QTest::qWait(200);
}

void TestUsbWatcher::presentAtStartIsReportedLater() {
    plug("1-1", m_vendor, 0x0001);
    USBWatcher watcher;
    QVERIFY(watcher.isWatching());
    QSignalSpy connected(&watcher, &USBWatcher::deviceConnected);
    QSignalSpy disconnected(&watcher, &USBWatcher::deviceDisconnected);
    // Queued: a window connecting after construction still hears of it.
    QCOMPARE(connected.count(), 0);
    QTRY_COMPARE(connected.count(), 1);
    settle();
    QCOMPARE(connected.count(), 1);
    QCOMPARE(disconnected.count(), 0);
}

void TestUsbWatcher::absentAtStartStaysQuiet() {
    plug("1-1", 0x1234, 0x0001);
    USBWatcher watcher;
    QSignalSpy connected(&watcher, &USBWatcher::deviceConnected);
    QSignalSpy disconnected(&watcher, &USBWatcher::deviceDisconnected);
    settle();
    QCOMPARE(connected.count() + disconnected.count(), 0);
}

void TestUsbWatcher::plugUnplugPlug() {
    USBWatcher watcher;
    QStringList seen;
    connect(&watcher, &USBWatcher::deviceConnected, this, [&] { seen << "connected"; });
    connect(&watcher, &USBWatcher::deviceDisconnected, this, [&] { seen << "disconnected"; });

    const QByteArray first = plug("1-2", m_vendor, 0x0001);
    QTRY_COMPARE(seen, QStringList{"connected"});
    unplug(first);
    QTRY_COMPARE(seen, QStringList({"connected", "disconnected"}));
    plug("1-2", m_vendor, 0x0001);
    QTRY_COMPARE(seen, QStringList({"connected", "disconnected", "connected"}));
    settle();
    QCOMPARE(seen, QStringList({"connected", "disconnected", "connected"}));
}

void TestUsbWatcher::otherDevicesChangeNothing_data() {
    QTest::addColumn<int>("vendor"); // 0: the receiver's
    QTest::addColumn<int>("product");
    QTest::newRow("another vendor, product 1") << 0x1234 << 0x0001;
    QTest::newRow("the receiver's vendor, another product") << 0 << 0x0002;
}

void TestUsbWatcher::otherDevicesChangeNothing() {
    QFETCH(int, vendor);
    QFETCH(int, product);
    const quint16 v = vendor ? quint16(vendor) : m_vendor;

    USBWatcher watcher;
    QStringList seen;
    connect(&watcher, &USBWatcher::deviceConnected, this, [&] { seen << "connected"; });
    connect(&watcher, &USBWatcher::deviceDisconnected, this, [&] { seen << "disconnected"; });
    const QByteArray other = plug("2-1", v, quint16(product));
    unplug(other);
    // The receiver's own arrival comes after both on the same socket: once it is seen, the
    // other device's events have been read.
    plug("2-2", m_vendor, 0x0001);
    QTRY_COMPARE(seen, QStringList{"connected"});
    settle();
    QCOMPARE(seen, QStringList{"connected"});
}

void TestUsbWatcher::oneOfTwoPulledIsNotConnected() {
    plug("3-1", m_vendor, 0x0001);
    USBWatcher watcher;
    QStringList seen;
    connect(&watcher, &USBWatcher::deviceConnected, this, [&] { seen << "connected"; });
    connect(&watcher, &USBWatcher::deviceDisconnected, this, [&] { seen << "disconnected"; });
    const QByteArray second = plug("3-2", m_vendor, 0x0001);
    QTRY_COMPARE(seen, QStringList({"connected", "connected"}));
    unplug(second);
    QTRY_COMPARE(seen, QStringList({"connected", "connected", "disconnected"}));
}

class LabelWindow : public MainWindow {
public:
    using MainWindow::changeLanguage;
    using MainWindow::usbWatcher;
    QString label() const {
        const auto* l = findChild<QLabel*>(QStringLiteral("label"));
        return l->text() + " " + l->styleSheet();
    }
};

void TestUsbWatcher::windowLabelFollowsTheReceiver() {
    OrvoToolXmlClass::resetToDefaults();
    const QByteArray receiver = plug("4-1", m_vendor, 0x0001);
    LabelWindow w;
    w.changeLanguage(0);
    QTRY_COMPARE(w.label(), QStringLiteral("(连接中) color: #00FF57"));
    w.changeLanguage(1);
    QCOMPARE(w.label(), QStringLiteral("(Connecting) color: #00FF57"));
    unplug(receiver);
    // A build with the placeholder id cannot tell a missing receiver from one it does not know.
    const bool known = w.usbWatcher->recognisesReceiver();
    QTRY_COMPARE(w.label(), known ? QStringLiteral("(Not connected) color: #FF7A7A")
                                  : QStringLiteral("(Receiver not recognised in this build) "
                                                   "color: #A6A6A6"));
    w.changeLanguage(0);
    QCOMPARE(w.label(), known ? QStringLiteral("(未连接) color: #FF7A7A")
                              : QStringLiteral("(此版本无法识别接收器) color: #A6A6A6"));
}

QTEST_MAIN(TestUsbWatcher)
#include "tst_usbwatcher.moc"

#pragma once

#include <optional>
#include <set>
#include <string>

#include <QObject>

class QSocketNotifier;
struct udev;
struct udev_device;
struct udev_monitor;

// Tells when the pen's USB receiver arrives or leaves, receivers already plugged in at start
// included. Devices come from udev: one enumeration at start and a monitor of USB devices read
// on the GUI thread. Every signal is queued, so it reaches connections made after construction.
// Nothing is counted: any removal of a receiver reports it gone.
class USBWatcher : public QObject {
    Q_OBJECT
public:
    explicit USBWatcher(QObject* parent = nullptr);
    ~USBWatcher() override;

    USBWatcher(const USBWatcher&) = delete;
    USBWatcher& operator=(const USBWatcher&) = delete;

    // The receiver's ids, build settings (TAVRIO_RECEIVER_VENDOR_ID is its maker's). The key
    // listener that reads the receiver's own input nodes knows it by the same ids.
    static constexpr quint16 kReceiverVendorId = TAVRIO_RECEIVER_VENDOR_ID;
    static constexpr quint16 kReceiverProductId = TAVRIO_RECEIVER_PRODUCT_ID;
    const quint16 vendorId = kReceiverVendorId;
    const quint16 productId = kReceiverProductId;
    // The default of the vendor id setting, which no maker holds: no device is ever taken for
    // the receiver, so its absence says nothing.
    static constexpr quint16 kPlaceholderVendorId = 0xFFFF;
    bool recognisesReceiver() const { return vendorId != kPlaceholderVendorId; }

    // Whether udev could be watched; without it nothing is ever reported.
    bool isWatching() const { return m_monitor != nullptr; }

    // Whether the device is the receiver: by the ids in sysfs while the device is there, by
    // the ids its event carries once it is gone.
    bool checkDevice(udev_device* device) const;

    struct Ids {
        quint16 vendor = 0;
        quint16 product = 0;
    };
    // The ids of a "PRODUCT" property ("vid/pid/rev", hex without leading zeros).
    static std::optional<Ids> idsFromProduct(const char* product);
    // One id written as hex text ("046d"); nothing for anything else.
    static std::optional<quint16> hexId(const char* text);

signals:
    void deviceConnected();
    void deviceDisconnected();

private:
    // An arrival, or a device present at start.
    void deviceConnectedCallback(udev_device* device);
    void deviceDisconnectedCallback(udev_device* device);
    void readMonitor();

    udev* m_udev = nullptr;
    udev_monitor* m_monitor = nullptr;
    QSocketNotifier* m_notifier = nullptr;
    // Receivers reported present, by syspath: a device seen by both the enumeration and the
    // monitor is reported once, and a removal whose event lacks the ids is still known.
    std::set<std::string> m_present;
};

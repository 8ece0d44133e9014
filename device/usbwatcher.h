#pragma once

#include <memory>
#include <set>
#include <string>

#include <QObject>

#include "platform/iusbdevices.h"

// Tells when the pen's USB receiver arrives or leaves, receivers already plugged in at start
// included, from the machine's USB devices as the platform reports them (udev by default).
// Every signal is queued, so it reaches connections made after construction. Nothing is counted:
// any removal of a receiver reports it gone.
class USBWatcher : public QObject {
    Q_OBJECT
public:
    explicit USBWatcher(QObject* parent = nullptr);
    USBWatcher(std::unique_ptr<IUsbDevices> devices, QObject* parent);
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

    // Whether devices could be watched; without it nothing is ever reported.
    bool isWatching() const { return m_watching; }

    // Whether the device is the receiver, by its ids.
    bool checkDevice(const IUsbDevices::Device& device) const;

signals:
    void deviceConnected();
    void deviceDisconnected();

private:
    // An arrival, or a device present at start.
    void deviceConnectedCallback(const IUsbDevices::Device& device);
    void deviceDisconnectedCallback(const IUsbDevices::Device& device);

    std::unique_ptr<IUsbDevices> m_devices;
    bool m_watching = false;
    // Receivers reported present, by device: a device seen by both the enumeration and the
    // monitor is reported once, and a removal whose event lacks the ids is still known.
    std::set<std::string> m_present;
};

#pragma once

#include <optional>

#include <QObject>

#include "platform/iusbdevices.h"

class QSocketNotifier;
struct udev;
struct udev_device;
struct udev_monitor;

// The USB devices as udev announces them: one enumeration and a monitor read on the GUI thread.
// Receiving starts before the enumeration, so that a device plugged in between is not missed;
// one seen by both is reported twice.
class CUdevUsbDevices : public QObject, public IUsbDevices {
    Q_OBJECT
public:
    explicit CUdevUsbDevices(QObject* parent = nullptr);
    ~CUdevUsbDevices() override;
    CUdevUsbDevices(const CUdevUsbDevices&) = delete;
    CUdevUsbDevices& operator=(const CUdevUsbDevices&) = delete;

    bool watch(Seen arrived, Seen removed) override;

    // The ids of a "PRODUCT" property ("vid/pid/rev", hex without leading zeros).
    struct Ids {
        quint16 vendor = 0;
        quint16 product = 0;
    };
    static std::optional<Ids> idsFromProduct(const char* product);
    // One id written as hex text ("046d"); nothing for anything else.
    static std::optional<quint16> hexId(const char* text);
    // A device's ids: from sysfs while it is there, from its event's own properties once it is
    // gone.
    static Device deviceOf(udev_device* device);

private:
    void readMonitor();

    udev* m_udev = nullptr;
    udev_monitor* m_monitor = nullptr;
    QSocketNotifier* m_notifier = nullptr;
    Seen m_arrived;
    Seen m_removed;
};

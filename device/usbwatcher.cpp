#include "device/usbwatcher.h"

#include <QMetaObject>

#include "app/ccommandline.h"
#include "platform/evdev/cudevusbdevices.h"

USBWatcher::USBWatcher(QObject* parent)
    : USBWatcher(std::make_unique<CUdevUsbDevices>(), parent) {}

USBWatcher::USBWatcher(std::unique_ptr<IUsbDevices> devices, QObject* parent)
    : QObject(parent)
    , m_devices(std::move(devices)) {
    m_watching = m_devices->watch(
        [this](const IUsbDevices::Device& device) { deviceConnectedCallback(device); },
        [this](const IUsbDevices::Device& device) { deviceDisconnectedCallback(device); });
    if (!m_watching)
        qWarning("%s", qPrintable(CCommandLine::terminalText(QT_TRANSLATE_NOOP(
                           "CCommandLine", "不监视 USB 接收器是否插入：udev 不可用"))));
}

USBWatcher::~USBWatcher() = default;

bool USBWatcher::checkDevice(const IUsbDevices::Device& device) const {
    return device.vendor && device.product && *device.vendor == vendorId &&
           *device.product == productId;
}

void USBWatcher::deviceConnectedCallback(const IUsbDevices::Device& device) {
    if (!checkDevice(device))
        return;
    if (!m_present.insert(device.id).second)
        return;
    QMetaObject::invokeMethod(
        this, [this] { emit deviceConnected(); }, Qt::QueuedConnection);
}

void USBWatcher::deviceDisconnectedCallback(const IUsbDevices::Device& device) {
    const bool known = m_present.erase(device.id) > 0;
    if (known || checkDevice(device))
        QMetaObject::invokeMethod(
            this, [this] { emit deviceDisconnected(); }, Qt::QueuedConnection);
}

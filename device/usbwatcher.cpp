#include "device/usbwatcher.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include <QMetaObject>
#include <QSocketNotifier>
#include <QtGlobal>

#include <libudev.h>

#include "app/ccommandline.h"

namespace {

constexpr const char* kSubsystem = "usb";
constexpr const char* kDeviceType = "usb_device";

} // namespace

USBWatcher::USBWatcher(QObject* parent)
    : QObject(parent) {
    m_udev = udev_new();
    if (m_udev) {
        m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
    }
    // Receiving starts before the enumeration, so that a device plugged in between is not
    // missed; one seen by both is reported once.
    if (!m_monitor ||
        udev_monitor_filter_add_match_subsystem_devtype(m_monitor, kSubsystem, kDeviceType) < 0 ||
        udev_monitor_enable_receiving(m_monitor) < 0) {
        qWarning("%s", qPrintable(CCommandLine::terminalText(QT_TRANSLATE_NOOP(
                           "CCommandLine", "不监视 USB 接收器是否插入：udev 不可用"))));
        if (m_monitor)
            udev_monitor_unref(m_monitor);
        m_monitor = nullptr;
        return;
    }
    m_notifier = new QSocketNotifier(udev_monitor_get_fd(m_monitor), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &USBWatcher::readMonitor);

    if (udev_enumerate* enumerate = udev_enumerate_new(m_udev)) {
        udev_enumerate_add_match_subsystem(enumerate, kSubsystem);
        udev_enumerate_scan_devices(enumerate);
        udev_list_entry* entry = nullptr;
        udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate)) {
            udev_device* device =
                udev_device_new_from_syspath(m_udev, udev_list_entry_get_name(entry));
            if (!device)
                continue;
            const char* type = udev_device_get_devtype(device);
            if (type && std::strcmp(type, kDeviceType) == 0)
                deviceConnectedCallback(device);
            udev_device_unref(device);
        }
        udev_enumerate_unref(enumerate);
    }
}

USBWatcher::~USBWatcher() {
    delete m_notifier;
    if (m_monitor)
        udev_monitor_unref(m_monitor);
    if (m_udev)
        udev_unref(m_udev);
}

std::optional<quint16> USBWatcher::hexId(const char* text) {
    if (!text || !*text || std::strlen(text) > 4)
        return std::nullopt;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 16);
    if (*end != '\0' || !std::isxdigit(static_cast<unsigned char>(text[0])))
        return std::nullopt;
    return static_cast<quint16>(value);
}

std::optional<USBWatcher::Ids> USBWatcher::idsFromProduct(const char* product) {
    if (!product)
        return std::nullopt;
    const char* slash = std::strchr(product, '/');
    const char* second = slash ? std::strchr(slash + 1, '/') : nullptr;
    if (!second)
        return std::nullopt;
    const std::string vendor(product, slash);
    const std::string model(slash + 1, second);
    const auto v = hexId(vendor.c_str());
    const auto p = hexId(model.c_str());
    if (!v || !p)
        return std::nullopt;
    return Ids{*v, *p};
}

bool USBWatcher::checkDevice(udev_device* device) const {
    std::optional<quint16> vendor = hexId(udev_device_get_sysattr_value(device, "idVendor"));
    std::optional<quint16> product = hexId(udev_device_get_sysattr_value(device, "idProduct"));
    if (!vendor || !product) {
        // Gone from sysfs: the event's own properties still name it.
        vendor = hexId(udev_device_get_property_value(device, "ID_VENDOR_ID"));
        product = hexId(udev_device_get_property_value(device, "ID_MODEL_ID"));
    }
    if (!vendor || !product) {
        if (const auto ids = idsFromProduct(udev_device_get_property_value(device, "PRODUCT"))) {
            vendor = ids->vendor;
            product = ids->product;
        }
    }
    return vendor && product && *vendor == vendorId && *product == productId;
}

void USBWatcher::deviceConnectedCallback(udev_device* device) {
    if (!checkDevice(device))
        return;
    if (!m_present.insert(udev_device_get_syspath(device)).second)
        return;
    QMetaObject::invokeMethod(
        this, [this] { emit deviceConnected(); }, Qt::QueuedConnection);
}

void USBWatcher::deviceDisconnectedCallback(udev_device* device) {
    const bool known = m_present.erase(udev_device_get_syspath(device)) > 0;
    if (known || checkDevice(device))
        QMetaObject::invokeMethod(
            this, [this] { emit deviceDisconnected(); }, Qt::QueuedConnection);
}

void USBWatcher::readMonitor() {
    while (udev_device* device = udev_monitor_receive_device(m_monitor)) {
        const char* action = udev_device_get_action(device);
        const char* type = udev_device_get_devtype(device);
        if (action && type && std::strcmp(type, kDeviceType) == 0) {
            if (std::strcmp(action, "add") == 0)
                deviceConnectedCallback(device);
            else if (std::strcmp(action, "remove") == 0)
                deviceDisconnectedCallback(device);
        }
        udev_device_unref(device);
    }
}

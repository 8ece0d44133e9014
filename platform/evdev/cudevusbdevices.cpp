#include "platform/evdev/cudevusbdevices.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include <QSocketNotifier>

#include <libudev.h>

namespace {

constexpr const char* kSubsystem = "usb";
constexpr const char* kDeviceType = "usb_device";

} // namespace

CUdevUsbDevices::CUdevUsbDevices(QObject* parent)
    : QObject(parent) {}

CUdevUsbDevices::~CUdevUsbDevices() {
    delete m_notifier;
    if (m_monitor)
        udev_monitor_unref(m_monitor);
    if (m_udev)
        udev_unref(m_udev);
}

bool CUdevUsbDevices::watch(Seen arrived, Seen removed) {
    m_arrived = std::move(arrived);
    m_removed = std::move(removed);
    m_udev = udev_new();
    if (m_udev)
        m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
    if (!m_monitor ||
        udev_monitor_filter_add_match_subsystem_devtype(m_monitor, kSubsystem, kDeviceType) < 0 ||
        udev_monitor_enable_receiving(m_monitor) < 0) {
        if (m_monitor)
            udev_monitor_unref(m_monitor);
        m_monitor = nullptr;
        return false;
    }
    m_notifier = new QSocketNotifier(udev_monitor_get_fd(m_monitor), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CUdevUsbDevices::readMonitor);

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
                m_arrived(deviceOf(device));
            udev_device_unref(device);
        }
        udev_enumerate_unref(enumerate);
    }
    return true;
}

std::optional<quint16> CUdevUsbDevices::hexId(const char* text) {
    if (!text || !*text || std::strlen(text) > 4)
        return std::nullopt;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 16);
    if (*end != '\0' || !std::isxdigit(static_cast<unsigned char>(text[0])))
        return std::nullopt;
    return static_cast<quint16>(value);
}

std::optional<CUdevUsbDevices::Ids> CUdevUsbDevices::idsFromProduct(const char* product) {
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

IUsbDevices::Device CUdevUsbDevices::deviceOf(udev_device* device) {
    Device seen;
    seen.id = udev_device_get_syspath(device);
    seen.vendor = hexId(udev_device_get_sysattr_value(device, "idVendor"));
    seen.product = hexId(udev_device_get_sysattr_value(device, "idProduct"));
    if (!seen.vendor || !seen.product) {
        // Gone from sysfs: the event's own properties still name it.
        seen.vendor = hexId(udev_device_get_property_value(device, "ID_VENDOR_ID"));
        seen.product = hexId(udev_device_get_property_value(device, "ID_MODEL_ID"));
    }
    if (!seen.vendor || !seen.product) {
        if (const auto ids = idsFromProduct(udev_device_get_property_value(device, "PRODUCT"))) {
            seen.vendor = ids->vendor;
            seen.product = ids->product;
        }
    }
    return seen;
}

void CUdevUsbDevices::readMonitor() {
    while (udev_device* device = udev_monitor_receive_device(m_monitor)) {
        const char* action = udev_device_get_action(device);
        const char* type = udev_device_get_devtype(device);
        if (action && type && std::strcmp(type, kDeviceType) == 0) {
            if (std::strcmp(action, "add") == 0)
                m_arrived(deviceOf(device));
            else if (std::strcmp(action, "remove") == 0)
                m_removed(deviceOf(device));
        }
        udev_device_unref(device);
    }
}

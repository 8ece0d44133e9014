#include "platform/evdev/ckeyboardlistenerevdev.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

#include <poll.h>

#include <libudev.h>

#include "device/usbwatcher.h"
#include "platform/evdev/cudevusbdevices.h"
#include "input/keycodemap.h"

namespace {

constexpr const char* kSubsystem = "input";
constexpr int kXKeycodeOffset = 8;
// X keycodes end here: the buttons and the keys beyond have none, and an X session reports
// them as no key either.
constexpr int kLastXKeycode = 255;

bool startsWith(const char* text, const char* prefix) {
    return text != nullptr && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

} // namespace

void CKeyboardListenerEvdev::UdevUnref::operator()(udev* u) const {
    udev_unref(u);
}

void CKeyboardListenerEvdev::UdevUnref::operator()(udev_monitor* m) const {
    udev_monitor_unref(m);
}

CKeyboardListenerEvdev::CKeyboardListenerEvdev(std::promise<CAnyKeyboardKiller> promise,
                                               const QByteArray& portName) {
    messagePort.Set(CMessagePort::CreateLocal(portName));
    if (!messagePort)
        throw std::runtime_error("Failed to create messagePort");
    CMessagePort remote;
    remote.Set(CMessagePort::CreateRemote(portName));
    if (!remote)
        throw std::runtime_error("Failed to create killerMessagePort");

    m_udev.reset(udev_new());
    if (m_udev)
        m_monitor.reset(udev_monitor_new_from_netlink(m_udev.get(), "udev"));
    // Receiving starts before the enumeration, so a receiver plugged in between is not missed;
    // one seen by both is opened once.
    // The USB devices too: their ids may change under a node that is open.
    if (!m_monitor ||
        udev_monitor_filter_add_match_subsystem_devtype(m_monitor.get(), kSubsystem, nullptr) < 0 ||
        udev_monitor_filter_add_match_subsystem_devtype(m_monitor.get(), "usb", "usb_device") < 0 ||
        udev_monitor_enable_receiving(m_monitor.get()) < 0)
        throw std::runtime_error("Failed to create eventTap");

    if (udev_enumerate* enumerate = udev_enumerate_new(m_udev.get())) {
        udev_enumerate_add_match_subsystem(enumerate, kSubsystem);
        udev_enumerate_add_match_sysname(enumerate, "event*");
        udev_enumerate_scan_devices(enumerate);
        udev_list_entry* entry = nullptr;
        udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate)) {
            if (udev_device* device =
                    udev_device_new_from_syspath(m_udev.get(), udev_list_entry_get_name(entry))) {
                OpenNode(device);
                udev_device_unref(device);
            }
        }
        udev_enumerate_unref(enumerate);
    }
    promise.set_value(CAnyKeyboardKiller::make(CKiller(std::move(remote))));
}

CKeyboardListenerEvdev::~CKeyboardListenerEvdev() = default;

bool CKeyboardListenerEvdev::udevWatches() {
    udev* u = udev_new();
    udev_monitor* monitor = u ? udev_monitor_new_from_netlink(u, "udev") : nullptr;
    const bool watches = monitor != nullptr;
    if (monitor)
        udev_monitor_unref(monitor);
    if (u)
        udev_unref(u);
    return watches;
}

bool CKeyboardListenerEvdev::isReceiverNode(udev_device* device) {
    if (!startsWith(udev_device_get_sysname(device), "event") ||
        udev_device_get_devnode(device) == nullptr)
        return false;
    udev_device* usb = udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_device");
    if (usb == nullptr)
        return false;
    const auto vendor = CUdevUsbDevices::hexId(udev_device_get_sysattr_value(usb, "idVendor"));
    const auto product = CUdevUsbDevices::hexId(udev_device_get_sysattr_value(usb, "idProduct"));
    return vendor && product && *vendor == USBWatcher::kReceiverVendorId &&
           *product == USBWatcher::kReceiverProductId;
}

int CKeyboardListenerEvdev::exec() {
    m_running = true;
    for (const CKeyboardMessage& message : m_early)
        emit signalKeyboardMessage(message);
    m_early = {};
    ReportReadable();

    std::vector<pollfd> fds;
    std::vector<std::string> gone;
    while (true) {
        fds.clear();
        fds.push_back({messagePort.Get(), POLLIN, 0});
        fds.push_back({udev_monitor_get_fd(m_monitor.get()), POLLIN, 0});
        for (const auto& node : m_nodes)
            fds.push_back({node->fd(), POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error("Listener poll failed, errno " + std::to_string(errno));
        }
        if ((fds[0].revents & POLLIN) != 0 && MessagePortCallback())
            break;
        // The nodes first: the monitor may change the list they were polled in.
        gone.clear();
        CEvdevNode::Changes changes;
        const auto now = CEvdevNode::Clock::now();
        for (std::size_t i = 0; i < m_nodes.size(); ++i) {
            if (fds[i + 2].revents == 0)
                continue;
            const CEvdevNode::Read read = m_nodes[i]->read(&changes, now);
            if (read == CEvdevNode::Read::Floods)
                qWarning("%s sends more events than a receiver can; it is no longer read",
                         m_nodes[i]->syspath().c_str());
            // A node that hangs up would otherwise make this loop spin.
            if (read == CEvdevNode::Read::Gone || read == CEvdevNode::Read::Floods ||
                (read == CEvdevNode::Read::Drained &&
                 (fds[i + 2].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0))
                gone.push_back(m_nodes[i]->syspath());
        }
        Report(changes);
        for (const std::string& syspath : gone)
            CloseNode(syspath);
        if ((fds[1].revents & POLLIN) != 0)
            ReadMonitor();
    }
    m_running = false;
    return 0;
}

void CKeyboardListenerEvdev::OpenNode(udev_device* device) {
    const std::string syspath = udev_device_get_syspath(device);
    if (!isReceiverNode(device)) {
        // Its device is no longer the receiver (its ids changed): no longer heard.
        if (isKnown(syspath))
            CloseNode(syspath);
        return;
    }
    const auto open = std::find_if(m_nodes.begin(), m_nodes.end(),
                                   [&](const auto& node) { return node->syspath() == syspath; });
    if (open != m_nodes.end())
        return;
    CEvdevNode::Changes changes;
    auto node = std::make_unique<CEvdevNode>(syspath, udev_device_get_devnode(device), &changes);
    if (node->fd() < 0) {
        // Without the udev rule the receiver's nodes belong to root; other failures (the node
        // already gone again) are no lasting state.
        if (node->error() == EACCES || node->error() == EPERM)
            m_unreadable.insert(syspath);
    } else {
        m_unreadable.erase(syspath);
        m_nodes.push_back(std::move(node));
        Report(changes);
    }
    ReportReadable();
}

void CKeyboardListenerEvdev::CloseNode(const std::string& syspath) {
    const auto node = std::find_if(m_nodes.begin(), m_nodes.end(),
                                   [&](const auto& n) { return n->syspath() == syspath; });
    if (node != m_nodes.end()) {
        CEvdevNode::Changes releases;
        (*node)->close(&releases);
        m_nodes.erase(node);
        Report(releases);
    }
    m_unreadable.erase(syspath);
    ReportReadable();
}

void CKeyboardListenerEvdev::ReadMonitor() {
    while (udev_device* device = udev_monitor_receive_device(m_monitor.get())) {
        const char* action = udev_device_get_action(device);
        const char* subsystem = udev_device_get_subsystem(device);
        if (subsystem != nullptr && std::strcmp(subsystem, "usb") == 0)
            RecheckNodes();
        else if (action != nullptr && std::strcmp(action, "remove") == 0)
            CloseNode(udev_device_get_syspath(device));
        // A change follows a new rule being applied: a node that was not readable may be now.
        else if (action != nullptr &&
                 (std::strcmp(action, "add") == 0 || std::strcmp(action, "change") == 0))
            OpenNode(device);
        udev_device_unref(device);
    }
}

bool CKeyboardListenerEvdev::isKnown(const std::string& syspath) const {
    return m_unreadable.count(syspath) != 0 ||
           std::any_of(m_nodes.begin(), m_nodes.end(),
                       [&](const auto& node) { return node->syspath() == syspath; });
}

void CKeyboardListenerEvdev::RecheckNodes() {
    std::vector<std::string> known(m_unreadable.begin(), m_unreadable.end());
    for (const auto& node : m_nodes)
        known.push_back(node->syspath());
    for (const std::string& syspath : known) {
        udev_device* device = udev_device_new_from_syspath(m_udev.get(), syspath.c_str());
        if (device == nullptr || !isReceiverNode(device))
            CloseNode(syspath);
        if (device != nullptr)
            udev_device_unref(device);
    }
}

bool CKeyboardListenerEvdev::MessagePortCallback() {
    bool stop = false;
    int msgid = -1;
    while (messagePort.ReceiveRequest(&msgid)) {
        if (msgid == stopRequestId())
            stop = true;
    }
    return stop;
}

void CKeyboardListenerEvdev::Report(const CEvdevNode::Changes& changes) {
    for (const CEvdevKeyState::Change& change : changes) {
        const int xKeycode = change.code + kXKeycodeOffset;
        if (xKeycode > kLastXKeycode)
            continue;
        const CKeyboardMessage message(KeyCodeMap::macFromX(xKeycode), change.down);
        if (m_running)
            emit signalKeyboardMessage(message);
        else
            m_early.push_back(message);
    }
}

void CKeyboardListenerEvdev::ReportReadable() {
    const bool readable = m_unreadable.empty();
    if (!m_running || readable == m_reportedReadable)
        return;
    m_reportedReadable = readable;
    emit signalReceiverReadable(readable);
}

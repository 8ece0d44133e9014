#include "umockdev/evdevtestbed.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <QDir>
#include <QFile>

#include <linux/input.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "device/usbwatcher.h"

namespace {

QByteArray hex(quint16 id, int digits) {
    return QByteArray::number(id, 16).rightJustified(digits, '0');
}

QByteArray number(int n) {
    return QByteArray::number(n);
}

input_event event(int type, int code, int value) {
    input_event e{};
    e.type = __u16(type);
    e.code = __u16(code);
    e.value = value;
    return e;
}

} // namespace

EvdevTestbed::EvdevTestbed(Ioctls ioctls)
    : m_bed(umockdev_testbed_new()) {
    if (ioctls == Ioctls::Answered) {
        m_ioctl = umockdev_ioctl_base_new();
        g_signal_connect(m_ioctl, "handle-ioctl", G_CALLBACK(&EvdevTestbed::onIoctl), this);
    }
}

EvdevTestbed::~EvdevTestbed() {
    for (const auto& node : m_nodes) {
        if (m_ioctl != nullptr)
            umockdev_testbed_detach_ioctl(m_bed, node.first.constData(), nullptr);
    }
    g_clear_object(&m_ioctl);
    g_clear_object(&m_bed);
}

QByteArray EvdevTestbed::description(quint16 vendor, quint16 product, int port, int firstEvent,
                                     bool withMouse) {
    const QByteArray usb = "/devices/pci0000:00/0000:00:14.0/usb1/1-" + number(port);
    QByteArray text = "P: " + usb +
                      "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\nE: PRODUCT=" + hex(vendor, 1) +
                      '/' + hex(product, 1) + "/100\nA: idVendor=" + hex(vendor, 4) +
                      "\nA: idProduct=" + hex(product, 4) + "\n\n";
    for (int i = 0; i < (withMouse ? 2 : 1); ++i) {
        const QByteArray n = number(firstEvent + i);
        const QByteArray minor = number(64 + firstEvent + i);
        const QByteArray interface = usb + "/1-" + number(port) + ":1." + number(i);
        const QByteArray input = interface + "/0003:" + hex(vendor, 4).toUpper() + ':' +
                                 hex(product, 4).toUpper() + ".000" + number(i + 1) +
                                 "/input/input" + n;
        text += "P: " + interface + "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_interface\n" +
                "E: INTERFACE=3/1/" + number(i + 1) + "\n\n";
        text += "P: " + input +
                "\nE: SUBSYSTEM=input\nA: name=" + (i == 0 ? "USB Keyboard" : "USB Mouse") + "\n\n";
        text += "P: " + input + "/event" + n + "\nN: input/event" + n +
                "\nE: SUBSYSTEM=input\nE: DEVNAME=/dev/input/event" + n +
                "\nE: MAJOR=13\nE: MINOR=" + minor + "\nA: dev=13:" + minor + "\n\n";
    }
    return text;
}

EvdevTestbed::Device EvdevTestbed::plug(quint16 vendor, quint16 product, int port, int firstEvent,
                                        bool withMouse, const std::set<int>& held) {
    const QByteArray text = description(vendor, product, port, firstEvent, withMouse);
    Device device;
    for (const QByteArray& line : text.split('\n')) {
        if (line.startsWith("P: "))
            device.syspaths << QString::fromLatin1("/sys" + line.mid(3));
        else if (line.startsWith("E: DEVNAME="))
            device.nodes.push_back({device.syspaths.last().toLatin1(), line.mid(11)});
    }
    // Answering before the device is announced: a listener may open it at once.
    for (const Node& node : device.nodes) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_nodes[node.devnode].held = &node == &device.nodes.front() ? held : std::set<int>();
        }
        if (m_ioctl != nullptr)
            umockdev_testbed_attach_ioctl(m_bed, node.devnode.constData(), m_ioctl, nullptr);
    }
    GError* error = nullptr;
    if (!umockdev_testbed_add_from_string(m_bed, text.constData(), &error)) {
        qWarning("testbed: %s", error->message);
        g_error_free(error);
    }
    return device;
}

EvdevTestbed::Device EvdevTestbed::plugReceiver(int port, int firstEvent,
                                                const std::set<int>& held) {
    return plug(USBWatcher::kReceiverVendorId, USBWatcher::kReceiverProductId, port, firstEvent,
                true, held);
}

void EvdevTestbed::announce(const Device& device, const char* action) {
    QStringList order = device.syspaths;
    if (std::strcmp(action, "remove") == 0)
        std::reverse(order.begin(), order.end());
    for (const QString& syspath : order)
        umockdev_testbed_uevent(m_bed, syspath.toLatin1().constData(), action);
}

void EvdevTestbed::changeIds(const Device& device, quint16 vendor, quint16 product) {
    const QByteArray usb = device.syspaths.first().toLatin1();
    umockdev_testbed_set_attribute(m_bed, usb.constData(), "idVendor", hex(vendor, 4).constData());
    umockdev_testbed_set_attribute(m_bed, usb.constData(), "idProduct",
                                   hex(product, 4).constData());
    umockdev_testbed_uevent(m_bed, usb.constData(), "change");
    for (const Node& node : device.nodes)
        umockdev_testbed_uevent(m_bed, node.syspath.constData(), "change");
}

void EvdevTestbed::replaceNode(const Node& node, const QByteArray& target) {
    gchar* root = umockdev_testbed_get_root_dir(m_bed);
    const QByteArray link = QByteArray(root) + node.devnode;
    g_free(root);
    if (::unlink(link.constData()) != 0 || ::symlink(target.constData(), link.constData()) != 0)
        qWarning("cannot put %s in place of %s", target.constData(), node.devnode.constData());
}

void EvdevTestbed::write(const Node& node, const std::vector<input_event>& events) {
    const int fd = umockdev_testbed_get_dev_fd(m_bed, node.devnode.constData());
    const ssize_t bytes = ssize_t(events.size() * sizeof(input_event));
    if (::write(fd, events.data(), std::size_t(bytes)) != bytes)
        qWarning("cannot write to %s", node.devnode.constData());
}

void EvdevTestbed::send(const Node& node, int type, int code, int value) {
    write(node, {event(type, code, value)});
}

void EvdevTestbed::key(const Node& node, int code, int value) {
    // One report, readable at once, as the kernel wakes its readers at the end of a report.
    write(node, {event(EV_MSC, MSC_SCAN, 0x70000 + code), event(EV_KEY, code, value),
                 event(EV_SYN, SYN_REPORT, 0)});
}

void EvdevTestbed::chord(const Node& node, const std::vector<int>& codes) {
    for (int code : codes)
        key(node, code, 1);
    for (auto code = codes.rbegin(); code != codes.rend(); ++code)
        key(node, *code, 0);
}

void EvdevTestbed::setHeld(const Node& node, const std::set<int>& codes) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nodes[node.devnode].held = codes;
}

std::vector<unsigned long> EvdevTestbed::requests(const Node& node) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nodes[node.devnode].requests;
}

QByteArray EvdevTestbed::terminal(const Node& node) const {
    gchar* root = umockdev_testbed_get_root_dir(m_bed);
    const QString link = QFile::decodeName(root) + QString::fromLatin1(node.devnode);
    g_free(root);
    return QFile::encodeName(QFile::symLinkTarget(link));
}

int EvdevTestbed::openCount(const Node& node) const {
    const QByteArray target = terminal(node);
    const QDir fds(QStringLiteral("/proc/self/fd"));
    int count = 0;
    for (const QString& fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
        if (!target.isEmpty() &&
            QFile::encodeName(QFile::symLinkTarget(fds.filePath(fd))) == target)
            ++count;
    }
    return count;
}

void EvdevTestbed::setReadable(const Node& node, bool readable) {
    if (::chmod(terminal(node).constData(), readable ? 0600 : 0) != 0)
        qWarning("cannot change the mode of %s: %s", node.devnode.constData(),
                 std::strerror(errno));
}

gboolean EvdevTestbed::onIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* self) {
    auto* bed = static_cast<EvdevTestbed*>(self);
    const unsigned long request = umockdev_ioctl_client_get_request(client);
    std::set<int> held;
    {
        std::lock_guard<std::mutex> lock(bed->m_mutex);
        NodeState& state = bed->m_nodes[QByteArray(umockdev_ioctl_client_get_devnode(client))];
        state.requests.push_back(request);
        held = state.held;
    }
    if (_IOC_TYPE(request) == 'E' && _IOC_NR(request) == _IOC_NR(EVIOCGKEY(0))) {
        const std::size_t length = _IOC_SIZE(request);
        UMockdevIoctlData* data =
            umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client), 0, length, nullptr);
        if (data == nullptr) {
            umockdev_ioctl_client_complete(client, -1, EFAULT);
            return TRUE;
        }
        std::memset(data->data, 0, length);
        for (int code : held) {
            if (std::size_t(code) / 8 < length)
                data->data[code / 8] |= guint8(1u << (code % 8));
        }
        umockdev_ioctl_client_complete(client, long(length), 0);
        return TRUE;
    }
    // Taken as done, so a grab would not fail but show in requests().
    if (request == EVIOCGRAB) {
        umockdev_ioctl_client_complete(client, 0, 0);
        return TRUE;
    }
    umockdev_ioctl_client_complete(client, -1, ENOTTY);
    return TRUE;
}

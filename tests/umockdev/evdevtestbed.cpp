#include "umockdev/evdevtestbed.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <QDir>
#include <QFile>

#include <linux/input.h>
#include <linux/uinput.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "device/usbwatcher.h"
#include "platform/evdev/inputevent.h"

namespace {

QByteArray hex(quint16 id, int digits) {
    return QByteArray::number(id, 16).rightJustified(digits, '0');
}

QByteArray number(int n) {
    return QByteArray::number(n);
}

// The value an ioctl was called with, where it takes one instead of a pointer.
long argument(UMockdevIoctlClient* client) {
    const UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    long value = 0;
    std::memcpy(&value, arg->data, std::min(sizeof value, std::size_t(arg->data_len)));
    return value;
}

// Fills the ioctl's buffer with as much of bytes as it holds; answers with the length given,
// or with that of the buffer filled when answer is -1.
void answerWith(UMockdevIoctlClient* client, unsigned long request, const void* bytes,
                std::size_t count, long answer = -1) {
    const std::size_t length = _IOC_SIZE(request);
    UMockdevIoctlData* data =
        umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client), 0, length, nullptr);
    if (data == nullptr) {
        umockdev_ioctl_client_complete(client, -1, EFAULT);
        return;
    }
    std::memset(data->data, 0, length);
    // An empty answer may come without bytes, which memcpy may not be given.
    if (count > 0)
        std::memcpy(data->data, bytes, std::min(count, length));
    umockdev_ioctl_client_complete(client, answer < 0 ? long(length) : answer, 0);
}

// The codes of each event type a node of the simulated receiver offers, as a USB keyboard and a
// USB mouse do.
std::map<int, std::vector<int>> offered(bool keyboard) {
    if (keyboard) {
        std::vector<int> keys;
        for (int code = KEY_ESC; code <= KEY_MICMUTE; ++code)
            keys.push_back(code);
        return {{EV_SYN, {}},
                {EV_KEY, keys},
                {EV_MSC, {MSC_SCAN}},
                {EV_LED, {LED_NUML, LED_CAPSL, LED_SCROLLL}},
                {EV_REP, {}}};
    }
    return {{EV_SYN, {}},
            {EV_KEY, {BTN_LEFT, BTN_RIGHT, BTN_MIDDLE, BTN_SIDE, BTN_EXTRA}},
            {EV_REL, {REL_X, REL_Y, REL_WHEEL, REL_HWHEEL}},
            {EV_MSC, {MSC_SCAN}}};
}

const std::map<unsigned long, int> kUInputOffers = {
    {UI_SET_KEYBIT, EV_KEY}, {UI_SET_RELBIT, EV_REL}, {UI_SET_ABSBIT, EV_ABS},
    {UI_SET_MSCBIT, EV_MSC}, {UI_SET_LEDBIT, EV_LED}, {UI_SET_SNDBIT, EV_SND},
    {UI_SET_SWBIT, EV_SW},   {UI_SET_FFBIT, EV_FF},
};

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
    if (m_uinput != nullptr)
        umockdev_testbed_detach_ioctl(m_bed, "/dev/uinput", nullptr);
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& node : m_nodes) {
        if (node.second.grab != nullptr)
            g_object_unref(node.second.grab);
    }
    for (UInputClient& client : m_uinputClients)
        g_object_unref(client.client);
    g_clear_object(&m_uinput);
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
            NodeState& state = m_nodes[node.devnode];
            state.keyboard = &node == &device.nodes.front();
            state.held = state.keyboard ? held : std::set<int>();
            state.vendor = vendor;
            state.product = product;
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
    write(node, {inputEvent(type, code, value)});
}

void EvdevTestbed::key(const Node& node, int code, int value) {
    // One report, readable at once, as the kernel wakes its readers at the end of a report.
    write(node, {inputEvent(EV_MSC, MSC_SCAN, 0x70000 + code), inputEvent(EV_KEY, code, value),
                 inputEvent(EV_SYN, SYN_REPORT, 0)});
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

QByteArray EvdevTestbed::terminal(const QByteArray& devnode) const {
    gchar* root = umockdev_testbed_get_root_dir(m_bed);
    const QString link = QFile::decodeName(root) + QString::fromLatin1(devnode);
    g_free(root);
    return QFile::encodeName(QFile::symLinkTarget(link));
}

int EvdevTestbed::openCount(const Node& node) const {
    const QByteArray target = terminal(node.devnode);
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
    setOpenable(node.devnode, readable);
}

void EvdevTestbed::setOpenable(const QByteArray& devnode, bool openable) {
    if (::chmod(terminal(devnode).constData(), openable ? 0600 : 0) != 0)
        qWarning("cannot change the mode of %s: %s", devnode.constData(), std::strerror(errno));
}

bool EvdevTestbed::grabbed(const Node& node) {
    std::lock_guard<std::mutex> lock(m_mutex);
    UMockdevIoctlClient* grab = m_nodes[node.devnode].grab;
    return grab != nullptr && umockdev_ioctl_client_get_connected(grab);
}

bool EvdevTestbed::answerIdentity(UMockdevIoctlClient* client, unsigned long request,
                                  const NodeState& node) {
    if (_IOC_TYPE(request) != 'E')
        return false;
    const unsigned nr = _IOC_NR(request);
    if (nr == _IOC_NR(EVIOCGNAME(0))) {
        const QByteArray name = node.keyboard ? "USB Keyboard" : "USB Mouse";
        answerWith(client, request, name.constData(), std::size_t(name.size()) + 1,
                   long(name.size()) + 1);
    } else if (request == EVIOCGID) {
        input_id id{BUS_USB, node.vendor, node.product, 0x0100};
        answerWith(client, request, &id, sizeof id, 0);
    } else if (nr == _IOC_NR(EVIOCGPROP(0))) {
        answerWith(client, request, nullptr, 0);
    } else if (nr >= _IOC_NR(EVIOCGBIT(0, 0)) && nr <= _IOC_NR(EVIOCGBIT(EV_MAX, 0))) {
        const int type = int(nr - _IOC_NR(EVIOCGBIT(0, 0)));
        unsigned char bits[(KEY_CNT + 7) / 8] = {};
        for (const auto& [offeredType, codes] : offered(node.keyboard)) {
            if (type == 0)
                bits[offeredType / 8] |= guint8(1u << (offeredType % 8));
            else if (type == offeredType)
                for (int code : codes)
                    bits[code / 8] |= guint8(1u << (code % 8));
        }
        answerWith(client, request, bits, sizeof bits);
    } else {
        return false;
    }
    return true;
}

gboolean EvdevTestbed::onIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* self) {
    auto* bed = static_cast<EvdevTestbed*>(self);
    const unsigned long request = umockdev_ioctl_client_get_request(client);
    std::set<int> held;
    NodeState node;
    {
        std::lock_guard<std::mutex> lock(bed->m_mutex);
        NodeState& state = bed->m_nodes[QByteArray(umockdev_ioctl_client_get_devnode(client))];
        state.requests.push_back(request);
        held = state.held;
        // As the kernel keeps it: one opening at a time, ended when that opening goes.
        if (request == EVIOCGRAB) {
            const bool taken = state.grab != nullptr && state.grab != client &&
                               umockdev_ioctl_client_get_connected(state.grab);
            const bool take = argument(client) != 0;
            int error = 0;
            if (take && taken)
                error = EBUSY;
            else if (!take && state.grab != client)
                error = EINVAL;
            if (error == 0) {
                if (state.grab != nullptr)
                    g_object_unref(state.grab);
                state.grab =
                    take ? static_cast<UMockdevIoctlClient*>(g_object_ref(client)) : nullptr;
            }
            umockdev_ioctl_client_complete(client, error == 0 ? 0 : -1, error);
            return TRUE;
        }
        node = state;
        node.grab = nullptr;
    }
    if (bed->answerIdentity(client, request, node))
        return TRUE;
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
    umockdev_ioctl_client_complete(client, -1, ENOTTY);
    return TRUE;
}

std::set<int> EvdevTestbed::VirtualDevice::held() const {
    std::set<int> down;
    for (const input_event& e : events) {
        if (e.type == EV_KEY && e.value == 0)
            down.erase(e.code);
        else if (e.type == EV_KEY)
            down.insert(e.code);
    }
    return down;
}

void EvdevTestbed::addUInput() {
    GError* error = nullptr;
    if (!umockdev_testbed_add_from_string(
            m_bed, "P: /devices/virtual/misc/uinput\nN: uinput\nE: SUBSYSTEM=misc\n", &error)) {
        qWarning("testbed: %s", error->message);
        g_error_free(error);
        return;
    }
    m_uinput = umockdev_ioctl_base_new();
    g_signal_connect(m_uinput, "handle-ioctl", G_CALLBACK(&EvdevTestbed::onUInputIoctl), this);
    g_signal_connect(m_uinput, "handle-write", G_CALLBACK(&EvdevTestbed::onUInputWrite), this);
    umockdev_testbed_attach_ioctl(m_bed, "/dev/uinput", m_uinput, nullptr);
}

std::vector<EvdevTestbed::VirtualDevice> EvdevTestbed::virtualDevices() {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<VirtualDevice> devices;
    for (const UInputClient& client : m_uinputClients) {
        devices.push_back(client.device);
        devices.back().open = umockdev_ioctl_client_get_connected(client.client);
    }
    return devices;
}

void EvdevTestbed::failUInputWrites(bool fail) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failWrites = fail;
}

void EvdevTestbed::setUInputSink(std::function<void(std::size_t, const input_event&)> sink) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sink = std::move(sink);
}

EvdevTestbed::UInputClient& EvdevTestbed::uinputClient(UMockdevIoctlClient* client) {
    for (UInputClient& known : m_uinputClients) {
        if (known.client == client)
            return known;
    }
    m_uinputClients.push_back({static_cast<UMockdevIoctlClient*>(g_object_ref(client)), {}});
    return m_uinputClients.back();
}

gboolean EvdevTestbed::onUInputIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* self) {
    auto* bed = static_cast<EvdevTestbed*>(self);
    const unsigned long request = umockdev_ioctl_client_get_request(client);
    std::lock_guard<std::mutex> lock(bed->m_mutex);
    VirtualDevice& device = bed->uinputClient(client).device;
    const auto offer = kUInputOffers.find(request);
    if (request == UI_SET_EVBIT) {
        device.types.insert(int(argument(client)));
    } else if (offer != kUInputOffers.end()) {
        device.codes[offer->second].insert(int(argument(client)));
    } else if (request == UI_SET_PROPBIT || request == UI_ABS_SETUP) {
    } else if (request == UI_DEV_SETUP) {
        UMockdevIoctlData* data = umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client),
                                                              0, sizeof(uinput_setup), nullptr);
        if (data == nullptr) {
            umockdev_ioctl_client_complete(client, -1, EFAULT);
            return TRUE;
        }
        uinput_setup setup{};
        std::memcpy(&setup, data->data, sizeof setup);
        device.name = QByteArray(setup.name);
        device.id = setup.id;
    } else if (request == UI_DEV_CREATE) {
        device.made = true;
    } else if (request == UI_DEV_DESTROY) {
        device.destroyed = true;
    } else {
        umockdev_ioctl_client_complete(client, -1, ENOTTY);
        return TRUE;
    }
    umockdev_ioctl_client_complete(client, 0, 0);
    return TRUE;
}

gboolean EvdevTestbed::onUInputWrite(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* self) {
    auto* bed = static_cast<EvdevTestbed*>(self);
    const UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    std::vector<input_event> written;
    for (std::size_t at = 0; at + sizeof(input_event) <= std::size_t(arg->data_len);
         at += sizeof(input_event)) {
        input_event e{};
        std::memcpy(&e, arg->data + at, sizeof e);
        written.push_back(e);
    }
    std::size_t number = 0;
    std::function<void(std::size_t, const input_event&)> sink;
    {
        std::lock_guard<std::mutex> lock(bed->m_mutex);
        UInputClient& known = bed->uinputClient(client);
        int error = 0;
        if (bed->m_failWrites)
            error = ENODEV;
        else if (!known.device.made || known.device.destroyed)
            error = EINVAL;
        if (error != 0) {
            umockdev_ioctl_client_complete(client, -1, error);
            return TRUE;
        }
        known.device.events.insert(known.device.events.end(), written.begin(), written.end());
        number = std::size_t(&known - bed->m_uinputClients.data());
        sink = bed->m_sink;
    }
    if (sink) {
        for (const input_event& e : written)
            sink(number, e);
    }
    umockdev_ioctl_client_complete(client, long(written.size() * sizeof(input_event)), 0);
    return TRUE;
}

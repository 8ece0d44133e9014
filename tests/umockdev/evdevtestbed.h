#pragma once

// GLib first: Qt's "signals" keyword would break its headers.
#include <umockdev.h>

#include <map>
#include <mutex>
#include <set>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <linux/input.h>

// Simulated USB keyboards with evdev nodes, for the key listener that reads them: umockdev
// stands in for sysfs, udev's announcements and the nodes, so no kernel device and no root is
// needed. The process must run under umockdev's preload (umockdev-wrapper). One per process.
class EvdevTestbed {
public:
    // Answered: the nodes answer EVIOCGKEY with the keys set held and log every request. Left
    // to the terminal that stands in for a node, ioctls fail and reads go straight to it, as
    // fast as the simulation goes.
    enum class Ioctls { Answered, Unanswered };

    explicit EvdevTestbed(Ioctls ioctls = Ioctls::Answered);
    ~EvdevTestbed();
    EvdevTestbed(const EvdevTestbed&) = delete;
    EvdevTestbed& operator=(const EvdevTestbed&) = delete;

    struct Node {
        QByteArray syspath;
        QByteArray devnode; // "/dev/input/eventN"
    };
    struct Device {
        // Every part, the USB device first and the event nodes last.
        QStringList syspaths;
        std::vector<Node> nodes;
        const Node& keys() const { return nodes.front(); }
    };

    // umockdev's description of a USB device at port with the ids: one keyboard interface with
    // event node firstEvent and, withMouse, a mouse interface with node firstEvent + 1.
    static QByteArray description(quint16 vendor, quint16 product, int port, int firstEvent,
                                  bool withMouse);
    // Adds a device so described; every part is announced with "add", the USB device first.
    // held: the keys its keyboard node has down from the start.
    Device plug(quint16 vendor, quint16 product, int port, int firstEvent, bool withMouse = false,
                const std::set<int>& held = {});
    // The pen's receiver, with the build's ids, a keyboard and a mouse interface.
    Device plugReceiver(int port, int firstEvent, const std::set<int>& held = {});
    // Announces the device gone ("remove", the event nodes first) or back ("add", the USB
    // device first). Its files stay, so the same nodes can be opened again.
    void announce(const Device& device, const char* action);

    // Sends one event as the kernel delivers it; key() sends a whole report of a key: the scan
    // code, the key and the SYN_REPORT that ends it.
    void send(const Node& node, int type, int code, int value);
    void key(const Node& node, int code, int value);
    // Keys as the pen's receiver sends a chord: pressed in order, let go in reverse.
    void chord(const Node& node, const std::vector<int>& codes);

    // Gives the device other ids, as sysfs shows them, and announces the change of it and its
    // event nodes.
    void changeIds(const Device& device, quint16 vendor, quint16 product);
    // Puts target (a device such as /dev/zero, or a file) where the node was, for whoever opens
    // the node from now on.
    void replaceNode(const Node& node, const QByteArray& target);

    // What EVIOCGKEY answers for the node from now on: these keys held.
    void setHeld(const Node& node, const std::set<int>& codes);
    // Every ioctl request the node was sent, in order.
    std::vector<unsigned long> requests(const Node& node);
    // Descriptors of this process that have the node open.
    int openCount(const Node& node) const;
    // Gives the node mode 0 (nobody may open it without overriding access checks) or 0600.
    void setReadable(const Node& node, bool readable);

private:
    struct NodeState {
        std::set<int> held;
        std::vector<unsigned long> requests;
    };
    static gboolean onIoctl(UMockdevIoctlBase* handler, UMockdevIoctlClient* client, void* self);
    void write(const Node& node, const std::vector<input_event>& events);
    // The terminal the node stands on, e.g. "/dev/pts/3".
    QByteArray terminal(const Node& node) const;

    UMockdevTestbed* m_bed = nullptr;
    UMockdevIoctlBase* m_ioctl = nullptr;
    // Answered on umockdev's own thread.
    std::mutex m_mutex;
    std::map<QByteArray, NodeState> m_nodes;
};

#pragma once

#include <future>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <QByteArray>

#include "input/canykeyboardkiller.h"
#include "platform/evdev/cevdevnode.h"
#include "input/ckeyboardmessage.h"
#include "platform/ikeysource.h"
#include "platform/ipc/cmessageport.h"

struct udev;
struct udev_device;
struct udev_monitor;

// Listen-only capture of the pen's keys from its receiver's own input nodes (evdev), so the pen
// is heard in every session, a Wayland one included, while the desktop goes on getting each
// event. Only the receiver is heard, never the user's keyboard, and no pointer motion is
// reported. Keys are reported in the macOS numbering, as the X listener reports them.
//
// The receiver's nodes are found through udev: the event nodes whose USB device has the
// receiver's ids, checked again at every change. They are opened when the listener starts and
// whenever udev announces one, and closed when it is removed or is no longer the receiver's; a
// receiver that is not plugged in is no failure. Each node is read a bounded share at a time,
// and one that floods is closed, so that nothing standing in for a node makes the others deaf.
class CKeyboardListenerEvdev : public IKeySource {
    Q_OBJECT
public:
    // Opens the stop port and the watch on udev, then the receiver's nodes that are there, and
    // fulfils promise with the stop handle. Throws std::runtime_error when the port or udev
    // cannot be had; whatever was made is freed again.
    explicit CKeyboardListenerEvdev(std::promise<CAnyKeyboardKiller> promise,
                                    const QByteArray& portName = defaultPortName());
    ~CKeyboardListenerEvdev() override;

    // Reports the receiver's keys until a stop request of this user arrives; returns 0. Motion
    // requests are taken and ignored. Waits in one poll() without a timeout.
    int exec() override;

    // Whether udev's announcements of devices can be received, without which no receiver is
    // ever found.
    static bool udevWatches();
    // Whether device is an event node of the pen's receiver.
    static bool isReceiverNode(udev_device* device);

private:
    struct UdevUnref {
        void operator()(udev* u) const;
        void operator()(udev_monitor* m) const;
    };

    // Opens a node of the receiver, or closes one whose device is no longer the receiver.
    void OpenNode(udev_device* device);
    void CloseNode(const std::string& syspath);
    void ReadMonitor();
    // Whether syspath is a node open or known unreadable.
    bool isKnown(const std::string& syspath) const;
    // A USB device changed: the nodes whose device is no longer the receiver are closed.
    void RecheckNodes();
    // Serves the pending requests of the stop port; true when one of them asks to stop.
    bool MessagePortCallback();
    void Report(const CEvdevNode::Changes& changes);
    void ReportReadable();

    CMessagePort messagePort;
    std::unique_ptr<udev, UdevUnref> m_udev;
    std::unique_ptr<udev_monitor, UdevUnref> m_monitor;
    std::vector<std::unique_ptr<CEvdevNode>> m_nodes;
    // Receiver nodes by syspath that could not be opened for lack of access.
    std::set<std::string> m_unreadable;
    // Keys found held while the constructor opened the nodes, before anyone could be
    // connected; exec() reports them first.
    std::vector<CKeyboardMessage> m_early;
    bool m_running = false;
    bool m_reportedReadable = true;
};

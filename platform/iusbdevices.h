#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QtGlobal>

// The USB devices of the machine as they come and go: those present at start first, then each
// arrival and removal, on the GUI thread.
class IUsbDevices {
public:
    struct Device {
        std::string id; // the same for a device's arrival and its removal
        // Its ids; a removal may come without them, once the device is gone.
        std::optional<quint16> vendor;
        std::optional<quint16> product;
    };
    using Seen = std::function<void(const Device& device)>;

    virtual ~IUsbDevices() = default;

    // Reports the devices there now through arrived, and from then on every change; false when
    // devices cannot be watched, and nothing is ever reported.
    virtual bool watch(Seen arrived, Seen removed) = 0;
};

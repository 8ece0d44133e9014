#pragma once

#include <memory>
#include <string>
#include <vector>

#include <linux/input.h>

// The device through which a grabbed node of the receiver goes on to the desktop: made with
// uinput in the node's likeness (its name, its ids, its event types and codes, its axes), so
// that the desktop takes it for the same keyboard or mouse and applies the settings made for the
// receiver, which desktops keep by name and ids. It has no key repeat of its own: the desktop
// repeats keys. It sends only what it is given, which the listener takes from the node. It has
// no USB device above it, so the listener never takes it for the receiver. Destroyed with the
// object; the kernel lets go of whatever it still holds then, also when the process dies.
class CEvdevHandOn {
public:
    ~CEvdevHandOn();
    CEvdevHandOn(const CEvdevHandOn&) = delete;
    CEvdevHandOn& operator=(const CEvdevHandOn&) = delete;

    // A device in the likeness of the event node open as source, made on that uinput node; null
    // when the source tells nothing of itself or uinput refuses.
    static std::unique_ptr<CEvdevHandOn> create(int source, const char* uinput = "/dev/uinput");
    // Whether that uinput node can be opened to make devices.
    static bool available(const char* uinput = "/dev/uinput");

    // Sends the events as one write; false when they could not be written (the device is no
    // longer usable).
    bool send(const std::vector<input_event>& events);
    const std::string& name() const { return m_name; }

private:
    CEvdevHandOn(int fd, std::string name)
        : m_fd(fd)
        , m_name(std::move(name)) {}

    int m_fd = -1;
    const std::string m_name;
};

#pragma once

#include <memory>
#include <string>
#include <vector>

#include <linux/input.h>

// The device through which a grabbed node of the receiver goes on to the desktop: made with
// uinput in the node's likeness (its ids, its event types and codes, its axes), so that the
// desktop takes it for the same kind of keyboard or mouse and applies its settings by ids; named
// after the node with " (Tavrio hand-on)", so that input settings and device lists tell it from
// the receiver itself. It has no key repeat of its own: the desktop repeats keys. It sends only
// what it is given, which the listener takes from the node. Destroyed with the object; the
// kernel lets go of whatever it still holds then, also when the process dies.
class CEvdevHandOn {
public:
    static constexpr const char* kNameSuffix = " (Tavrio hand-on)";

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

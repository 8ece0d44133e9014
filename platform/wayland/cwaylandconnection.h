#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct wl_display;
struct wl_registry;
struct wl_interface;

// A connection of our own to the session's Wayland compositor, for its private protocols
// (virtual input, screen copy), whatever platform Qt's windows use. Its globals are read once,
// at construction.
class CWaylandConnection {
public:
    struct Global {
        uint32_t name;
        std::string interface;
        uint32_t version;
    };

    // Connects to the compositor WAYLAND_DISPLAY names (a socket name or an absolute path).
    CWaylandConnection();
    ~CWaylandConnection();
    CWaylandConnection(const CWaylandConnection&) = delete;
    CWaylandConnection& operator=(const CWaylandConnection&) = delete;

    bool isOpen() const { return m_display != nullptr; }
    wl_display* display() const { return m_display; }
    bool offers(const char* interface) const;
    // Binds every global of that interface (at most the given version), in the order offered.
    std::vector<void*> bindAll(const wl_interface* interface, uint32_t version);
    // Binds the first one, or null when it is not offered.
    void* bind(const wl_interface* interface, uint32_t version);
    // Sends what is queued and waits for the compositor to have handled it; false once the
    // connection is broken (the compositor went or refused a request).
    bool roundtrip();
    // Reads what the compositor sent and runs the listeners, when the connection's file is
    // readable; false once the connection is broken.
    bool readEvents();

private:
    static void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                         uint32_t version);
    static void onGlobalRemove(void* data, wl_registry* registry, uint32_t name);

    wl_display* m_display = nullptr;
    wl_registry* m_registry = nullptr;
    std::vector<Global> m_globals;
};

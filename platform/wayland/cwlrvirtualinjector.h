#pragma once

#include <memory>

#include "platform/evdev/cevdevcodeinjector.h"
#include "platform/wayland/cwaylandconnection.h"

struct wl_seat;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;
struct zwp_virtual_keyboard_manager_v1;
struct zwp_virtual_keyboard_v1;
struct zwlr_virtual_pointer_manager_v1;
struct zwlr_virtual_pointer_v1;

// Keys and clicks through the virtual keyboard and pointer that wlroots compositors (sway and
// others) give any client without privilege. Both devices live as long as the object, on a
// Wayland connection of its own, so the compositor sees one steady keyboard, not one per key.
class CWlrVirtualInjector : public CEvdevCodeInjector {
public:
    ~CWlrVirtualInjector() override;
    CWlrVirtualInjector(const CWlrVirtualInjector&) = delete;
    CWlrVirtualInjector& operator=(const CWlrVirtualInjector&) = delete;

    // The devices, or null when there is no compositor or it offers neither protocol.
    static std::unique_ptr<CWlrVirtualInjector> create();

    // Places the pointer in the layout whose size setExtent() gave; nothing before that.
    void moveTo(int x, int y) override;
    void setExtent(int width, int height);
    void moveBy(int dx, int dy);
    // Whether the compositor still takes our input.
    bool isConnected() const { return m_connected; }

protected:
    void emitCode(int code, bool down) override;
    void endBatch() override;

private:
    CWlrVirtualInjector() = default;
    bool setUp();

    CWaylandConnection m_connection;
    bool m_connected = true;
    wl_seat* m_seat = nullptr;
    zwp_virtual_keyboard_manager_v1* m_keyboardManager = nullptr;
    zwp_virtual_keyboard_v1* m_keyboard = nullptr;
    zwlr_virtual_pointer_manager_v1* m_pointerManager = nullptr;
    zwlr_virtual_pointer_v1* m_pointer = nullptr;
    xkb_context* m_xkb = nullptr;
    xkb_keymap* m_keymap = nullptr;
    xkb_state* m_state = nullptr;
    int m_width = 0;
    int m_height = 0;
};

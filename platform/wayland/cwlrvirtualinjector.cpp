#include "platform/wayland/cwlrvirtualinjector.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace {

uint32_t nowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint32_t>(ts.tv_sec * 1000 + ts.tv_nsec / 1000000);
}

} // namespace

std::unique_ptr<CWlrVirtualInjector> CWlrVirtualInjector::create() {
    std::unique_ptr<CWlrVirtualInjector> injector(new CWlrVirtualInjector);
    if (!injector->setUp())
        return nullptr;
    return injector;
}

bool CWlrVirtualInjector::setUp() {
    if (!m_connection.isOpen())
        return false;
    m_seat = static_cast<wl_seat*>(m_connection.bind(&wl_seat_interface, 1));
    m_keyboardManager = static_cast<zwp_virtual_keyboard_manager_v1*>(
        m_connection.bind(&zwp_virtual_keyboard_manager_v1_interface, 1));
    m_pointerManager = static_cast<zwlr_virtual_pointer_manager_v1*>(
        m_connection.bind(&zwlr_virtual_pointer_manager_v1_interface, 1));
    if (!m_seat || !m_keyboardManager || !m_pointerManager)
        return false;

    // The compositor reads our key codes through the keymap we hand it; the keys sent (function
    // keys, page keys, Escape, modifiers, buttons) are the same in every layout.
    m_xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    m_keymap =
        m_xkb ? xkb_keymap_new_from_names(m_xkb, nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
    m_state = m_keymap ? xkb_state_new(m_keymap) : nullptr;
    char* text = m_keymap ? xkb_keymap_get_as_string(m_keymap, XKB_KEYMAP_FORMAT_TEXT_V1) : nullptr;
    if (!text)
        return false;
    const size_t size = std::strlen(text) + 1;
    const int fd = memfd_create("tavrio-keymap", MFD_CLOEXEC);
    const bool written = fd >= 0 && write(fd, text, size) == static_cast<ssize_t>(size);
    free(text);
    if (!written) {
        if (fd >= 0)
            close(fd);
        return false;
    }
    m_keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(m_keyboardManager, m_seat);
    zwp_virtual_keyboard_v1_keymap(m_keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                   static_cast<uint32_t>(size));
    close(fd);
    m_pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(m_pointerManager, m_seat);
    m_connected = m_connection.roundtrip();
    return m_connected;
}

CWlrVirtualInjector::~CWlrVirtualInjector() {
    if (m_connected)
        releaseAll();
    if (m_keyboard)
        zwp_virtual_keyboard_v1_destroy(m_keyboard);
    if (m_pointer)
        zwlr_virtual_pointer_v1_destroy(m_pointer);
    if (m_pointerManager)
        zwlr_virtual_pointer_manager_v1_destroy(m_pointerManager);
    if (m_keyboardManager)
        wl_proxy_destroy(reinterpret_cast<wl_proxy*>(m_keyboardManager));
    if (m_seat)
        wl_seat_destroy(m_seat);
    if (m_connected)
        m_connection.roundtrip();
    if (m_state)
        xkb_state_unref(m_state);
    if (m_keymap)
        xkb_keymap_unref(m_keymap);
    if (m_xkb)
        xkb_context_unref(m_xkb);
}

void CWlrVirtualInjector::emitCode(int code, bool down) {
    if (!m_connected)
        return;
    if (code >= BTN_MISC) {
        zwlr_virtual_pointer_v1_button(m_pointer, nowMs(), static_cast<uint32_t>(code),
                                       down ? WL_POINTER_BUTTON_STATE_PRESSED
                                            : WL_POINTER_BUTTON_STATE_RELEASED);
        zwlr_virtual_pointer_v1_frame(m_pointer);
        return;
    }
    zwp_virtual_keyboard_v1_key(m_keyboard, nowMs(), static_cast<uint32_t>(code),
                                down ? WL_KEYBOARD_KEY_STATE_PRESSED
                                     : WL_KEYBOARD_KEY_STATE_RELEASED);
    // A virtual keyboard's modifier state is ours to tell: the compositor does not derive it.
    xkb_state_update_key(m_state, static_cast<xkb_keycode_t>(code + 8),
                         down ? XKB_KEY_DOWN : XKB_KEY_UP);
    zwp_virtual_keyboard_v1_modifiers(
        m_keyboard, xkb_state_serialize_mods(m_state, XKB_STATE_MODS_DEPRESSED),
        xkb_state_serialize_mods(m_state, XKB_STATE_MODS_LATCHED),
        xkb_state_serialize_mods(m_state, XKB_STATE_MODS_LOCKED),
        xkb_state_serialize_layout(m_state, XKB_STATE_LAYOUT_EFFECTIVE));
}

void CWlrVirtualInjector::endBatch() {
    if (m_connected)
        m_connected = m_connection.roundtrip();
}

void CWlrVirtualInjector::setExtent(int width, int height) {
    m_width = width;
    m_height = height;
}

void CWlrVirtualInjector::moveTo(int x, int y) {
    if (!m_connected || m_width <= 0 || m_height <= 0)
        return;
    zwlr_virtual_pointer_v1_motion_absolute(
        m_pointer, nowMs(), static_cast<uint32_t>(std::max(0, x)),
        static_cast<uint32_t>(std::max(0, y)), static_cast<uint32_t>(m_width),
        static_cast<uint32_t>(m_height));
    zwlr_virtual_pointer_v1_frame(m_pointer);
    endBatch();
}

void CWlrVirtualInjector::moveBy(int dx, int dy) {
    if (!m_connected)
        return;
    zwlr_virtual_pointer_v1_motion(m_pointer, nowMs(), wl_fixed_from_int(dx),
                                   wl_fixed_from_int(dy));
    zwlr_virtual_pointer_v1_frame(m_pointer);
    endBatch();
}

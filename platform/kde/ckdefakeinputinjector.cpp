#include "platform/kde/ckdefakeinputinjector.h"

#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include "fake-input-client-protocol.h"

namespace {

// Keyboard keys came with this version; absolute motion with the one before.
constexpr uint32_t kKeysVersion = 4;

} // namespace

std::unique_ptr<CKdeFakeInputInjector> CKdeFakeInputInjector::create() {
    std::unique_ptr<CKdeFakeInputInjector> injector(new CKdeFakeInputInjector);
    CWaylandConnection& c = injector->m_connection;
    if (!c.isOpen())
        return nullptr;
    injector->m_input = static_cast<org_kde_kwin_fake_input*>(
        c.bind(&org_kde_kwin_fake_input_interface, kKeysVersion));
    if (!injector->m_input ||
        wl_proxy_get_version(reinterpret_cast<wl_proxy*>(injector->m_input)) < kKeysVersion)
        return nullptr;
    org_kde_kwin_fake_input_authenticate(injector->m_input, "Tavrio",
                                         "Presenter pen: clicks and slide-show keys");
    injector->m_connected = c.roundtrip();
    if (!injector->m_connected)
        return nullptr;
    return injector;
}

CKdeFakeInputInjector::~CKdeFakeInputInjector() {
    if (m_connected)
        releaseAll();
    if (m_input)
        wl_proxy_destroy(reinterpret_cast<wl_proxy*>(m_input));
}

void CKdeFakeInputInjector::emitCode(int code, bool down) {
    if (!m_connected)
        return;
    const uint32_t state =
        down ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED;
    if (code >= BTN_MISC)
        org_kde_kwin_fake_input_button(m_input, static_cast<uint32_t>(code), state);
    else
        org_kde_kwin_fake_input_keyboard_key(m_input, static_cast<uint32_t>(code), state);
}

void CKdeFakeInputInjector::endBatch() {
    if (m_connected)
        m_connected = m_connection.roundtrip();
}

void CKdeFakeInputInjector::moveTo(int x, int y) {
    if (!m_connected)
        return;
    org_kde_kwin_fake_input_pointer_motion_absolute(m_input, wl_fixed_from_int(x),
                                                    wl_fixed_from_int(y));
    endBatch();
}

void CKdeFakeInputInjector::moveBy(int dx, int dy) {
    if (!m_connected)
        return;
    org_kde_kwin_fake_input_pointer_motion(m_input, wl_fixed_from_int(dx), wl_fixed_from_int(dy));
    endBatch();
}

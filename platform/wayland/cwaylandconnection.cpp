#include "platform/wayland/cwaylandconnection.h"

#include <algorithm>
#include <cstdlib>

#include <wayland-client.h>

CWaylandConnection::CWaylandConnection() {
    // Without a name libwayland would try "wayland-0", which may be another session's.
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (!name || !*name)
        return;
    m_display = wl_display_connect(name);
    if (!m_display)
        return;
    static const wl_registry_listener listener = {&CWaylandConnection::onGlobal,
                                                  &CWaylandConnection::onGlobalRemove};
    m_registry = wl_display_get_registry(m_display);
    wl_registry_add_listener(m_registry, &listener, this);
    if (wl_display_roundtrip(m_display) < 0) {
        wl_registry_destroy(m_registry);
        m_registry = nullptr;
        wl_display_disconnect(m_display);
        m_display = nullptr;
    }
}

CWaylandConnection::~CWaylandConnection() {
    if (m_registry)
        wl_registry_destroy(m_registry);
    if (m_display)
        wl_display_disconnect(m_display);
}

void CWaylandConnection::onGlobal(void* data, wl_registry*, uint32_t name, const char* interface,
                                  uint32_t version) {
    static_cast<CWaylandConnection*>(data)->m_globals.push_back({name, interface, version});
}

void CWaylandConnection::onGlobalRemove(void* data, wl_registry*, uint32_t name) {
    auto& globals = static_cast<CWaylandConnection*>(data)->m_globals;
    globals.erase(std::remove_if(globals.begin(), globals.end(),
                                 [name](const Global& g) { return g.name == name; }),
                  globals.end());
}

bool CWaylandConnection::offers(const char* interface) const {
    return std::any_of(m_globals.begin(), m_globals.end(),
                       [interface](const Global& g) { return g.interface == interface; });
}

std::vector<void*> CWaylandConnection::bindAll(const wl_interface* interface, uint32_t version) {
    std::vector<void*> bound;
    if (!m_registry)
        return bound;
    for (const Global& g : m_globals) {
        if (g.interface == interface->name)
            bound.push_back(
                wl_registry_bind(m_registry, g.name, interface, std::min(version, g.version)));
    }
    return bound;
}

void* CWaylandConnection::bind(const wl_interface* interface, uint32_t version) {
    if (!m_registry)
        return nullptr;
    for (const Global& g : m_globals) {
        if (g.interface == interface->name)
            return wl_registry_bind(m_registry, g.name, interface, std::min(version, g.version));
    }
    return nullptr;
}

bool CWaylandConnection::roundtrip() {
    return m_display && wl_display_roundtrip(m_display) >= 0;
}

bool CWaylandConnection::readEvents() {
    if (!m_display)
        return false;
    while (wl_display_prepare_read(m_display) != 0)
        wl_display_dispatch_pending(m_display);
    wl_display_flush(m_display);
    // The caller's notifier said there is data, so this does not wait.
    const bool broken =
        wl_display_read_events(m_display) < 0 || wl_display_dispatch_pending(m_display) < 0;
    // Requests made by the listeners leave now.
    wl_display_flush(m_display);
    return !broken;
}

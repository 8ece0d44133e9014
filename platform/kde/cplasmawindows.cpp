#include "platform/kde/cplasmawindows.h"

#include <algorithm>

#include <wayland-client.h>

#include "plasma-window-management-client-protocol.h"

struct CPlasmaWindows::Window {
    CPlasmaWindows* owner = nullptr;
    org_kde_plasma_window* window = nullptr;
    unsigned long id = 0;
};

namespace {

using Window = CPlasmaWindows::Window;

// The interface's version from which new windows are named by a uuid.
constexpr uint32_t kUuidVersion = 13;

template <typename... Args> void ignore(void*, org_kde_plasma_window*, Args...) {}

CToplevelList::Toplevel* toplevelOf(void* data) {
    auto* w = static_cast<Window*>(data);
    return w->owner->find(w->id);
}

} // namespace

std::unique_ptr<CPlasmaWindows> CPlasmaWindows::create() {
    std::unique_ptr<CPlasmaWindows> list(new CPlasmaWindows);
    if (!list->setUp())
        return nullptr;
    return list;
}

CPlasmaWindows::~CPlasmaWindows() {
    for (const auto& w : m_windows)
        org_kde_plasma_window_destroy(w->window);
    if (m_management)
        org_kde_plasma_window_management_destroy(m_management);
    if (m_connection.isOpen())
        wl_display_flush(m_connection.display());
}

bool CPlasmaWindows::setUp() {
    if (!m_connection.isOpen())
        return false;
    m_management = static_cast<org_kde_plasma_window_management*>(
        m_connection.bind(&org_kde_plasma_window_management_interface, 16));
    if (!m_management)
        return false;
    static const org_kde_plasma_window_management_listener listener = {
        [](void*, org_kde_plasma_window_management*, uint32_t) {},
        [](void* data, org_kde_plasma_window_management* management, uint32_t id) {
            if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(management)) >= kUuidVersion)
                return;
            static_cast<CPlasmaWindows*>(data)->track(
                org_kde_plasma_window_management_get_window(management, id));
        },
        [](void*, org_kde_plasma_window_management*, wl_array*) {},
        [](void*, org_kde_plasma_window_management*, const char*) {},
        [](void* data, org_kde_plasma_window_management* management, uint32_t, const char* uuid) {
            static_cast<CPlasmaWindows*>(data)->track(
                org_kde_plasma_window_management_get_window_by_uuid(management, uuid));
        },
    };
    org_kde_plasma_window_management_add_listener(m_management, &listener, this);
    // The windows there are now, then their states.
    if (!m_connection.roundtrip() || !m_connection.roundtrip())
        return false;
    watch();
    return true;
}

void CPlasmaWindows::track(org_kde_plasma_window* window) {
    static const org_kde_plasma_window_listener listener = {
        ignore<const char*>,
        [](void* data, org_kde_plasma_window*, const char* appId) {
            if (Toplevel* t = toplevelOf(data))
                t->appId = appId ? appId : "";
        },
        [](void* data, org_kde_plasma_window*, uint32_t flags) {
            if (Toplevel* t = toplevelOf(data)) {
                t->active = flags & ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_ACTIVE;
                t->fullScreen = flags & ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_FULLSCREEN;
            }
        },
        ignore<int32_t>,
        ignore<const char*>,
        [](void* data, org_kde_plasma_window*) {
            auto* w = static_cast<Window*>(data);
            w->owner->forget(w);
        },
        ignore<>,
        ignore<org_kde_plasma_window*>,
        ignore<int32_t, int32_t, uint32_t, uint32_t>,
        ignore<>,
        [](void* data, org_kde_plasma_window*, uint32_t pid) {
            if (Toplevel* t = toplevelOf(data))
                t->pid = pid;
        },
        ignore<const char*>,
        ignore<const char*>,
        ignore<const char*, const char*>,
        ignore<const char*>,
        ignore<const char*>,
        ignore<const char*>,
    };
    auto w = std::make_unique<Window>();
    w->owner = this;
    w->window = window;
    w->id = add().id;
    org_kde_plasma_window_add_listener(window, &listener, w.get());
    m_windows.push_back(std::move(w));
}

void CPlasmaWindows::forget(Window* window) {
    remove(window->id);
    org_kde_plasma_window_destroy(window->window);
    m_windows.erase(std::remove_if(m_windows.begin(), m_windows.end(),
                                   [window](const auto& w) { return w.get() == window; }),
                    m_windows.end());
}

void CPlasmaWindows::requestActivation(unsigned long id) {
    if (broken())
        return;
    const auto it = std::find_if(m_windows.begin(), m_windows.end(),
                                 [id](const auto& w) { return w->id == id; });
    if (it == m_windows.end())
        return;
    org_kde_plasma_window_set_state((*it)->window, ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_ACTIVE,
                                    ORG_KDE_PLASMA_WINDOW_MANAGEMENT_STATE_ACTIVE);
    wl_display_flush(m_connection.display());
}

#include "platform/wayland/cwlrtoplevels.h"

#include <algorithm>

#include <wayland-client.h>

#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

// What the compositor said of one window since its last "done", applied at the next one.
struct CWlrToplevels::Handle {
    CWlrToplevels* owner = nullptr;
    zwlr_foreign_toplevel_handle_v1* handle = nullptr;
    unsigned long id = 0;
    std::string appId;
    bool active = false;
    bool fullScreen = false;
};

namespace {

using Handle = CWlrToplevels::Handle;

void onTitle(void*, zwlr_foreign_toplevel_handle_v1*, const char*) {}

void onAppId(void* data, zwlr_foreign_toplevel_handle_v1*, const char* appId) {
    static_cast<Handle*>(data)->appId = appId ? appId : "";
}

void onOutput(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}

void onState(void* data, zwlr_foreign_toplevel_handle_v1*, wl_array* states) {
    auto* h = static_cast<Handle*>(data);
    h->active = false;
    h->fullScreen = false;
    const auto* state = static_cast<const uint32_t*>(states->data);
    for (size_t i = 0; i < states->size / sizeof(uint32_t); ++i) {
        h->active |= state[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED;
        h->fullScreen |= state[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_FULLSCREEN;
    }
}

void onParent(void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {}

} // namespace

std::unique_ptr<CWlrToplevels> CWlrToplevels::create() {
    std::unique_ptr<CWlrToplevels> list(new CWlrToplevels);
    if (!list->setUp())
        return nullptr;
    return list;
}

CWlrToplevels::~CWlrToplevels() {
    for (const auto& h : m_handles)
        zwlr_foreign_toplevel_handle_v1_destroy(h->handle);
    if (m_manager) {
        // Its "finished" would destroy it; we are not there to read it.
        zwlr_foreign_toplevel_manager_v1_stop(m_manager);
        zwlr_foreign_toplevel_manager_v1_destroy(m_manager);
    }
    if (m_seat)
        wl_seat_destroy(m_seat);
    if (m_connection.isOpen())
        wl_display_flush(m_connection.display());
}

bool CWlrToplevels::setUp() {
    if (!m_connection.isOpen())
        return false;
    m_manager = static_cast<zwlr_foreign_toplevel_manager_v1*>(
        m_connection.bind(&zwlr_foreign_toplevel_manager_v1_interface, 3));
    m_seat = static_cast<wl_seat*>(m_connection.bind(&wl_seat_interface, 1));
    if (!m_manager)
        return false;
    static const zwlr_foreign_toplevel_manager_v1_listener managerListener = {
        [](void* data, zwlr_foreign_toplevel_manager_v1*, zwlr_foreign_toplevel_handle_v1* handle) {
            static const zwlr_foreign_toplevel_handle_v1_listener listener = {
                onTitle,
                onAppId,
                onOutput,
                onOutput,
                onState,
                [](void* data, zwlr_foreign_toplevel_handle_v1*) {
                    auto* h = static_cast<Handle*>(data);
                    if (Toplevel* t = h->owner->find(h->id)) {
                        t->appId = h->appId;
                        t->active = h->active;
                        t->fullScreen = h->fullScreen;
                    }
                },
                [](void* data, zwlr_foreign_toplevel_handle_v1* handle) {
                    auto* h = static_cast<Handle*>(data);
                    CWlrToplevels* owner = h->owner;
                    owner->remove(h->id);
                    zwlr_foreign_toplevel_handle_v1_destroy(handle);
                    auto& handles = owner->m_handles;
                    handles.erase(
                        std::remove_if(handles.begin(), handles.end(),
                                       [h](const auto& other) { return other.get() == h; }),
                        handles.end());
                },
                onParent,
            };
            auto* owner = static_cast<CWlrToplevels*>(data);
            auto h = std::make_unique<Handle>();
            h->owner = owner;
            h->handle = handle;
            h->id = owner->add().id;
            zwlr_foreign_toplevel_handle_v1_add_listener(handle, &listener, h.get());
            owner->m_handles.push_back(std::move(h));
        },
        [](void* data, zwlr_foreign_toplevel_manager_v1* manager) {
            auto* owner = static_cast<CWlrToplevels*>(data);
            zwlr_foreign_toplevel_manager_v1_destroy(manager);
            owner->m_manager = nullptr;
        },
    };
    zwlr_foreign_toplevel_manager_v1_add_listener(m_manager, &managerListener, this);
    // The windows there are now, each told with its state.
    if (!m_connection.roundtrip())
        return false;
    watch();
    return true;
}

bool CWlrToplevels::refresh() {
    return CWaylandToplevels::refresh() && m_manager;
}

void CWlrToplevels::requestActivation(unsigned long id) {
    if (!m_seat || broken())
        return;
    const auto it = std::find_if(m_handles.begin(), m_handles.end(),
                                 [id](const auto& h) { return h->id == id; });
    if (it == m_handles.end())
        return;
    zwlr_foreign_toplevel_handle_v1_activate((*it)->handle, m_seat);
    wl_display_flush(m_connection.display());
}

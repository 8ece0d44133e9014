#pragma once

#include <memory>
#include <vector>

#include "platform/wayland/cwaylandtoplevels.h"

struct wl_seat;
struct zwlr_foreign_toplevel_handle_v1;
struct zwlr_foreign_toplevel_manager_v1;

// The windows of a wlroots desktop (sway and others) as its task bars see them, through the
// foreign toplevel interface on a Wayland connection of its own, read from the event loop:
// native windows and Xwayland's alike, each with its app id, activated and full-screen states.
class CWlrToplevels : public CWaylandToplevels {
    Q_OBJECT
public:
    ~CWlrToplevels() override;

    // Null when there is no compositor or it offers no such list.
    static std::unique_ptr<CWlrToplevels> create();

    struct Handle;

protected:
    bool refresh() override;
    void requestActivation(unsigned long id) override;

private:
    CWlrToplevels() = default;
    bool setUp();

    zwlr_foreign_toplevel_manager_v1* m_manager = nullptr;
    wl_seat* m_seat = nullptr;
    std::vector<std::unique_ptr<Handle>> m_handles;
};

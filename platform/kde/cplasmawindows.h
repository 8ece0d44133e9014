#pragma once

#include <memory>
#include <vector>

#include "platform/wayland/cwaylandtoplevels.h"

struct org_kde_plasma_window;
struct org_kde_plasma_window_management;

// The windows of a KDE Plasma session as its task manager sees them, through KWin's plasma
// window management on a Wayland connection of its own, read from the event loop: each with its
// app id, process, active and full-screen states. KWin offers it only to programs whose installed
// desktop file names the interface (X-KDE-Wayland-Interfaces) with the binary that runs.
class CPlasmaWindows : public CWaylandToplevels {
    Q_OBJECT
public:
    ~CPlasmaWindows() override;

    // Null when there is no compositor or it does not offer us the list.
    static std::unique_ptr<CPlasmaWindows> create();

    struct Window;

protected:
    void requestActivation(unsigned long id) override;

private:
    CPlasmaWindows() = default;
    bool setUp();
    void track(org_kde_plasma_window* window);
    void forget(Window* window);

    org_kde_plasma_window_management* m_management = nullptr;
    std::vector<std::unique_ptr<Window>> m_windows;
};

#pragma once

#include <memory>
#include <vector>

#include <QObject>

#include "platform/ctoplevellist.h"
#include "platform/wayland/cwaylandconnection.h"

class QSocketNotifier;
struct org_kde_plasma_window;
struct org_kde_plasma_window_management;

// The windows of a KDE Plasma session as its task manager sees them, through KWin's plasma
// window management on a Wayland connection of its own, read from the event loop: each with its
// app id, process, active and full-screen states. KWin offers it only to programs whose installed
// desktop file names the interface (X-KDE-Wayland-Interfaces) with the binary that runs.
class CPlasmaWindows : public QObject, public CToplevelList {
    Q_OBJECT
public:
    ~CPlasmaWindows() override;

    // Null when there is no compositor or it does not offer us the list.
    static std::unique_ptr<CPlasmaWindows> create();

    struct Window;

protected:
    bool refresh() override;
    void requestActivation(unsigned long id) override;

private:
    CPlasmaWindows() = default;
    bool setUp();
    void readEvents();
    void track(org_kde_plasma_window* window);
    void forget(Window* window);

    CWaylandConnection m_connection;
    org_kde_plasma_window_management* m_management = nullptr;
    std::vector<std::unique_ptr<Window>> m_windows;
    QSocketNotifier* m_notifier = nullptr;
    bool m_broken = false;
};

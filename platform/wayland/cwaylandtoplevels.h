#pragma once

#include <QObject>

#include "platform/ctoplevellist.h"
#include "platform/wayland/cwaylandconnection.h"

class QSocketNotifier;

// A compositor's window list read on a Wayland connection of its own: what the back ends of
// wlroots and KWin share. The connection is read from the event loop once watched, and brought
// up to date before each question.
class CWaylandToplevels : public QObject, public CToplevelList {
    Q_OBJECT
protected:
    CWaylandToplevels() = default;

    // Once the listeners are set and the first answers read: reads on from the event loop.
    void watch();
    // What changed a moment ago (a show just started) may still be on its way.
    bool refresh() override;
    bool broken() const { return m_broken; }

    CWaylandConnection m_connection;

private:
    void readEvents();

    QSocketNotifier* m_notifier = nullptr;
    bool m_broken = false;
};

#include "platform/wayland/cwaylandtoplevels.h"

#include <QSocketNotifier>

#include <wayland-client.h>

void CWaylandToplevels::watch() {
    m_notifier =
        new QSocketNotifier(wl_display_get_fd(m_connection.display()), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CWaylandToplevels::readEvents);
}

void CWaylandToplevels::readEvents() {
    if (!m_connection.readEvents()) {
        m_broken = true;
        m_notifier->setEnabled(false);
    }
}

bool CWaylandToplevels::refresh() {
    m_broken = m_broken || !m_connection.roundtrip();
    return !m_broken;
}

#pragma once

#include <QProcess>
#include <QTemporaryDir>

// A real window manager (openbox) on the tests' X display, with its settings and cache in a
// folder of its own, so that windows are managed, focused and activated as on a desktop. Ended
// when the object goes.
class XWindowManager {
public:
    ~XWindowManager();
    // Starts it on $DISPLAY and waits until it manages the screen; false when it is not
    // installed or did not come up.
    bool start();

private:
    QTemporaryDir m_home;
    QProcess m_process;
};

#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A real window manager on the tests' X display, with its settings and cache in a folder of its
// own, so that windows are managed, focused and activated as on a desktop. Ended when the object
// goes.
class XWindowManager {
public:
    // The window managers the tests run: a stacking one with its own menus (openbox, the
    // default), Xfce's (xfwm4), a tiling one (i3) and one that stacks managed windows under a
    // full-screen one (fluxbox).
    enum class Kind { Openbox, Xfwm4, I3, Fluxbox };

    explicit XWindowManager(Kind kind = Kind::Openbox)
        : m_kind(kind) {}
    ~XWindowManager();
    XWindowManager(const XWindowManager&) = delete;
    XWindowManager& operator=(const XWindowManager&) = delete;

    static QString name(Kind kind);
    // Whether its program is installed.
    static bool installed(Kind kind);

    // Starts it on $DISPLAY and waits until it manages the screen; false when it is not
    // installed or did not come up.
    bool start();
    void stop();

private:
    // Started as the leader of a process group of its own, which ends with it.
    class Process : public QProcess {
    protected:
        void setupChildProcess() override;
    };

    Kind m_kind;
    QTemporaryDir m_home;
    Process m_process;
};

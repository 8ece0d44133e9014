#pragma once

#include <functional>

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include "support/sessionprocess.h"

// A private headless desktop session with Xwayland for one test process: a compositor that
// runs the test's X windows and the program under test, and a virtual keyboard and pointer that
// stay for the session's life.
class DesktopSession {
public:
    virtual ~DesktopSession() = default;

    // Before start(): the share folder of an installed build, whose desktop entries and GNOME
    // Shell extensions the session then knows (the extension enabled).
    void addInstalledData(const QString& share) { m_installedData = share; }
    // Starts the session with one output of that size; false, with the reason, when it did not
    // come up.
    virtual bool start(int width, int height, QString* why) = 0;
    virtual void stop() = 0;
    // Feeds lines to the virtual input ("key CODE 1|0", "tap CODE", "button CODE 1|0",
    // "motion X Y", "rel DX DY", "at X Y": where the pointer went when the program warped it;
    // Linux key and button codes, motion absolute on the output),
    // and returns once the compositor has them.
    bool send(const QStringList& lines);

    // The compositor's socket as an absolute path (a valid WAYLAND_DISPLAY) and Xwayland's ":N".
    QString waylandDisplay() const { return m_wayland; }
    QString xDisplay() const { return m_x; }
    // What the session gives its clients: both displays, the desktop's name, and where it has
    // them, its session bus and the X server's key.
    virtual QProcessEnvironment clientEnvironment() const;
    // Points this process at the session.
    void exportEnvironment() const;
    // For main(), before the application object: when installed, starts the session and points
    // Qt at its Xwayland, or else at the offscreen platform. False when not installed; *why says
    // why a session that was tried did not come up.
    bool startBeforeApplication(bool installed, int width, int height, QString* why);

protected:
    // A fresh folder only the session's account can use, named after prefix.
    static QString makeRuntimeFolder(const QString& prefix);
    // Polls ready every 20 ms until it holds or ms passed.
    static bool waitFor(const std::function<bool()>& ready, int ms);
    // The last lines of a log, for a session that did not come up.
    static QString tail(const QString& path, int lines = 15);
    // Starts the virtual input (tests/tools/vinput) in that environment, for an output of that
    // size; stopInput() ends it.
    bool startInput(const QProcessEnvironment& env, int width, int height);
    void stopInput();
    // Removes the session's folder and forgets what the session gave its clients.
    void forgetSession();

    QString m_installedData;
    QString m_folder; // the session's own folder, removed at the end
    QString m_wayland;
    QString m_x;
    QString m_bus;        // its session bus, where it has one of its own
    QString m_xauthority; // the X server's key, where it has one
    SessionProcess m_input;
};

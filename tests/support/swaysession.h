#pragma once

#include <QProcess>
#include <QString>

// A child that ends when the test process does, however that ends.
class SessionProcess : public QProcess {
protected:
    void setupChildProcess() override;
};

// A private headless sway (software rendering, no input devices of the machine) with Xwayland,
// for one test process, and a virtual keyboard and pointer that stay for the session's life.
// sway refuses to run as root, so as root the compositor runs as nobody in a runtime folder of
// its own; the test's own clients stay root and reach it by path. Ends with the object.
class SwaySession {
public:
    SwaySession() = default;
    ~SwaySession();
    SwaySession(const SwaySession&) = delete;
    SwaySession& operator=(const SwaySession&) = delete;

    // Whether sway and Xwayland are installed.
    static bool available();

    // Starts the session with one output of that size; false, with the reason, when it did not
    // come up.
    bool start(int width, int height, QString* why);
    // For main(), before the application object: starts the session where sway is installed and
    // points Qt at its Xwayland, or else at the offscreen platform. False when sway is missing;
    // *why says why a session that was tried did not come up.
    bool startBeforeApplication(int width, int height, QString* why);
    void stop();

    // The compositor's socket as an absolute path (a valid WAYLAND_DISPLAY) and Xwayland's ":N".
    QString waylandDisplay() const { return m_wayland; }
    QString xDisplay() const { return m_x; }
    // Points this process's WAYLAND_DISPLAY and DISPLAY at the session.
    void exportEnvironment() const;

    // Feeds lines to the virtual input ("key CODE 1|0", "tap CODE", "button CODE 1|0",
    // "motion X Y", "rel DX DY"), and returns once the compositor has them.
    bool send(const QStringList& lines);

private:
    QString m_folder;
    QString m_wayland;
    QString m_x;
    SessionProcess m_sway;
    SessionProcess m_input;
};

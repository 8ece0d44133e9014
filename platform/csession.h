#pragma once

#include <memory>

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QVariantMap>
#include <Qt>

#include "platform/iscreengrabber.h"
#include "input/ckeyboardhandler.h"

class IInputInjector;

// The one place that knows which desktop session this is: decided once at start from the
// environment and what the compositor offers, it hands out what depends on it (the platform Qt
// starts on, where the pen is heard from, what sends keys and clicks, what takes pictures of the
// screen, how the overlays stand to the window manager), so that nothing else tests the session.
class CSession {
public:
    enum class Session { X11, Wayland };
    // Which compositor a Wayland session runs; None in an X11 session.
    enum class Desktop { None, Gnome, Kde, Wlroots, Other };
    // Where the pictures of the screen come from.
    enum class Grabber {
        X11,            // the X server itself (the main window's own grab)
        WlrScreencopy,  // wlroots' screen copy
        KWinThenPortal, // KWin's screenshot interface, the portal when it refuses
        Portal,         // the desktop portal's Screenshot interface
    };

    // The variables that decide, as the process got them.
    struct Environment {
        QString sessionType;    // XDG_SESSION_TYPE
        QString waylandDisplay; // WAYLAND_DISPLAY
        QString display;        // DISPLAY: where Xwayland (or the X server) is
        QString currentDesktop; // XDG_CURRENT_DESKTOP, a list separated by colons
        QString qtPlatform;     // QT_QPA_PLATFORM, when the user set it
        static Environment of(const QProcessEnvironment& env);
    };
    // What the session's compositor offers to a client; nothing outside a Wayland session.
    struct Offered {
        bool screencopy = false;   // zwlr_screencopy_manager_v1
        bool virtualInput = false; // the wlroots virtual keyboard and pointer
        bool kdeFakeInput = false; // org_kde_kwin_fake_input
        // Read from the compositor WAYLAND_DISPLAY names; nothing when there is none.
        static Offered probe();
    };
    struct Decision {
        Session session = Session::X11;
        Desktop desktop = Desktop::None;
        QString desktopName;   // as the about panel names it; empty when the session says nothing
        bool xwayland = false; // a Wayland session whose X server runs our windows
        // What QT_QPA_PLATFORM is set to before Qt starts; empty: left as it is.
        QByteArray qtPlatform;
        Grabber grabber = Grabber::X11;
        // Tool overlays are out of the window manager's hands, so they stay above a full-screen
        // presentation and never take the keyboard from it.
        bool overlaysBypassWindowManager = false;
        bool overlaysTakeKeyboard = true;
        // Every Wayland compositor blends a translucent window over the live screen (an X server
        // may run without a compositor), so the tools that need no frozen picture show over what
        // is on the screen, at once, without a picture of it.
        bool overlaysSeeThrough = false;
    };

    static Decision decide(const Environment& env, const Offered& offered);

    // This process's choice: its environment and, in a Wayland session, what the compositor
    // offers.
    explicit CSession(const QProcessEnvironment& env);
    explicit CSession(const Decision& decision);
    ~CSession();
    CSession(const CSession&) = delete;
    CSession& operator=(const CSession&) = delete;

    const Decision& decision() const { return m_decision; }
    bool isWayland() const { return m_decision.session == Session::Wayland; }

    // Before the application object: the platform for the windows. Makes this the choice the
    // windows ask for (current()).
    void prepareQt() const;
    CKeyboardHandler::Listener listener(int setting, const QByteArray& environment) const;
    // In a Wayland session, opens the session's input device and sends the presentation actions
    // through it until this object goes; an X11 session keeps XTest. Once, after Qt started.
    void openInjector();
    // Lets go of what the device holds and removes it; done on quit, while the session is there.
    void closeInjector();
    // What takes the pictures; null in an X11 session, where the main window grabs the X screen.
    std::unique_ptr<IScreenGrabber> makeScreenGrabber() const;
    // Whether an overlay takes the keyboard from the window under it, which then needs it back.
    bool overlaysTakeKeyboard() const { return m_decision.overlaysTakeKeyboard; }

    // The names of the session and the mechanisms, language-neutral: for the log and the about
    // panel. A Wayland session of an unnamed desktop has an empty name.
    QString sessionName() const;
    QString inputMechanism() const { return m_inputMechanism; }
    QString pictureMechanism() const;
    // One line for the log.
    QString summary() const;
    // What the about panel shows: wayland (bool), desktop, xwayland (bool), input, pictures.
    QVariantMap aboutFacts() const;

    // The choice prepareQt() made current; an X11 session's until then (tests that make windows
    // without one).
    static const Decision& current();
    // The window flags a tool overlay adds for the current choice.
    static Qt::WindowFlags overlayFlags();

private:
    Decision m_decision;
    std::unique_ptr<IInputInjector> m_injector;
    QString m_inputMechanism;
};

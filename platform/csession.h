#pragma once

#include <memory>

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QVariantMap>

#include "platform/iinputinjector.h"
#include "platform/ikeysource.h"
#include "platform/ioverlaywindows.h"
#include "platform/iscreengrabber.h"
#include "platform/iwindowfacts.h"

class CGnomeShell;
class CKeyboardHandler;
class IPointer;

// The one place that knows which desktop session this is: decided once at start from the
// environment and what the compositor offers, it hands out what depends on it (the platform Qt
// starts on, where the pen is heard from, what sends keys and clicks, what is known of the
// windows, what takes pictures of the screen, how the overlays stand to the window manager),
// so that nothing else tests the session. Made once in main and handed to whoever needs it.
class CSession {
public:
    enum class Session { X11, Wayland };
    // Which compositor a Wayland session runs; None in an X11 session.
    enum class Desktop { None, Gnome, Kde, Wlroots, Other };
    // Where the pictures of the screen come from.
    enum class Grabber {
        X11,                  // the X server itself
        WlrScreencopy,        // wlroots' screen copy
        KWinThenPortal,       // KWin's screenshot interface, the portal when it refuses
        GnomeShellThenPortal, // our GNOME Shell extension, the portal where it does not serve
        Portal,               // the desktop portal's Screenshot interface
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
        // presentation and never take the keyboard from it: X windows, in an X11 session too.
        bool overlaysBypassWindowManager = true;
        bool overlaysTakeKeyboard = false;
        // Every Wayland compositor blends a translucent window over the live screen (an X server
        // may run without a compositor), so the tools that need no frozen picture show over what
        // is on the screen, at once, without a picture of it.
        bool overlaysSeeThrough = false;
    };

    static Decision decide(const Environment& env, const Offered& offered);
    // Whether the variables name a Wayland session (XDG_SESSION_TYPE, else WAYLAND_DISPLAY).
    static bool isWaylandSession(const QProcessEnvironment& env);
    // The receiver's nodes in a Wayland session, where an X client hears only what is typed
    // into other X clients. In an X11 session XRecord, which needs no set-up, unless the
    // setting (ListenToReceiver 1) asks for the receiver, or the chords are to be kept from
    // the programs and canKeepChords says that the receiver's nodes can do so; the environment
    // variable TAVRIO_LISTENER ("evdev" or "xrecord") decides over the settings there.
    static IKeySource::Kind chooseListener(bool waylandSession, int setting,
                                           const QByteArray& environment, bool keepChords = false,
                                           bool canKeepChords = false);

    // This process's choice: its environment and, in a Wayland session, what the compositor
    // offers.
    explicit CSession(const QProcessEnvironment& env);
    explicit CSession(const Decision& decision);
    ~CSession();
    CSession(const CSession&) = delete;
    CSession& operator=(const CSession&) = delete;

    const Decision& decision() const { return m_decision; }
    bool isWayland() const { return m_decision.session == Session::Wayland; }
    // How the tool overlays stand to the window manager.
    IOverlayWindows::Policy overlayPolicy() const;

    // Before any other X or Qt call of the process.
    static void prepareProcess();
    // Before the application object: the platform for the windows.
    void prepareQt() const;
    // Whether the display the windows go to answers. After NoAnswer a thread is left waiting on
    // the X server: the process may only end, with _Exit.
    enum class Reach { Answers, CannotOpenX, NoAnswer, NoCompositor };
    Reach displayReach() const;
    // The display the windows go to, as DISPLAY or WAYLAND_DISPLAY names it.
    QString displayName() const;
    // keepChords: the setting KeepChords; whether the receiver's nodes can keep them is found
    // out here, in an X11 session only.
    IKeySource::Kind listener(int setting, const QByteArray& environment,
                              bool keepChords = false) const;
    // Ends the program cleanly once the X server under the windows or the listener is gone.
    void watchDisplayLoss(CKeyboardHandler& handler) const;

    // Once, after Qt started: opens what sends the presentation actions (the session's input
    // device, made at start so that the compositor has taken it in before the first press),
    // what tells of the windows and what the overlays need. Until then, and where nothing
    // serves, the null back ends answer.
    void openBackEnds();
    // Lets go of what the input device holds and removes it; done on quit, while the session is
    // there.
    void closeBackEnds();
    IInputInjector& injector() const { return *m_injector; }
    IWindowFacts& windowFacts() const { return *m_windows; }
    const IOverlayWindows& overlayWindows() const { return *m_overlayWindows; }
    // What takes the pictures of the screen.
    std::unique_ptr<IScreenGrabber> makeScreenGrabber() const;

    // What the session offers the pen, for the first-start dialog and the notices.
    bool serverRecords() const;    // the X server of the windows has RECORD
    bool serverFakesInput() const; // and XTEST
    bool udevWatches() const;      // udev's announcements of devices can be received

    // The names of the session and the mechanisms, language-neutral: for the log and the about
    // panel. A Wayland session of an unnamed desktop has an empty name.
    QString sessionName() const;
    QString inputMechanism() const { return m_inputMechanism; }
    QString pictureMechanism() const;
    // What tells of the windows: "ewmh", and in a Wayland session the compositor's own list
    // ("wlr-foreign-toplevel", "plasma-window-management", "gnome-shell-extension").
    QString windowsMechanism() const { return m_windowsMechanism; }
    // Our GNOME Shell extension's client in a GNOME session, null elsewhere.
    CGnomeShell* gnomeShell() const;
    // Where the pointer is when a tool opens, in a Wayland session, where the toolkit's idea of
    // it may be stale; null in an X11 session, where it is not.
    IPointer* pointer() const { return m_toolPointer.get(); }
    // One line for the log.
    QString summary() const;
    // What the about panel shows: wayland (bool), desktop, xwayland (bool), input, pictures,
    // windows.
    QVariantMap aboutFacts() const;

private:
    void openWaylandWindowFacts(bool xwayland);

    Decision m_decision;
    std::unique_ptr<CGnomeShell> m_gnomeShell;
    std::unique_ptr<IPointer> m_kwinPointer;
    // The compositor's own pointer where it tells or takes more than the X server's (GNOME
    // through our extension, KWin's fake input); null elsewhere.
    IPointer* m_pointer = nullptr;
    std::unique_ptr<IPointer> m_toolPointer;
    std::unique_ptr<IInputInjector> m_ownInjector;
    std::unique_ptr<IWindowFacts> m_ownWindows;
    std::unique_ptr<IOverlayWindows> m_ownOverlayWindows;
    IInputInjector* m_injector;
    IWindowFacts* m_windows;
    IOverlayWindows* m_overlayWindows;
    QString m_inputMechanism;
    QString m_windowsMechanism;
};

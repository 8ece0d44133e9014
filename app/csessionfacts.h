#pragma once

#include <vector>

#include <QString>
#include <QVariantList>

#include "platform/csession.h"

class CKeyboardHandler;

// What this desktop session gives the pen, found out once at start: one fact per thing the pen
// needs, met or not, with where it comes from or what to do. The first-start dialog shows one
// row per fact; a back end that needs something of its own adds its fact in of().
class CSessionFacts {
public:
    // What a fact is about; the page draws a matching icon.
    enum class Need {
        HearKeys,       // the pen's chords reach the program
        SendInput,      // clicks and slide-show keys reach other programs
        PictureScreen,  // the frozen picture and the screenshot
        KeepChords,     // the pen's chords reach no program
        ShellExtension, // GNOME: our extension, which tells windows and the pointer and pictures
        ShowTools,      // the tools and boards can show above a full-screen presentation
    };

    // Where our GNOME Shell extension stands in the session; None outside GNOME.
    enum class Extension { None, Serving, Refused, Disabled, NotLoaded };

    // The texts are source texts of the "CSessionFacts" context, translated when shown, so the
    // dialog shows them in the language installed at that moment.
    struct Fact {
        Need need = Need::HearKeys;
        bool met = false;
        const char* title = "";
        const char* detail = ""; // where it comes from when met, what to do when not
        // What the row's button does, when it has one: "enable" (the GNOME Shell extension).
        const char* action = "";
    };

    // What start-up knows about the session.
    struct Session {
        bool wayland = false;          // an X client hears and reaches only other X clients
        bool listening = false;        // the global input capture started
        bool serverRecords = false;    // the X server has RECORD
        bool serverFakesInput = false; // the X server has XTEST
        // The keys come from the receiver's own input nodes, not from the X server.
        bool hearsReceiver = false;
        bool receiverReadable = true; // no receiver node refused us
        bool udevWatches = true;      // udev's device announcements can be received
        // What becomes of the pen's chords.
        IKeySource::Chords chords = IKeySource::Chords::ListenOnly;
        // Wayland: the device that sends keys and clicks ("uinput", "wlr-virtual-input",
        // "kde-fake-input"; empty when there is none) and where pictures come from.
        QString inputMechanism;
        CSession::Grabber grabber = CSession::Grabber::X11;
        Extension shellExtension = Extension::None;
        // Our windows can stay above a show (X windows); a row says so only where they cannot.
        bool toolsShow = true;
    };

    static CSessionFacts of(const Session& session);
    // This session, as the session object and the input capture tell it.
    static Session probe(const CSession& session, const CKeyboardHandler& handler);

    // The extension's row (and the picture row it serves) once its state has changed.
    void setShellExtension(Extension state);
    // Asks GNOME Shell to enable our extension; then what it says of it.
    static Extension enableShellExtension();

    const std::vector<Fact>& facts() const { return m_facts; }
    bool allMet() const;
    // One map per fact for the page, translated now: need (an icon name), met, title, detail.
    QVariantList rows() const;

private:
    std::vector<Fact> m_facts;
};

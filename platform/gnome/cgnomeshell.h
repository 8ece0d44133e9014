#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QDBusConnection>
#include <QPoint>
#include <QString>
#include <QStringList>

#include "platform/ipointer.h"

class IWindowFacts;

// Our GNOME Shell extension, as the session bus offers it: GNOME Shell lets no other program
// read its windows or its pointer, nor picture its screen without the portal's dialog. The
// extension answers only the installed binary, so what this copy gets depends on being it.
class CGnomeShell : public IPointer {
public:
    // The extension's id, and its service on the session bus.
    static const QString kUuid;
    static const QString kService;
    static const QString kPath;
    static const QString kInterface;

    // Where it stands with the running shell.
    enum class State {
        Serving,   // enabled, and it answers this program
        Refused,   // enabled, but this is not the installed binary
        Disabled,  // installed and known to the shell, switched off
        NotLoaded, // not known to the running shell: installed since the login, or not at all
        NoShell,   // no GNOME Shell on the bus
    };

    explicit CGnomeShell(const QDBusConnection& bus = QDBusConnection::sessionBus());

    State state() const;
    // Asks GNOME Shell to enable the extension; false where it cannot (not loaded, no shell).
    bool enable() const;

    // The window with the keyboard: its id in the shell, its program's names (app id, WM_CLASS)
    // and whether it shows full screen, or its program shows a window over a whole monitor.
    struct Focused {
        quint64 id = 0;
        QStringList names;
        bool showing = false;
    };
    std::optional<Focused> focusedWindow() const;
    bool activate(quint64 id) const;

    std::optional<QPoint> position() override;
    bool warp(QPoint to) override;
    // Presses and releases Linux key and button codes, in order, as one call.
    bool input(const std::vector<std::pair<int, bool>>& events) const;

    // The window facts that come from the extension, asked at each use; when it does not answer,
    // no window is named.
    std::unique_ptr<IWindowFacts> windowFacts();

    const QDBusConnection& bus() const { return m_bus; }

private:
    QDBusConnection m_bus;
};

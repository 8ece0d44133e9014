#pragma once

#include <memory>

#include <QDBusConnection>
#include <QObject>

#include "platform/iscreengrabber.h"

// Pictures through our GNOME Shell extension, which writes a PNG of the whole screen into a pipe
// we hand it: no dialog, no file left behind. Where the extension does not serve this program
// (not enabled yet, or another binary), the fallback (the portal) takes the request over, but
// only once GNOME has stored the user's "Allow": its question is asked once, at start, never in
// the middle of a talk, where it would cover the slide and take the keyboard; until it is
// answered, a picture fails at once.
class CGnomeShellGrabber : public QObject, public IScreenGrabber {
    Q_OBJECT
public:
    explicit CGnomeShellGrabber(std::unique_ptr<IScreenGrabber> fallback,
                                const QDBusConnection& bus = QDBusConnection::sessionBus(),
                                int timeoutMs = kScreenGrabTimeoutMs);
    ~CGnomeShellGrabber() override;

    void grab(const QRect& area, QObject* context, Done done) override;
    QString mechanism() const override;

    // What GNOME has stored of the user's answer to the portal's question.
    enum class Permission { Granted, Refused, NotAsked };
    Permission portalPermission() const;

private:
    // At start, where the portal would ask: one request, so that the question comes now.
    void askAtStart();
    // Whether the extension is on the bus now (it may come or go with the shell).
    bool extensionServes() const;

    std::unique_ptr<IScreenGrabber> m_fallback;
    QDBusConnection m_bus;
    int m_timeoutMs;
};

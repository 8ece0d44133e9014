#pragma once

#include <memory>

#include <QDBusConnection>
#include <QObject>

#include "platform/iscreengrabber.h"

// Pictures through our GNOME Shell extension, which writes a PNG of the whole screen into a pipe
// we hand it: no dialog, no file left behind, and never the portal's question in the middle of
// a talk. Where the extension does not serve this program (not enabled, or another binary), the
// fallback (the portal) takes the request over.
class CGnomeShellGrabber : public QObject, public IScreenGrabber {
    Q_OBJECT
public:
    explicit CGnomeShellGrabber(std::unique_ptr<IScreenGrabber> fallback,
                                const QDBusConnection& bus = QDBusConnection::sessionBus(),
                                int timeoutMs = kScreenGrabTimeoutMs);
    ~CGnomeShellGrabber() override;

    void grab(const QRect& area, QObject* context, Done done) override;
    QString mechanism() const override;

private:
    // Whether the extension is on the bus now (it may come or go with the shell).
    bool extensionServes() const;

    std::unique_ptr<IScreenGrabber> m_fallback;
    QDBusConnection m_bus;
    int m_timeoutMs;
};

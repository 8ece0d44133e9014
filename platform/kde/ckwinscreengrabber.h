#pragma once

#include <memory>

#include <QDBusConnection>
#include <QObject>

#include "platform/iscreengrabber.h"

// Pictures through KWin's screenshot interface (ScreenShot2), raw pixels written into a pipe.
// KWin serves only programs whose installed desktop file names the interface
// (X-KDE-DBUS-Restricted-Interfaces) with the binary it runs; once it refuses, every request goes
// to the fallback (the portal) instead.
class CKWinScreenGrabber : public QObject, public IScreenGrabber {
    Q_OBJECT
public:
    CKWinScreenGrabber(std::unique_ptr<IScreenGrabber> fallback,
                       const QDBusConnection& bus = QDBusConnection::sessionBus(),
                       int timeoutMs = kScreenGrabTimeoutMs);
    ~CKWinScreenGrabber() override;

    void grab(const QRect& area, QObject* context, Done done) override;
    QString mechanism() const override;

private:
    std::unique_ptr<IScreenGrabber> m_fallback;
    QDBusConnection m_bus;
    int m_timeoutMs;
    bool m_refused = false;
};

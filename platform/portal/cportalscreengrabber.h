#pragma once

#include <memory>
#include <vector>

#include <QDBusConnection>
#include <QObject>

#include "platform/iscreengrabber.h"

class CPendingGrab;
class QDBusMessage;

// Pictures through the desktop portal's Screenshot interface, without its dialog
// (interactive=false): GNOME's way for unsandboxed programs. The first request in a session makes
// GNOME ask the user once; an unanswered question never gets a reply, so every request is
// bounded. The portal saves the picture as a file: it is loaded and deleted, even when it comes
// after the deadline.
class CPortalScreenGrabber : public QObject, public IScreenGrabber {
    Q_OBJECT
public:
    explicit CPortalScreenGrabber(const QDBusConnection& bus = QDBusConnection::sessionBus(),
                                  int timeoutMs = kScreenGrabTimeoutMs);
    ~CPortalScreenGrabber() override;

    void grab(const QRect& area, QObject* context, Done done) override;
    QString mechanism() const override { return QStringLiteral("screenshot-portal"); }

private slots:
    void onResponse(const QDBusMessage& message);

private:
    struct Request {
        unsigned id;
        QString path;
        QRect area;
        std::shared_ptr<CPendingGrab> pending;
    };
    void listen(const QString& path);
    void forget(const QString& path);
    void closeRequest(const QString& path);

    QDBusConnection m_bus;
    int m_timeoutMs;
    unsigned m_serial = 0;
    std::vector<Request> m_requests;
};

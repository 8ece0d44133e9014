#pragma once

#include <memory>
#include <vector>

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QSize>
#include <QThread>

#include "platform/iscreengrabber.h"

class CPendingGrab;
class QDBusMessage;

// Pictures through the desktop portal's Screenshot interface, without its dialog
// (interactive=false): GNOME's way for unsandboxed programs. The first request in a session makes
// GNOME ask the user once; an unanswered question never gets a reply, so every request is
// bounded. The portal saves the picture as a file: it is loaded and deleted, even when it comes
// after the deadline. Only a regular file whose picture has the desktop's size (read from its
// header first) is decoded, and that on a thread of its own: the answer names any file, which
// could be a FIFO, or a picture too large to hold.
class CPortalScreenGrabber : public QObject, public IScreenGrabber {
    Q_OBJECT
public:
    explicit CPortalScreenGrabber(const QDBusConnection& bus = QDBusConnection::sessionBus(),
                                  int timeoutMs = kScreenGrabTimeoutMs);
    ~CPortalScreenGrabber() override;

    void grab(const QRect& area, QObject* context, Done done) override;
    QString mechanism() const override { return QStringLiteral("screenshot-portal"); }

    // The picture in the regular file at path when its size is one of sizes; null otherwise,
    // decoding nothing.
    static QImage readPicture(const QString& path, const QList<QSize>& sizes);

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
    // Lives in m_thread, which decodes; the answers come back through m_receiver.
    QThread m_thread;
    QObject* m_worker = nullptr;
    QObject m_receiver;
};

#include "platform/portal/cportalscreengrabber.h"

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include "platform/cpendinggrab.h"
#include "platform/grabgeometry.h"
#include "settings/cregularfile.h"

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kRequest = QStringLiteral("org.freedesktop.portal.Request");

QRect desktopGeometry(const QRect& area) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->virtualGeometry() : area;
}

} // namespace

CPortalScreenGrabber::CPortalScreenGrabber(const QDBusConnection& bus, int timeoutMs)
    : m_bus(bus)
    , m_timeoutMs(timeoutMs) {
    m_thread.setObjectName(QStringLiteral("portal picture"));
    m_worker = new QObject;
    m_worker->moveToThread(&m_thread);
    m_thread.start();
}

CPortalScreenGrabber::~CPortalScreenGrabber() {
    for (const Request& r : m_requests)
        closeRequest(r.path);
    m_thread.quit();
    m_thread.wait();
    delete m_worker;
}

QImage CPortalScreenGrabber::readPicture(const QString& path, const QList<QSize>& sizes) {
    struct stat info;
    const int fd = CRegularFile::open(path, &info);
    if (fd < 0)
        return QImage();
    QFile file;
    QImage picture;
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        QImageReader reader(&file);
        if (sizes.contains(reader.size()))
            reader.read(&picture);
    } else {
        ::close(fd);
    }
    return picture;
}

void CPortalScreenGrabber::listen(const QString& path) {
    m_bus.connect(kService, path, kRequest, QStringLiteral("Response"), this,
                  SLOT(onResponse(QDBusMessage)));
}

void CPortalScreenGrabber::forget(const QString& path) {
    m_bus.disconnect(kService, path, kRequest, QStringLiteral("Response"), this,
                     SLOT(onResponse(QDBusMessage)));
    m_requests.erase(std::remove_if(m_requests.begin(), m_requests.end(),
                                    [&](const Request& r) { return r.path == path; }),
                     m_requests.end());
}

void CPortalScreenGrabber::closeRequest(const QString& path) {
    m_bus.send(QDBusMessage::createMethodCall(kService, path, kRequest, QStringLiteral("Close")));
}

void CPortalScreenGrabber::grab(const QRect& area, QObject* context, Done done) {
    auto pending = CPendingGrab::start(context, std::move(done), m_timeoutMs);
    if (!m_bus.isConnected()) {
        CPendingGrab::finishLater(pending, QImage());
        return;
    }
    // The request's object path follows from our bus name and the token, so the answer is
    // listened for before the call can cause it.
    const QString token = QStringLiteral("tavrio%1").arg(++m_serial);
    QString sender = m_bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString path = kPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
    m_requests.push_back({m_serial, path, area, pending});
    listen(path);

    QDBusMessage call = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.portal.Screenshot"),
        QStringLiteral("Screenshot"));
    const QVariantMap options{{QStringLiteral("handle_token"), token},
                              {QStringLiteral("interactive"), false},
                              {QStringLiteral("modal"), false}};
    call << QString() << options;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, m_timeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, path, pending](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                QDBusPendingReply<QDBusObjectPath> reply = *w;
                if (reply.isError()) {
                    pending->finish(QImage());
                    forget(path);
                    return;
                }
                // Portals before version 0.9 chose the path themselves.
                const QString actual = reply.value().path();
                if (actual != path) {
                    for (Request& r : m_requests) {
                        if (r.path == path)
                            r.path = actual;
                    }
                    m_bus.disconnect(kService, path, kRequest, QStringLiteral("Response"), this,
                                     SLOT(onResponse(QDBusMessage)));
                    listen(actual);
                }
            });
    // Unanswered at the deadline, the portal is told to drop the request; it stays listened
    // for, so that a picture still sent is deleted when it comes.
    QTimer::singleShot(m_timeoutMs, this, [this, id = m_serial] {
        for (const Request& r : m_requests) {
            if (r.id == id)
                closeRequest(r.path);
        }
    });
}

void CPortalScreenGrabber::onResponse(const QDBusMessage& message) {
    const auto it = std::find_if(m_requests.begin(), m_requests.end(),
                                 [&](const Request& r) { return r.path == message.path(); });
    if (it == m_requests.end())
        return;
    const Request request = *it;
    forget(request.path);
    const QList<QVariant> args = message.arguments();
    const uint code = args.value(0).toUInt();
    const QVariantMap results = qdbus_cast<QVariantMap>(args.value(1));
    const QString file = QUrl(results.value(QStringLiteral("uri")).toString()).toLocalFile();
    if (code != 0 || file.isEmpty()) {
        request.pending->finish(QImage());
        return;
    }
    // The whole desktop, in its logical pixels or the primary screen's device pixels.
    const QRect desktop = desktopGeometry(request.area);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    const QList<QSize> sizes{desktop.size(), (QSizeF(desktop.size()) * ratio).toSize()};
    QMetaObject::invokeMethod(
        m_worker,
        [this, file, sizes, desktop, request] {
            const QImage picture = readPicture(file, sizes);
            // Only a file that held the picture is ours to delete.
            if (!picture.isNull())
                QFile::remove(file);
            QMetaObject::invokeMethod(
                &m_receiver,
                [picture, desktop, request] {
                    request.pending->finish(GrabGeometry::crop(picture, desktop, request.area));
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

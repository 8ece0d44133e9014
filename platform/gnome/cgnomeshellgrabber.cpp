#include "platform/gnome/cgnomeshellgrabber.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include "platform/cpendinggrab.h"
#include "platform/cpipereader.h"
#include "platform/gnome/cgnomeshell.h"
#include "platform/grabgeometry.h"

namespace {

// Soon after the start-up window shows.
constexpr int kAskAtStartMs = 200;
// Asked as a picture is wanted: the store answers at once or not at all.
constexpr int kLookupMs = 500;

// What one capture has so far: the PNG from the pipe and whether the shell said it is done.
struct Capture {
    std::shared_ptr<CPendingGrab> pending;
    QRect area;
    QByteArray png;
    bool ended = false;
    bool answered = false;

    void tryFinish() {
        if (!ended || !answered)
            return;
        const QImage picture = QImage::fromData(png, "PNG");
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect desktop = screen ? screen->virtualGeometry() : area;
        pending->finish(GrabGeometry::crop(picture, desktop, area));
    }
};

} // namespace

CGnomeShellGrabber::CGnomeShellGrabber(std::unique_ptr<IScreenGrabber> fallback,
                                       const QDBusConnection& bus, int timeoutMs)
    : m_fallback(std::move(fallback))
    , m_bus(bus)
    , m_timeoutMs(timeoutMs) {
    // Made at start: the question, where it comes, comes while the start-up window shows.
    if (m_fallback)
        QTimer::singleShot(kAskAtStartMs, this, &CGnomeShellGrabber::askAtStart);
}

CGnomeShellGrabber::Permission CGnomeShellGrabber::portalPermission() const {
    QDBusMessage lookup = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.impl.portal.PermissionStore"),
        QStringLiteral("/org/freedesktop/impl/portal/PermissionStore"),
        QStringLiteral("org.freedesktop.impl.portal.PermissionStore"), QStringLiteral("Lookup"));
    lookup << QStringLiteral("screenshot") << QStringLiteral("screenshot");
    static const int registered = qDBusRegisterMetaType<QMap<QString, QStringList>>();
    Q_UNUSED(registered);
    const QDBusMessage reply = m_bus.call(lookup, QDBus::Block, kLookupMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return Permission::NotAsked;
    // Programs outside a sandbox share the empty application id.
    const QStringList answer =
        qdbus_cast<QMap<QString, QStringList>>(reply.arguments().at(0)).value(QString());
    if (answer.contains(QLatin1String("yes")))
        return Permission::Granted;
    return answer.isEmpty() ? Permission::NotAsked : Permission::Refused;
}

void CGnomeShellGrabber::askAtStart() {
    if (extensionServes() || portalPermission() != Permission::NotAsked)
        return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    m_fallback->grab(screen ? screen->geometry() : QRect(), this, [](const QImage&) {});
}

CGnomeShellGrabber::~CGnomeShellGrabber() = default;

bool CGnomeShellGrabber::extensionServes() const {
    return m_bus.isConnected() && m_bus.interface() &&
           m_bus.interface()->isServiceRegistered(CGnomeShell::kService);
}

QString CGnomeShellGrabber::mechanism() const {
    if (!extensionServes() && m_fallback)
        return m_fallback->mechanism();
    return QStringLiteral("gnome-shell-extension");
}

void CGnomeShellGrabber::grab(const QRect& area, QObject* context, Done done) {
    if (!extensionServes()) {
        if (m_fallback && portalPermission() == Permission::Granted)
            m_fallback->grab(area, context, std::move(done));
        else
            CPendingGrab::finishLater(CPendingGrab::start(context, std::move(done), 0), QImage());
        return;
    }
    // The fallback must be able to take over this very request when the extension refuses.
    auto pending = CPendingGrab::start(context, done, m_timeoutMs);
    auto capture = std::make_shared<Capture>();
    capture->pending = pending;
    capture->area = area;
    // The extension closes its end before it answers: once it has, all there is has come.
    CPipeReader* reader = CPipeReader::open(
        this,
        [capture](const QByteArray& png) {
            capture->png = png;
            capture->ended = true;
            capture->tryFinish();
        },
        [capture](const QByteArray&) { return capture->answered; });
    if (!reader) {
        CPendingGrab::finishLater(pending, QImage());
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(CGnomeShell::kService, CGnomeShell::kPath,
                                       CGnomeShell::kInterface, QStringLiteral("Screenshot"));
    call << QVariant::fromValue(QDBusUnixFileDescriptor(reader->writeEnd()));
    QDBusPendingCall reply = m_bus.asyncCall(call, m_timeoutMs);
    // The message holds its own copy of the write end: the pipe ends when the shell closes its.
    reader->closeWriteEnd();
    auto* watcher = new QDBusPendingCallWatcher(reply, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, capture, area, context = QPointer<QObject>(context),
             hadContext = context != nullptr, done,
             reader = QPointer<CPipeReader>(reader)](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                const QDBusPendingReply<> answer = *w;
                if (!answer.isError()) {
                    capture->answered = true;
                    if (reader)
                        reader->readNow();
                    capture->tryFinish();
                    return;
                }
                if (reader)
                    reader->deleteLater();
                // Refused (not the installed binary) or gone: the fallback takes it over.
                if (m_fallback && !capture->pending->isFinished()) {
                    capture->pending = std::make_shared<CPendingGrab>(nullptr, nullptr);
                    if (!hadContext || context)
                        m_fallback->grab(area, context, done);
                    return;
                }
                capture->pending->finish(QImage());
            });
}

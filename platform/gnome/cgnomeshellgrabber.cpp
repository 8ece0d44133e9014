#include "platform/gnome/cgnomeshellgrabber.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include "platform/cpendinggrab.h"
#include "platform/cpipereader.h"
#include "platform/gnome/cgnomeshell.h"
#include "platform/grabgeometry.h"

namespace {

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
    , m_timeoutMs(timeoutMs) {}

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
        if (m_fallback)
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

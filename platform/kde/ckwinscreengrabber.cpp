#include "platform/kde/ckwinscreengrabber.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QPointer>

#include "platform/cpendinggrab.h"
#include "platform/cpipereader.h"

namespace {

// What one capture has so far: the pixels from the pipe and the reply that describes them.
struct Capture {
    std::shared_ptr<CPendingGrab> pending;
    QByteArray data;
    bool ended = false; // the pipe is closed by the writer
    bool described = false;
    QVariantMap description;

    // The pixels the description announces have all come.
    bool hasAll(const QByteArray& pixels) const {
        const qint64 stride = description.value(QStringLiteral("stride")).toLongLong();
        const qint64 height = description.value(QStringLiteral("height")).toLongLong();
        return described && stride > 0 && height > 0 && pixels.size() >= stride * height;
    }

    void tryFinish() {
        if (!ended || !described)
            return;
        const int width = description.value(QStringLiteral("width")).toInt();
        const int height = description.value(QStringLiteral("height")).toInt();
        const int stride = description.value(QStringLiteral("stride")).toInt();
        const auto format = QImage::Format(description.value(QStringLiteral("format")).toInt());
        const bool complete = width > 0 && height > 0 && stride >= width &&
                              format > QImage::Format_Invalid && format < QImage::NImageFormats &&
                              data.size() >= qint64(stride) * height;
        if (!complete) {
            pending->finish(QImage());
            return;
        }
        const QImage view(reinterpret_cast<const uchar*>(data.constData()), width, height, stride,
                          format);
        pending->finish(view.convertToFormat(QImage::Format_RGB32));
    }
};

} // namespace

CKWinScreenGrabber::CKWinScreenGrabber(std::unique_ptr<IScreenGrabber> fallback,
                                       const QDBusConnection& bus, int timeoutMs)
    : m_fallback(std::move(fallback))
    , m_bus(bus)
    , m_timeoutMs(timeoutMs) {}

CKWinScreenGrabber::~CKWinScreenGrabber() = default;

QString CKWinScreenGrabber::mechanism() const {
    if (m_refused && m_fallback)
        return m_fallback->mechanism();
    return QStringLiteral("kwin-screenshot2");
}

void CKWinScreenGrabber::grab(const QRect& area, QObject* context, Done done) {
    if (m_refused && m_fallback) {
        m_fallback->grab(area, context, std::move(done));
        return;
    }
    // The fallback must be able to take over this very request, so the caller's answer is held
    // here until KWin has either refused or answered.
    auto pending = CPendingGrab::start(context, done, m_timeoutMs);
    auto capture = std::make_shared<Capture>();
    capture->pending = pending;
    CPipeReader* reader = m_bus.isConnected()
                              ? CPipeReader::open(this,
                                                  [capture](const QByteArray& data) {
                                                      capture->data = data;
                                                      capture->ended = true;
                                                      capture->tryFinish();
                                                  })
                              : nullptr;
    if (!reader) {
        CPendingGrab::finishLater(pending, QImage());
        return;
    }

    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.kde.KWin"), QStringLiteral("/org/kde/KWin/ScreenShot2"),
        QStringLiteral("org.kde.KWin.ScreenShot2"), QStringLiteral("CaptureArea"));
    const QVariantMap options{{QStringLiteral("include-cursor"), false},
                              {QStringLiteral("native-resolution"), true}};
    call << area.x() << area.y() << uint(area.width()) << uint(area.height()) << options
         << QVariant::fromValue(QDBusUnixFileDescriptor(reader->writeEnd()));
    // The message holds its own copy of the write end; ours goes, so that the pipe ends when
    // KWin closes its copy.
    QDBusPendingCall reply = m_bus.asyncCall(call, m_timeoutMs);
    reader->closeWriteEnd();
    const QPointer<CPipeReader> notifier = reader;

    auto* watcher = new QDBusPendingCallWatcher(reply, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, capture, area, context = QPointer<QObject>(context),
             hadContext = context != nullptr, done, notifier](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                QDBusPendingReply<QVariantMap> answer = *w;
                if (answer.isError()) {
                    if (notifier)
                        notifier->deleteLater();
                    // Refused, or no screenshot effect (KWin without OpenGL has none).
                    const QString error = answer.error().name();
                    const bool refused =
                        error.endsWith(QLatin1String(".NoAuthorized")) ||
                        error == QLatin1String("org.freedesktop.DBus.Error.UnknownObject") ||
                        error == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod");
                    if (refused && m_fallback && !capture->pending->isFinished()) {
                        m_refused = true;
                        // This request becomes the fallback's; ours ends unanswered.
                        capture->pending = std::make_shared<CPendingGrab>(nullptr, nullptr);
                        if (!hadContext || context)
                            m_fallback->grab(area, context, done);
                        return;
                    }
                    capture->pending->finish(QImage());
                    return;
                }
                capture->description = answer.value();
                capture->described = true;
                if (notifier)
                    notifier->readNow();
                capture->tryFinish();
            });
}

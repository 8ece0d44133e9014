#include <thread>

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/grabgeometry.h"
#include "platform/kde/ckwinscreengrabber.h"
#include "platform/portal/cportalscreengrabber.h"
#include "platform/wayland/cwlrscreencopygrabber.h"
#include "support/fakescreencopy.h"
#include "support/fifoguard.h"
#include "support/privatebus.h"

namespace {

// Short, so that the rows that wait for the deadline stay quick.
constexpr int kTimeoutMs = 400;
// For rows that must be answered in time: a loaded machine running the sanitizer build takes
// longer than the short deadline to write and read a picture.
constexpr int kPatientTimeoutMs = 20000;

QImage pattern(const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(20, 120, 200));
    QPainter p(&image);
    p.fillRect(QRect(QPoint(0, 0), size / 2), QColor(220, 40, 30));
    p.fillRect(QRect(size.width() - 3, size.height() - 3, 3, 3), Qt::white);
    return image;
}

const QString kRequestPrefix = QStringLiteral("/org/freedesktop/portal/desktop/request/");

// A request object the fake portal made: it only hears whether it was closed.
class FakeRequest : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")
public:
    bool closed = false;
public slots:
    void Close() { closed = true; }
};

// The desktop portal's Screenshot interface as a test wants it to behave.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")
public:
    // Oversized: a picture twice the screen's size; Fifo: a FIFO where the picture should be.
    enum Behaviour { Answers, Cancels, NeverAnswers, AnswersLate, Oversized, Fifo };

    FakePortal(QDBusConnection bus, const QString& folder)
        : m_bus(bus)
        , m_folder(folder) {}

    Behaviour behaviour = Answers;
    QSize size;
    QStringList written;
    QVariantMap lastOptions;
    std::vector<std::unique_ptr<FakeRequest>> requests;
    std::unique_ptr<FifoGuard> fifoGuard;

public slots:
    QDBusObjectPath Screenshot(const QString&, const QVariantMap& options,
                               const QDBusMessage& message) {
        lastOptions = options;
        QString sender = message.service().mid(1);
        sender.replace('.', '_');
        const QString path =
            kRequestPrefix + sender + '/' + options.value("handle_token").toString();
        requests.push_back(std::make_unique<FakeRequest>());
        m_bus.registerObject(path, requests.back().get(), QDBusConnection::ExportAllSlots);
        const int delay = behaviour == AnswersLate ? kTimeoutMs * 2 : 10;
        if (behaviour != NeverAnswers)
            QTimer::singleShot(delay, this, [this, path] { respond(path); });
        return QDBusObjectPath(path);
    }

private:
    void respond(const QString& path) {
        QVariantMap results;
        uint code = 1;
        if (behaviour != Cancels) {
            const QString file =
                m_folder + QStringLiteral("/Screenshot-%1.png").arg(written.size());
            if (behaviour == Fifo) {
                ::mkfifo(QFile::encodeName(file).constData(), 0600);
                fifoGuard = std::make_unique<FifoGuard>(file);
            } else {
                pattern(behaviour == Oversized ? size * 2 : size).save(file);
            }
            written << file;
            results.insert("uri", QUrl::fromLocalFile(file).toString());
            code = 0;
        }
        QDBusMessage signal =
            QDBusMessage::createSignal(path, "org.freedesktop.portal.Request", "Response");
        signal << code << results;
        m_bus.send(signal);
    }

    QDBusConnection m_bus;
    QString m_folder;
};

// KWin's ScreenShot2, serving or refusing.
class FakeKWin : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.KWin.ScreenShot2")
public:
    bool refuses = false;
    QImage served;
    QList<QRect> asked;

public slots:
    QVariantMap CaptureArea(int x, int y, uint width, uint height, const QVariantMap&,
                            const QDBusUnixFileDescriptor& pipe) {
        asked << QRect(x, y, int(width), int(height));
        if (refuses) {
            sendErrorReply("org.kde.KWin.ScreenShot2.Error.NoAuthorized", "not authorised");
            return {};
        }
        // Written from a thread of its own, as KWin does: a pipe holds less than a picture.
        const int fd = dup(pipe.fileDescriptor());
        const QByteArray bytes(reinterpret_cast<const char*>(served.constBits()),
                               int(served.sizeInBytes()));
        std::thread([fd, bytes] {
            qint64 done = 0;
            while (done < bytes.size()) {
                const ssize_t n = write(fd, bytes.constData() + done, size_t(bytes.size() - done));
                if (n <= 0)
                    break;
                done += n;
            }
            close(fd);
        }).detach();
        return {{"type", "raw"},
                {"width", uint(served.width())},
                {"height", uint(served.height())},
                {"stride", uint(served.bytesPerLine())},
                {"format", uint(served.format())}};
    }
};

struct Answer {
    int calls = 0;
    QImage picture;
};

IScreenGrabber::Done recordInto(Answer& answer) {
    return [&answer](const QImage& picture) {
        ++answer.calls;
        answer.picture = picture;
    };
}

} // namespace

// The grabbers that ask the desktop over D-Bus, against fakes on a bus of the test's own.
class TestGrabbers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void crop_data();
    void crop();
    void portal_data();
    void portal();
    void portalAbsentAnswersAtOnce();
    void goneContextIsNotCalled();
    void screencopyTakesOnlyWhatComesInOrder_data();
    void screencopyTakesOnlyWhatComesInOrder();
    void kwinServesRawPixels();
    void kwinRefusalGoesToThePortalForGood();

private:
    QRect screen() const { return QGuiApplication::primaryScreen()->geometry(); }

    QTemporaryDir m_dir;
    std::unique_ptr<PrivateBus> m_bus;
    std::unique_ptr<FakePortal> m_portal;
    std::unique_ptr<FakeKWin> m_kwin;
    QDBusConnection m_service{QString()};
    QDBusConnection m_client{QString()};
};

void TestGrabbers::initTestCase() {
    QVERIFY(m_dir.isValid());
}

void TestGrabbers::init() {
    static int round = 0;
    ++round;
    const QString folder = m_dir.path() + QStringLiteral("/round%1").arg(round);
    QVERIFY(QDir().mkpath(folder));
    m_bus = std::make_unique<PrivateBus>();
    QVERIFY2(m_bus->start(folder), "dbus-daemon did not start");
    m_service = m_bus->connect(QStringLiteral("service%1").arg(round));
    m_client = m_bus->connect(QStringLiteral("client%1").arg(round));
    QVERIFY(m_service.isConnected() && m_client.isConnected());
    m_portal = std::make_unique<FakePortal>(m_service, folder);
    m_portal->size = screen().size();
    m_kwin = std::make_unique<FakeKWin>();
}

void TestGrabbers::cleanup() {
    m_portal.reset();
    m_kwin.reset();
    m_service = QDBusConnection(QString());
    m_client = QDBusConnection(QString());
    m_bus.reset();
}

void TestGrabbers::crop_data() {
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<QRect>("desktop");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("part"); // null: no picture
    QTest::newRow("one screen") << QSize(1920, 1080) << QRect(0, 0, 1920, 1080)
                                << QRect(0, 0, 1920, 1080) << QRect(0, 0, 1920, 1080);
    QTest::newRow("one screen at 2x") << QSize(3840, 2160) << QRect(0, 0, 1920, 1080)
                                      << QRect(0, 0, 1920, 1080) << QRect(0, 0, 3840, 2160);
    QTest::newRow("primary right of another")
        << QSize(3200, 1080) << QRect(0, 0, 3200, 1080) << QRect(1280, 0, 1920, 1080)
        << QRect(1280, 0, 1920, 1080);
    QTest::newRow("primary below, layout not at 0,0")
        << QSize(1920, 1800) << QRect(-100, 0, 1920, 1800) << QRect(-100, 720, 1280, 1080)
        << QRect(0, 720, 1280, 1080);
    QTest::newRow("two screens at 2x") << QSize(6400, 2160) << QRect(0, 0, 3200, 1080)
                                       << QRect(1280, 0, 1920, 1080) << QRect(2560, 0, 3840, 2160);
    QTest::newRow("area outside the picture")
        << QSize(1920, 1080) << QRect(0, 0, 1920, 1080) << QRect(1920, 0, 1920, 1080) << QRect();
}

void TestGrabbers::crop() {
    QFETCH(QSize, pictureSize);
    QFETCH(QRect, desktop);
    QFETCH(QRect, area);
    QFETCH(QRect, part);
    QImage picture(pictureSize, QImage::Format_RGB32);
    // Each pixel names its own place, so the crop's origin shows in its first pixel.
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            line[x] = qRgb(x % 256, y % 256, (x / 256 + y / 256 * 16) % 256);
    }
    const QImage cropped = GrabGeometry::crop(picture, desktop, area);
    QCOMPARE(cropped.isNull(), part.isNull());
    if (!part.isNull()) {
        QCOMPARE(cropped.size(), part.size());
        QCOMPARE(cropped.pixel(0, 0), picture.pixel(part.topLeft()));
        QCOMPARE(cropped.pixel(cropped.width() - 1, cropped.height() - 1),
                 picture.pixel(part.bottomRight()));
    }
}

void TestGrabbers::portal_data() {
    QTest::addColumn<int>("behaviour");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<bool>("closed"); // the portal was told to drop the request
    QTest::addColumn<bool>("kept");   // the file it named stays: it held no picture of ours
    QTest::newRow("answers") << int(FakePortal::Answers) << true << false << false;
    QTest::newRow("cancelled by the user") << int(FakePortal::Cancels) << false << false << false;
    QTest::newRow("never answers") << int(FakePortal::NeverAnswers) << false << true << false;
    QTest::newRow("answers after the deadline")
        << int(FakePortal::AnswersLate) << false << true << false;
    QTest::newRow("answers with a picture larger than the screen")
        << int(FakePortal::Oversized) << false << false << true;
    QTest::newRow("answers with a FIFO") << int(FakePortal::Fifo) << false << false << true;
}

void TestGrabbers::portal() {
    QFETCH(int, behaviour);
    QFETCH(bool, picture);
    QFETCH(bool, closed);
    QFETCH(bool, kept);
    m_portal->behaviour = FakePortal::Behaviour(behaviour);
    QVERIFY(m_service.registerObject("/org/freedesktop/portal/desktop", m_portal.get(),
                                     QDBusConnection::ExportAllSlots));
    QVERIFY(m_service.registerService("org.freedesktop.portal.Desktop"));

    const int timeoutMs = closed ? kTimeoutMs : kPatientTimeoutMs;
    CPortalScreenGrabber grabber(m_client, timeoutMs);
    Answer answer;
    grabber.grab(screen(), nullptr, recordInto(answer));
    QCOMPARE(answer.calls, 0);
    QTRY_COMPARE_WITH_TIMEOUT(answer.calls, 1, timeoutMs * 5);
    QCOMPARE(m_portal->lastOptions.value("interactive").toBool(), false);
    QCOMPARE(answer.picture.isNull(), !picture);
    if (picture)
        QCOMPARE(answer.picture, pattern(screen().size()));
    QCOMPARE(m_portal->requests.size(), size_t(1));
    QTRY_COMPARE(m_portal->requests.front()->closed, closed);
    if (behaviour == FakePortal::AnswersLate)
        QTRY_COMPARE_WITH_TIMEOUT(m_portal->written.size(), 1, kTimeoutMs * 5);
    // Whenever a picture was written, its file is gone, also one that came too late; and the
    // caller heard exactly once.
    for (const QString& file : m_portal->written) {
        if (kept)
            QVERIFY2(QFileInfo::exists(file), qPrintable(file));
        else
            QTRY_VERIFY2(!QFile::exists(file), qPrintable(file));
    }
    if (m_portal->fifoGuard)
        QVERIFY2(!m_portal->fifoGuard->waitedForWriter() && !m_portal->fifoGuard->wasRead(),
                 "the FIFO was waited on or read");
    QTest::qWait(50);
    QCOMPARE(answer.calls, 1);
}

void TestGrabbers::portalAbsentAnswersAtOnce() {
    // Nobody owns the portal's name, and this bus starts nothing for it.
    CPortalScreenGrabber grabber(m_client, 60000);
    Answer answer;
    grabber.grab(screen(), nullptr, recordInto(answer));
    QTRY_COMPARE(answer.calls, 1);
    QVERIFY(answer.picture.isNull());
}

void TestGrabbers::goneContextIsNotCalled() {
    QVERIFY(m_service.registerObject("/org/freedesktop/portal/desktop", m_portal.get(),
                                     QDBusConnection::ExportAllSlots));
    QVERIFY(m_service.registerService("org.freedesktop.portal.Desktop"));
    CPortalScreenGrabber grabber(m_client, kTimeoutMs);
    Answer answer;
    auto context = std::make_unique<QObject>();
    grabber.grab(screen(), context.get(), recordInto(answer));
    context.reset();
    QTRY_COMPARE(m_portal->written.size(), 1);
    QTRY_VERIFY(!QFile::exists(m_portal->written.front()));
    QTest::qWait(kTimeoutMs + 100);
    QCOMPARE(answer.calls, 0);
}

void TestGrabbers::screencopyTakesOnlyWhatComesInOrder_data() {
    QTest::addColumn<int>("order");
    QTest::addColumn<bool>("picture");
    QTest::newRow("in the protocol's order") << int(FakeScreencopy::Order::Proper) << true;
    QTest::newRow("ready before the copy was asked for")
        << int(FakeScreencopy::Order::ReadyBeforeCopy) << false;
    QTest::newRow("two buffers named") << int(FakeScreencopy::Order::TwoBuffers) << false;
}

// A compositor's events out of their order would leave the shared memory blank or part written:
// that is no picture (the caller's notice), never one that could be saved as a screenshot.
void TestGrabbers::screencopyTakesOnlyWhatComesInOrder() {
    QFETCH(int, order);
    QFETCH(bool, picture);
    const QSize output(320, 200);
    FakeScreencopy compositor(output, FakeScreencopy::Order(order));
    QVERIFY(!compositor.socketName().isEmpty());
    qputenv("WAYLAND_DISPLAY", compositor.socketName());
    const std::unique_ptr<CWlrScreencopyGrabber> grabber =
        CWlrScreencopyGrabber::create(kPatientTimeoutMs);
    qunsetenv("WAYLAND_DISPLAY");
    QVERIFY(grabber);
    Answer answer;
    grabber->grab(QRect(QPoint(0, 0), output), nullptr, recordInto(answer));
    QTRY_COMPARE_WITH_TIMEOUT(answer.calls, 1, kPatientTimeoutMs * 2);
    QCOMPARE(answer.picture.isNull(), !picture);
    if (picture) {
        QCOMPARE(answer.picture.size(), output);
        QCOMPARE(answer.picture.pixel(output.width() - 1, output.height() - 1),
                 QRgb(FakeScreencopy::kColour));
    }
}

void TestGrabbers::kwinServesRawPixels() {
    m_kwin->served = pattern(QSize(64, 48)).convertToFormat(QImage::Format_ARGB32);
    QVERIFY(m_service.registerObject("/org/kde/KWin/ScreenShot2", m_kwin.get(),
                                     QDBusConnection::ExportAllSlots));
    QVERIFY(m_service.registerService("org.kde.KWin"));
    CKWinScreenGrabber grabber(nullptr, m_client, kPatientTimeoutMs);
    QCOMPARE(grabber.mechanism(), QStringLiteral("kwin-screenshot2"));
    Answer answer;
    const QRect area(1280, 0, 64, 48);
    grabber.grab(area, nullptr, recordInto(answer));
    QTRY_COMPARE_WITH_TIMEOUT(answer.calls, 1, kPatientTimeoutMs);
    QCOMPARE(m_kwin->asked, QList<QRect>{area});
    QCOMPARE(answer.picture, pattern(QSize(64, 48)));
}

void TestGrabbers::kwinRefusalGoesToThePortalForGood() {
    m_kwin->refuses = true;
    QVERIFY(m_service.registerObject("/org/kde/KWin/ScreenShot2", m_kwin.get(),
                                     QDBusConnection::ExportAllSlots));
    QVERIFY(m_service.registerObject("/org/freedesktop/portal/desktop", m_portal.get(),
                                     QDBusConnection::ExportAllSlots));
    QVERIFY(m_service.registerService("org.kde.KWin"));
    QVERIFY(m_service.registerService("org.freedesktop.portal.Desktop"));
    CKWinScreenGrabber grabber(std::make_unique<CPortalScreenGrabber>(m_client, kPatientTimeoutMs),
                               m_client, kPatientTimeoutMs);
    for (int i = 0; i < 2; ++i) {
        Answer answer;
        grabber.grab(screen(), nullptr, recordInto(answer));
        QTRY_COMPARE_WITH_TIMEOUT(answer.calls, 1, kPatientTimeoutMs);
        QCOMPARE(answer.picture, pattern(screen().size()));
    }
    QCOMPARE(m_kwin->asked.size(), 1);
    QCOMPARE(m_portal->written.size(), 2);
    QCOMPARE(grabber.mechanism(), QStringLiteral("screenshot-portal"));
}

QTEST_MAIN(TestGrabbers)
#include "tst_grabbers.moc"

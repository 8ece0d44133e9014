// GLib first: Qt's "signals" keyword would break its headers.
#include "umockdev/desktopapp.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QX11Info>
#include <QtTest>

#include "app/cqtsetup.h"
#include "platform/wayland/cwlrscreencopygrabber.h"
#include "support/swaysession.h"
#include "support/xtoplevels.h"

namespace {

constexpr int kWait = DesktopApp::kWait;
constexpr QSize kOutput(1024, 768);
const QRect kFirst(QPoint(0, 0), kOutput);
const QRect kSecond(QPoint(1024, 0), kOutput);
const QColor kLaser(255, 22, 0);

} // namespace

// The real program in headless sway with two outputs, the second plugged in as a projector is,
// and a full-screen show on it: the tool's name shows on the show's output, and the laser on
// whichever output the pointer is on, following it across and back, the pointer free between
// them.
class TestSwayMonitorsApp : public QObject {
    Q_OBJECT
public:
    TestSwayMonitorsApp(SwaySession* session, QString error)
        : m_session(session)
        , m_error(std::move(error)) {}

private slots:
    void initTestCase();
    void toolsFollowThePointerAcrossOutputs();
    void cleanupTestCase();

private:
    // The colour at that point of the first output, within the wait.
    bool shows(QPoint at, const QColor& colour, bool equal = true);
    bool programWindowAt(const QRect& area);
    void save(const QString& name, const QRect& output);

    SwaySession* m_session;
    QString m_error;
    std::unique_ptr<IScreenGrabber> m_grabber;
    std::unique_ptr<DesktopApp> m_app;
    QString m_seen;
};

void TestSwayMonitorsApp::initTestCase() {
    if (!m_session)
        QSKIP(qPrintable(m_error));
    QVERIFY2(m_error.isEmpty(), qPrintable(m_error));
    QString why;
    QVERIFY2(m_session->addOutput(kSecond, &why), qPrintable(why));
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::screens().size(), 2, kWait);
    m_grabber = CWlrScreencopyGrabber::create();
    QVERIFY(m_grabber);
    m_app = std::make_unique<DesktopApp>();
    QByteArray said;
    m_app->start(*m_session, &said);
}

void TestSwayMonitorsApp::cleanupTestCase() {
    if (m_app)
        m_app->end();
}

bool TestSwayMonitorsApp::shows(QPoint at, const QColor& colour, bool equal) {
    const QRect output = kFirst;
    const auto look = [&] {
        QImage picture;
        bool answered = false;
        m_grabber->grab(output, nullptr, [&](const QImage& p) {
            picture = p;
            answered = true;
        });
        (void)QTest::qWaitFor([&] { return answered; }, kScreenGrabTimeoutMs * 2);
        return picture.isNull() ? QColor() : picture.pixelColor(at - output.topLeft());
    };
    return DesktopApp::showsWithin(look, at, colour, equal, &m_seen);
}

bool TestSwayMonitorsApp::programWindowAt(const QRect& area) {
    for (const XTopLevels::TopLevel& t : XTopLevels::list(QX11Info::display())) {
        if (t.instance == "tavrio" && t.geometry == area)
            return true;
    }
    return false;
}

void TestSwayMonitorsApp::save(const QString& name, const QRect& output) {
    const QString folder =
        qEnvironmentVariable("TAVRIO_SCREENSHOT_DIR", QDir::temp().filePath("shots"));
    QDir().mkpath(folder);
    bool answered = false;
    m_grabber->grab(output, nullptr, [&](const QImage& picture) {
        picture.save(QStringLiteral("%1/sway-monitors-%2.png").arg(folder, name));
        answered = true;
    });
    (void)QTest::qWaitFor([&] { return answered; }, kScreenGrabTimeoutMs * 2);
}

void TestSwayMonitorsApp::toolsFollowThePointerAcrossOutputs() {
    // The show full screen on the second output, as a presentation program puts it there.
    QVERIFY(m_session->message(
        {QStringLiteral("focus"), QStringLiteral("output"), QStringLiteral("HEADLESS-2")}));
    DesktopShow show;
    show.setGeometry(QRect(kSecond.topLeft() + QPoint(100, 100), QSize(400, 300)));
    QVERIFY(show.open());
    QTRY_COMPARE_WITH_TIMEOUT(show.geometry(), kSecond, kWait);
    const QPoint onFirst(300, 300), onSecond = kSecond.topLeft() + QPoint(400, 300);
    QVERIFY(m_session->send({QStringLiteral("motion %1 %2").arg(onFirst.x()).arg(onFirst.y())}));

    // The tool's name on the show's output, though the pointer is on the other.
    m_app->chord(PenChords::Key2Double);
    const QRect notice(kSecond.topLeft() + QPoint(322, 294), QSize(380, 180));
    QTRY_VERIFY_WITH_TIMEOUT(programWindowAt(notice), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!programWindowAt(notice), kWait);

    // The laser on the show's output, then on the other, and back: over the live screen it
    // has a window on each output, which the pointer is always over. (Pictures of the first
    // output only: the compositor tells no client where its other outputs are, so the screen
    // copy takes the first for all of them.)
    QVERIFY(m_session->send({QStringLiteral("motion %1 %2").arg(onSecond.x()).arg(onSecond.y())}));
    m_app->holdKeyTwo();
    QTRY_VERIFY_WITH_TIMEOUT(programWindowAt(kSecond) && programWindowAt(kFirst), kWait);
    QVERIFY2(shows(onFirst, kLaser, false), qPrintable(m_seen));
    QVERIFY(m_session->send({QStringLiteral("motion %1 %2").arg(onFirst.x()).arg(onFirst.y())}));
    QVERIFY2(shows(onFirst, kLaser), qPrintable(m_seen));
    save(QStringLiteral("laser-first"), kFirst);
    // Nothing held the pointer back at the edge between the outputs.
    QCOMPARE(DesktopApp::pointer(), onFirst);
    const QPoint back = onSecond + QPoint(100, 50);
    QVERIFY(m_session->send({QStringLiteral("motion %1 %2").arg(back.x()).arg(back.y())}));
    QVERIFY2(shows(onFirst, kLaser, false), qPrintable(m_seen));
    QTRY_COMPARE_WITH_TIMEOUT(DesktopApp::pointer(), back, kWait);
    m_app->letGoKeyTwo();
    QTRY_VERIFY_WITH_TIMEOUT(!programWindowAt(kSecond) && !programWindowAt(kFirst), kWait);
    QVERIFY(show.isActiveWindow());
}

int main(int argc, char** argv) {
    CQtSetup::prepareProcess();
    // The session comes first: Qt connects to its Xwayland when the application starts.
    SwaySession session;
    QString error;
    const bool installed =
        session.startBeforeApplication(kOutput.width(), kOutput.height(), &error);
    const std::unique_ptr<QApplication> app = CQtSetup::startApplication(argc, argv);
    TestSwayMonitorsApp test(installed ? &session : nullptr, error);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_swaymonitorsapp_umockdev.moc"

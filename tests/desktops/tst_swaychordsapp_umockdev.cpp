// GLib first: Qt's "signals" keyword would break its headers.
#include "umockdev/desktopapp.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QtTest>

#include <linux/input-event-codes.h>

#include "support/swaysession.h"

namespace {

constexpr int kWait = DesktopApp::kWait;

// A text field that tells what reached it.
class TextField : public QLineEdit {
public:
    QList<int> keys;
    int clicks = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        keys << event->key();
        QLineEdit::keyPressEvent(event);
    }
    void mousePressEvent(QMouseEvent* event) override {
        ++clicks;
        QLineEdit::mousePressEvent(event);
    }
};

} // namespace

// The real program in headless sway where it can keep the pen's chords: the receiver's nodes
// (simulated) may be read, and /dev/uinput (simulated) passes what the program's devices send
// on to the compositor, as the kernel would. What the receiver sends reaches the compositor
// only while the program does not hold its grab, so a chord that is not kept would be typed
// into the text field in front.
class TestSwayChords : public QObject {
    Q_OBJECT
public:
    TestSwayChords(SwaySession* session, QString error)
        : m_session(session)
        , m_error(std::move(error)) {}

private slots:
    void initTestCase();
    void chordsTypeNothingIntoATextField();
    void killedWhileKeyTwoIsHeld();

private:
    SwaySession* m_session;
    QString m_error;
    std::unique_ptr<DesktopApp> m_app;
    TextField m_field;
};

void TestSwayChords::initTestCase() {
    if (!m_session)
        QSKIP(qPrintable(m_error));
    QVERIFY2(m_error.isEmpty(), qPrintable(m_error));
    m_app = std::make_unique<DesktopApp>();
    m_app->handOnThroughSession(*m_session);
    QByteArray said;
    m_app->start(*m_session, &said);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(said.contains("input uinput;"), said.constData());
    QTRY_VERIFY_WITH_TIMEOUT(m_app->receiverGrabbed(), kWait);

    m_field.show();
    QVERIFY(QTest::qWaitForWindowActive(&m_field, kWait));
    m_field.setFocus();
    const QPoint middle = m_field.mapToGlobal(m_field.rect().center());
    QVERIFY(m_session->send({QStringLiteral("motion %1 %2").arg(middle.x()).arg(middle.y())}));
}

// Key 2's click and Key 4's long press do what they do, a click at the pointer and the slide
// show's key, and nothing of their chords reaches the field; the receiver's ordinary key does.
void TestSwayChords::chordsTypeNothingIntoATextField() {
    m_app->chord(PenChords::Key2Single);
    QTRY_COMPARE_WITH_TIMEOUT(m_field.clicks, 1, kWait);
    m_app->chord(PenChords::Key4Long);
    QTRY_VERIFY_WITH_TIMEOUT(m_field.keys.contains(Qt::Key_F5), kWait);
    m_app->tap(KEY_X);
    QTRY_COMPARE_WITH_TIMEOUT(m_field.text(), QStringLiteral("x"), kWait);
    for (int chordKey : {Qt::Key_Control, Qt::Key_Alt, Qt::Key_D, Qt::Key_A})
        QVERIFY2(!m_field.keys.contains(chordKey), qPrintable(QString::number(chordKey, 16)));
}

// Killed while the receiver holds Key 2: the grab ends with the program, none of its devices
// is left holding a key, and the receiver types into the field again as any keyboard.
void TestSwayChords::killedWhileKeyTwoIsHeld() {
    m_app->holdKeyTwo();
    QTest::qWait(500);
    m_app->process().kill();
    QVERIFY(m_app->process().waitForFinished(kWait));
    QTRY_VERIFY_WITH_TIMEOUT(!m_app->receiverGrabbed(), kWait);
    const std::vector<EvdevTestbed::VirtualDevice> devices = m_app->virtualDevices();
    QVERIFY(devices.size() >= 3); // the program's input and a hand-on device per node
    for (const EvdevTestbed::VirtualDevice& device : devices) {
        QVERIFY2(!device.open, device.name.constData());
        QVERIFY2(device.held().empty(), device.name.constData());
    }
    m_app->letGoKeyTwo();
    m_app->tap(KEY_Y);
    QTRY_COMPARE_WITH_TIMEOUT(m_field.text(), QStringLiteral("xy"), kWait);
}

int main(int argc, char** argv) {
    constexpr int kWidth = 1024, kHeight = 768;
    // The session comes first: Qt connects to its Xwayland when the application starts.
    SwaySession session;
    QString error;
    const bool installed = session.startBeforeApplication(kWidth, kHeight, &error);
    QApplication app(argc, argv);
    TestSwayChords test(installed ? &session : nullptr, error);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_swaychordsapp_umockdev.moc"

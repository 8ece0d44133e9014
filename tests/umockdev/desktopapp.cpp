#include "umockdev/desktopapp.h"

#include <QDir>
#include <QDirIterator>
#include <QKeyEvent>
#include <QPainter>
#include <QX11Info>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <utility>

#include <linux/input.h>

#include "platform/evdev/cevdevcodeinjector.h"
#include "support/desktopsession.h"
#include "support/xtoplevels.h"

#include <X11/Xlib.h>

namespace {

constexpr QSize kMainSize(999, 650);
constexpr QSize kBannerSize(300, 60);
// The receiver's codes of the chord's modifiers and of a press's letter.
int code(PenChords::Key key) {
    return CEvdevCodeInjector::linuxFromMac(key);
}
const std::vector<int> kChordKeys = {code(PenChords::KeyControl), code(PenChords::KeyShift),
                                     code(PenChords::KeyOption)};

} // namespace

const QColor DesktopShow::kColour(30, 160, 30);

DesktopShow::DesktopShow() {
    // Headless compositors may draw the cursor into their pictures.
    setCursor(Qt::BlankCursor);
}

bool DesktopShow::open() {
    showFullScreen();
    return QTest::qWaitForWindowExposed(this) &&
           QTest::qWaitFor([this] { return isActiveWindow(); }, DesktopApp::kWait);
}

void DesktopShow::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), colour);
}

void DesktopShow::keyPressEvent(QKeyEvent* event) {
    keys << event->key();
}

// m_receiver comes from m_bed, so the header has to keep declaring m_bed first.
DesktopApp::DesktopApp()
    : m_bed(std::make_unique<EvdevTestbed>())
    , m_receiver(m_bed->plugReceiver(3, 20)) {}

DesktopApp::~DesktopApp() {
    if (m_app.state() != QProcess::NotRunning) {
        ::kill(pid_t(m_app.processId()), SIGTERM);
        if (!m_app.waitForFinished(kWait))
            m_app.kill();
    }
    m_bed->setUInputSink({});
}

void DesktopApp::start(const DesktopSession& session, QByteArray* said,
                       const std::function<void()>& seen) {
    QVERIFY(m_installed.isEmpty() ? m_sandbox.prepare() : m_sandbox.prepareInstalled(m_installed));
    QProcessEnvironment env = m_sandbox.environment(session.xDisplay());
    // As a Wayland login starts it: the program chooses its platform itself.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    const QProcessEnvironment client = session.clientEnvironment();
    for (const QString& name : client.keys())
        env.insert(name, client.value(name));
    m_app.setProcessEnvironment(env);
    m_app.setProcessChannelMode(QProcess::SeparateChannels);
    m_app.setReadChannel(QProcess::StandardError);
    m_app.start(m_sandbox.binary(), QStringList());
    QVERIFY(m_app.waitForStarted());

    // The start-up windows come and go before any picture is taken.
    Display* display = QX11Info::display();
    QTRY_VERIFY_WITH_TIMEOUT(XTopLevels::find(display, kMainSize), kWait);
    if (seen)
        seen();
    QTRY_VERIFY_WITH_TIMEOUT(!XTopLevels::find(display, kMainSize), kWait);
    // The banner follows the window, mapped by the compositor a moment later: seen, then gone.
    QTRY_VERIFY_WITH_TIMEOUT(XTopLevels::find(display, kBannerSize), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(!XTopLevels::find(display, kBannerSize), kWait);
    QCOMPARE(m_app.state(), QProcess::Running);
    // Its choice, said once at start.
    QTRY_VERIFY_WITH_TIMEOUT(m_app.canReadLine(), kWait);
    *said = m_app.readAllStandardError();
}

void DesktopApp::handOnThroughSession(DesktopSession& session) {
    m_session = &session;
    m_bed->addUInput();
    m_bed->setUInputSink([this](std::size_t device, const input_event& e) {
        std::lock_guard<std::mutex> lock(m_lock);
        if (e.type == EV_KEY && e.value != 2) {
            m_lines << QStringLiteral("%1 %2 %3")
                           .arg(e.code >= BTN_MISC ? "button" : "key")
                           .arg(e.code)
                           .arg(e.value);
        } else if (e.type == EV_REL && (e.code == REL_X || e.code == REL_Y)) {
            (e.code == REL_X ? m_motion[device].rx() : m_motion[device].ry()) += e.value;
        } else if (e.type == EV_SYN && e.code == SYN_REPORT && !m_motion[device].isNull()) {
            m_lines
                << QStringLiteral("rel %1 %2").arg(m_motion[device].x()).arg(m_motion[device].y());
            m_motion[device] = QPoint();
        }
    });
    QObject::connect(&m_passOn, &QTimer::timeout, [this] { passOn(); });
    m_passOn.start(5);
}

void DesktopApp::passOn() {
    QStringList lines;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        lines = std::exchange(m_lines, {});
    }
    if (!lines.isEmpty() && !m_session->send(lines))
        qWarning("the session took not: %s", qPrintable(lines.join(", ")));
}

bool DesktopApp::receiverGrabbed() {
    return std::all_of(m_receiver.nodes.begin(), m_receiver.nodes.end(),
                       [this](const EvdevTestbed::Node& node) { return m_bed->grabbed(node); });
}

void DesktopApp::key(int code, int value) {
    m_bed->key(m_receiver.keys(), code, value);
    if (m_session && !m_bed->grabbed(m_receiver.keys()) && value != 2)
        m_session->send({QStringLiteral("key %1 %2").arg(code).arg(value)});
}

void DesktopApp::tap(int code) {
    key(code, 1);
    key(code, 0);
}

void DesktopApp::chord(PenChords::Key press) {
    std::vector<int> codes = kChordKeys;
    codes.push_back(code(press));
    for (int c : codes)
        key(c, 1);
    for (auto c = codes.rbegin(); c != codes.rend(); ++c)
        key(*c, 0);
}

void DesktopApp::holdKeyTwo() {
    for (int code : kChordKeys)
        key(code, 1);
    key(code(PenChords::Key2LongStart), 1);
}

void DesktopApp::letGoKeyTwo() {
    key(code(PenChords::Key2LongStart), 0);
    for (auto code = kChordKeys.rbegin(); code != kChordKeys.rend(); ++code)
        key(*code, 0);
    chord(PenChords::Key2LongEnd);
}

bool DesktopApp::showsFullScreen(QSize screen) {
    return QTest::qWaitFor(
        [&] {
            return bool(XTopLevels::findOfProgram(QX11Info::display(), "tavrio",
                                                  [&](QSize size) { return size == screen; }));
        },
        kWait);
}

bool DesktopApp::answerInputNotice() {
    Display* display = QX11Info::display();
    // Gives 0 when no window matches, so the same lookup serves both waits: for the notice to
    // appear and for it to go.
    const auto notice = [display]() -> Window {
        for (const XTopLevels::TopLevel& t : XTopLevels::list(display)) {
            if (t.instance == "tavrio" && !t.overrideRedirect && t.title == QLatin1String("Tavrio"))
                return t.window;
        }
        return 0;
    };
    if (!QTest::qWaitFor([&] { return notice() != 0; }, kWait))
        return false;
    XTopLevels::askToClose(display, notice());
    return QTest::qWaitFor([&] { return notice() == 0; }, kWait);
}

QPoint DesktopApp::pointer() {
    Display* display = QX11Info::display();
    Window root = 0, child = 0;
    int x = -1, y = -1, wx = 0, wy = 0;
    unsigned int mask = 0;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &wx, &wy, &mask);
    return QPoint(x, y);
}

bool DesktopApp::showsWithin(const std::function<QColor()>& look, QPoint at, const QColor& colour,
                             bool equal, QString* seen) {
    return QTest::qWaitFor(
        [&] {
            const QColor found = look();
            *seen =
                QStringLiteral("at %1,%2: %3, expected %4%5")
                    .arg(at.x())
                    .arg(at.y())
                    .arg(found.name(), equal ? QString() : QStringLiteral("not "), colour.name());
            return (found == colour) == equal;
        },
        kWait);
}

QStringList DesktopApp::screenshots() const {
    QStringList found;
    QDirIterator it(m_sandbox.path(QStringLiteral("home")), {QStringLiteral("*.png")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

void DesktopApp::end() {
    // Checked first for the same reason as in the destructor: with no process left, kill() would
    // get 0.
    QCOMPARE(m_app.state(), QProcess::Running);
    ::kill(pid_t(m_app.processId()), SIGTERM);
    QVERIFY(m_app.waitForFinished(kWait));
    // Death by an unhandled SIGTERM would count as a crash, so this shows that the program caught
    // it and quit by itself.
    QCOMPARE(m_app.exitStatus(), QProcess::NormalExit);
    QVERIFY2(m_app.exitCode() == 0, m_app.readAllStandardError().right(3000).constData());
}

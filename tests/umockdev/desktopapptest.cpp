#include "umockdev/desktopapptest.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QX11Info>
#include <QtTest>

#include <linux/input-event-codes.h>

#include "support/desktopsession.h"
#include "support/impressdeck.h"
#include "support/sessionprocess.h"
#include "support/xtoplevels.h"

#include <X11/Xlib.h>

namespace {

constexpr int kWait = DesktopApp::kWait;
const QColor& kShow = DesktopShow::kColour;
const QColor kLaser(255, 22, 0);
const QColor kRedPen(0xFF, 0x41, 0x41);

// How a program starts as a native Wayland client of the session: without an X display to fall
// back on.
QProcessEnvironment nativeEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("GDK_BACKEND"), QStringLiteral("wayland"));
    env.insert(QStringLiteral("SAL_USE_VCLPLUGIN"), QStringLiteral("gtk3"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    return env;
}

// Evince on a one-page PDF of the first slide's colour, as a native window of the session, in a
// folder of its own; ends with the object.
class NativeEvince {
public:
    bool start(QSize page, const QStringList& options = {}) {
        const QString pdf = m_folder.filePath(QStringLiteral("page.pdf"));
        if (!ImpressDeck::writePdf(pdf, QSizeF(page)))
            return false;
        QProcessEnvironment env = nativeEnvironment();
        env.insert(QStringLiteral("HOME"), m_folder.path());
        env.remove(QStringLiteral("LD_PRELOAD"));
        env.remove(QStringLiteral("UMOCKDEV_DIR"));
        m_evince.setProcessEnvironment(env);
        m_evince.setLeadsGroup(true);
        m_evince.start(QStringLiteral("evince"), options + QStringList{pdf});
        return m_evince.waitForStarted();
    }
    ~NativeEvince() { m_evince.end(5000); }

private:
    QTemporaryDir m_folder;
    SessionProcess m_evince;
};

} // namespace

DesktopAppTest::DesktopAppTest(DesktopSession* session, QString error, Desktop desktop, int width,
                               int height)
    : m_session(session)
    , m_error(std::move(error))
    , m_desktop(std::move(desktop))
    , m_width(width)
    , m_height(height) {}

QImage DesktopAppTest::screen() {
    QImage picture;
    bool answered = false;
    m_grabber->grab(QRect(0, 0, m_width, m_height), this, [&](const QImage& p) {
        picture = p;
        answered = true;
    });
    // Bounded by the grabber itself: a null picture then.
    (void)QTest::qWaitFor([&] { return answered; }, kScreenGrabTimeoutMs * 2);
    return picture;
}

bool DesktopAppTest::shows(QPoint at, QColor colour, bool equal) {
    return DesktopApp::showsWithin([&] { return pixel(at); }, at, colour, equal, &m_seen);
}

bool DesktopAppTest::nextTool(const QString& shot) {
    m_app->chord(PenChords::Key2Double);
    // The tool's name shows in the middle of the screen, above the show, and goes.
    const QPoint middle(m_width / 2, m_height / 2);
    if (!shows(middle, kShow, false))
        return false;
    if (!shot.isEmpty())
        saveScreen(shot);
    return shows(middle, kShow);
}

void DesktopAppTest::saveScreen(const QString& name) {
    screen().save(QStringLiteral("%1/%2-%3.png").arg(m_shots, m_desktop.name, name));
}

void DesktopAppTest::initTestCase() {
    if (!m_session)
        QSKIP(qPrintable(m_error));
    QVERIFY2(m_error.isEmpty(), qPrintable(m_error));
    m_grabber = m_desktop.grabber();
    QVERIFY(m_grabber);
    m_app = std::make_unique<DesktopApp>();
    if (!m_desktop.installedBinary.isEmpty())
        m_app->runInstalled(m_desktop.installedBinary);
    m_shots = qEnvironmentVariable("TAVRIO_SCREENSHOT_DIR", QDir::temp().filePath("shots"));
    QVERIFY(QDir().mkpath(m_shots));

    QByteArray said;
    m_app->start(*m_session, &said, [this] { saveScreen(QStringLiteral("start")); });
    if (QTest::currentTestFailed())
        return;
    for (const QByteArray& part : m_desktop.said)
        QVERIFY2(said.contains(part), said.constData());
    QVERIFY2(std::any_of(m_desktop.inputs.begin(), m_desktop.inputs.end(),
                         [&](const QByteArray& input) { return said.contains(input); }),
             said.constData());
    // With nothing to send keys through, it says so once, and is answered.
    if (said.contains("input none;"))
        QVERIFY(m_app->answerInputNotice());
}

void DesktopAppTest::cleanup() {
    // What the program said meanwhile, to tell why a check failed.
    const QByteArray said = m_app ? m_app->process().readAllStandardError() : QByteArray();
    if (QTest::currentTestFailed() && !said.isEmpty())
        qWarning("the program said:\n%s", said.right(3000).constData());
}

// Key 2 double picks the laser, Key 2 held shows it at the pointer, over a full-screen window
// that keeps the keyboard, and letting go closes it.
void DesktopAppTest::heldKeyTwoShowsTheToolOverAShow() {
    DesktopShow show;
    QVERIFY(show.open());
    const QPoint at(600, 400);
    QVERIFY(m_session->send(
        {"motion 300 300", QStringLiteral("motion %1 %2").arg(at.x()).arg(at.y())}));
    QVERIFY2(shows(at, kShow), qPrintable(m_seen));

    QVERIFY2(nextTool(QStringLiteral("tool-notice")), qPrintable(m_seen));

    // Key 2 held: the chord goes down and stays down.
    m_app->holdKeyTwo();
    QVERIFY(m_app->showsFullScreen(QSize(m_width, m_height)));
    QVERIFY2(shows(at, kLaser), qPrintable(m_seen));
    const QImage shown = screen();
    saveScreen(QStringLiteral("laser"));
    // A dot over the frozen picture of the show, which comes from the compositor: Xwayland's
    // own picture of the screen would be black.
    QCOMPARE(shown.pixelColor(at + QPoint(40, 0)), kShow);
    // The dot follows the pointer.
    const QPoint moved(800, 500);
    QVERIFY(m_session->send({QStringLiteral("motion %1 %2").arg(moved.x()).arg(moved.y())}));
    QVERIFY2(shows(moved, kLaser), qPrintable(m_seen));
    QVERIFY2(shows(at, kShow), qPrintable(m_seen));
    // Pushed against the right edge, the pointer is put back 4 px inside the screen, and the
    // compositor's own pointer with it: the next motion goes on from there.
    const QPoint edge(m_width - 1, moved.y()), inside(m_width - 4, moved.y());
    QVERIFY(m_session->send({QStringLiteral("motion %1 %2").arg(edge.x()).arg(edge.y())}));
    QTRY_COMPARE_WITH_TIMEOUT(DesktopApp::pointer(), inside, kWait);
    QTest::qWait(200);
    QVERIFY(m_session->send({QStringLiteral("rel -100 0")}));
    const QPoint back = inside - QPoint(100, 0), unclamped = edge - QPoint(100, 0);
    QTRY_VERIFY_WITH_TIMEOUT(DesktopApp::pointer() == back || DesktopApp::pointer() == unclamped,
                             kWait);
    if (!m_desktop.warpMovesThePointer)
        QEXPECT_FAIL("", qPrintable(m_desktop.warpMovesThePointerNot), Continue);
    QCOMPARE(DesktopApp::pointer(), back);
    QVERIFY2(shows(DesktopApp::pointer(), kLaser), qPrintable(m_seen));
    // Where a virtual pointer moves only relatively, it learns where the warp put it.
    QVERIFY(m_session->send({QStringLiteral("at %1 %2")
                                 .arg(DesktopApp::pointer().x())
                                 .arg(DesktopApp::pointer().y())}));
    // The show keeps the keyboard under the overlay.
    QVERIFY(m_session->send({QStringLiteral("tap %1").arg(KEY_PAGEDOWN)}));
    QTRY_COMPARE_WITH_TIMEOUT(show.keys, QList<int>{Qt::Key_PageDown}, kWait);
    QVERIFY(show.isActiveWindow());

    m_app->letGoKeyTwo();
    QVERIFY2(shows(at, kShow), qPrintable(m_seen));
    saveScreen(QStringLiteral("closed"));
    QVERIFY(show.isActiveWindow());
}

// The next tool, the spotlight, veils the screen as it is now: what the show draws while it is
// held shows through, dimmed outside the disc at the pointer.
void DesktopAppTest::spotlightShowsTheLiveScreen() {
    DesktopShow show;
    QVERIFY(show.open());
    const QPoint at(500, 300), away(100, 650);
    QVERIFY(m_session->send({QStringLiteral("motion %1 %2").arg(at.x()).arg(at.y())}));
    QVERIFY2(shows(at, kShow), qPrintable(m_seen));
    QVERIFY2(nextTool(), qPrintable(m_seen)); // laser to spotlight

    m_app->holdKeyTwo();
    QVERIFY2(shows(away, kShow, false), qPrintable(m_seen));
    const QColor veiled = pixel(away);
    QVERIFY2(veiled.green() < kShow.green(), qPrintable(veiled.name()));
    QCOMPARE(pixel(at), kShow);
    // The show changes under the veil, and the change is seen, lit and dimmed alike.
    const QColor slide(40, 60, 200);
    show.colour = slide;
    show.update();
    QVERIFY2(shows(at, slide), qPrintable(m_seen));
    QVERIFY(QTest::qWaitFor(
        [&] {
            const QColor dimmed = pixel(away);
            return dimmed.blue() > dimmed.green();
        },
        kWait));
    saveScreen(QStringLiteral("spotlight"));
    QVERIFY(show.isActiveWindow());

    m_app->letGoKeyTwo();
    QVERIFY2(shows(away, slide), qPrintable(m_seen));
}

// The magnifier after it shows the screen as it was when it opened: its ring around the pointer,
// the rest unchanged, and the show changing underneath only seen once it has gone.
void DesktopAppTest::magnifierShowsAFrozenPicture() {
    DesktopShow show;
    QVERIFY(show.open());
    const QPoint at(400, 300), away(100, 650);
    QVERIFY(m_session->send({QStringLiteral("motion %1 %2").arg(at.x()).arg(at.y())}));
    QVERIFY2(shows(at, kShow), qPrintable(m_seen));
    QVERIFY2(nextTool(), qPrintable(m_seen)); // spotlight to magnifier

    m_app->holdKeyTwo();
    // Its window first, asked of the X server: the test's own pictures could spoil the
    // program's (GNOME Shell takes one at a time).
    QVERIFY(m_app->showsFullScreen(QSize(m_width, m_height)));
    // The ring, about the lens's radius (177 as the settings come) right of the pointer.
    const auto ringShows = [&] {
        const QImage shown = screen();
        for (int x = at.x() + 160; x < at.x() + 195; ++x) {
            if (shown.pixelColor(x, at.y()) != kShow)
                return true;
        }
        return false;
    };
    QVERIFY(QTest::qWaitFor(ringShows, kWait));
    saveScreen(QStringLiteral("magnifier"));
    // Inside the lens, left of the pointer: a compositor's picture may hold its cursor.
    QCOMPARE(pixel(at - QPoint(60, 0)), kShow);
    QCOMPARE(pixel(away), kShow);
    show.colour = QColor(200, 60, 40);
    show.update();
    QTest::qWait(500);
    QCOMPARE(pixel(away), kShow);
    QVERIFY(show.isActiveWindow());

    m_app->letGoKeyTwo();
    QVERIFY2(shows(away, show.colour), qPrintable(m_seen));
}

// Q Button long opens the annotation over the show, a drag draws on it, Q Button saves a
// screenshot, and Q Button long closes it again.
void DesktopAppTest::annotationDrawsAndTheScreenshotIsSaved() {
    DesktopShow show;
    QVERIFY(show.open());
    // Inside the exit button, right of the middle near the bottom edge.
    const QPoint exitButton(m_width / 2 + 80, m_height - 70);
    QVERIFY(m_session->send({"motion 100 100"}));
    QVERIFY2(shows(exitButton, kShow), qPrintable(m_seen));

    m_app->chord(PenChords::QButtonLong);
    QVERIFY(m_app->showsFullScreen(QSize(m_width, m_height)));
    QVERIFY2(shows(exitButton, kShow, false), qPrintable(m_seen));
    m_app->chord(PenChords::Key1Single); // the red pen
    QTest::qWait(500);
    const QPoint from(300, 300), to(700, 300);
    QStringList drag = {QStringLiteral("motion %1 %2").arg(from.x()).arg(from.y()),
                        QStringLiteral("button %1 1").arg(BTN_LEFT)};
    for (int i = 1; i <= 20; ++i) {
        const QPoint p = from + (to - from) * i / 20;
        drag << QStringLiteral("motion %1 %2").arg(p.x()).arg(p.y());
    }
    drag << QStringLiteral("button %1 0").arg(BTN_LEFT);
    QVERIFY(m_session->send(drag));
    const bool drawn = shows(QPoint(500, 300), kRedPen);
    saveScreen(QStringLiteral("annotation"));
    QVERIFY2(drawn, qPrintable(m_seen));

    m_app->chord(PenChords::QButtonSingle);
    QTRY_COMPARE_WITH_TIMEOUT(m_app->screenshots().size(), 1, kWait);
    QImage shot;
    QTRY_VERIFY_WITH_TIMEOUT(shot.load(m_app->screenshots().first()), kWait);
    QCOMPARE(shot.size(), QSize(m_width, m_height));
    // What was on the screen, not black.
    QCOMPARE(shot.pixelColor(QPoint(100, 200)), kShow);

    m_app->chord(PenChords::QButtonLong); // and off again
    QVERIFY2(shows(exitButton, kShow), qPrintable(m_seen));
    QVERIFY2(shows(QPoint(500, 300), kShow), qPrintable(m_seen));
}

void DesktopAppTest::keyFourStartsAndEndsAnImpressShow_data() {
    QTest::addColumn<bool>("native");
    QTest::newRow("under Xwayland") << false;
    QTest::newRow("native Wayland") << true;
}

// Key 4 long starts the slide show of the program in front with its own keys, and ends it
// again once the show is what is in front: under Xwayland, where the X window manager tells
// of the show, and as a native window, whose show only the compositor knows of.
void DesktopAppTest::keyFourStartsAndEndsAnImpressShow() {
    QFETCH(bool, native);
    if (!m_desktop.drivesImpress || (native && !m_desktop.drivesNativePrograms))
        QSKIP("not tried on this desktop");

    if (ImpressDeck::office().isEmpty())
        QSKIP("LibreOffice Impress is not installed");
    const QColor red = ImpressDeck::kFirst, blue = ImpressDeck::kSecond;
    // The Impress of the row before has gone from the screen (GNOME Shell lets a closed window
    // fade): its slide pane would pass for this one's.
    QVERIFY(QTest::qWaitFor(
        [&] {
            const QImage shown = screen();
            return !ImpressDeck::showsSomewhere(shown, red) &&
                   !ImpressDeck::showsSomewhere(shown, blue);
        },
        kWait));
    ImpressDeck deck;
    QVERIFY(deck.prepare());
    QVERIFY(deck.start(native ? nativeEnvironment() : QProcessEnvironment::systemEnvironment()));
    const QString row = native ? QStringLiteral("native-") : QString();
    const auto showing = [this](const QColor& slide) {
        return QTest::qWaitFor([&] { return ImpressDeck::shows(screen(), slide); }, kWait);
    };
    // Its first start in a fresh profile is slow.
    QVERIFY(QTest::qWaitFor([&] { return ImpressDeck::showsSomewhere(screen(), red); }, 2 * kWait));
    QVERIFY(!ImpressDeck::shows(screen(), red));
    // A click on the editor's canvas, so that the editor is in front with the keyboard.
    QVERIFY(m_session->send({"motion 300 450", QStringLiteral("button %1 1").arg(BTN_LEFT),
                             QStringLiteral("button %1 0").arg(BTN_LEFT)}));
    QTest::qWait(500);
    saveScreen(row + QStringLiteral("impress-editor-before"));

    m_app->chord(PenChords::Key4Long);
    QVERIFY(showing(red));
    saveScreen(row + QStringLiteral("impress-show"));
    // The receiver's own Page Down reaches the show as any keyboard's.
    QVERIFY(m_session->send({QStringLiteral("tap %1").arg(KEY_PAGEDOWN)}));
    QVERIFY(showing(blue));
    saveScreen(row + QStringLiteral("impress-show-turned"));

    m_app->chord(PenChords::Key4Long);
    QVERIFY(QTest::qWaitFor(
        [&] {
            const QImage shown = screen();
            return !ImpressDeck::shows(shown, blue) && !ImpressDeck::shows(shown, red);
        },
        kWait));
    QVERIFY(ImpressDeck::showsSomewhere(screen(), blue)); // the editor, at the second slide
    saveScreen(row + QStringLiteral("impress-editor"));
}

// Evince as a native window: Key 4 long sends Evince's own start key (F5; the common Shift+F5
// does nothing there), so its presentation fills the screen; the next press ends it.
void DesktopAppTest::keyFourStartsANativeEvinceWithItsOwnKey() {
    if (!m_desktop.drivesNativePrograms)
        QSKIP("not tried on this desktop");
    if (QStandardPaths::findExecutable(QStringLiteral("evince")).isEmpty())
        QSKIP("Evince is not installed");
    // Whatever showed before (Impress) has gone.
    QVERIFY(QTest::qWaitFor(
        [&] { return !ImpressDeck::showsSomewhere(screen(), ImpressDeck::kSecond); }, kWait));
    NativeEvince evince;
    QVERIFY(evince.start(QSize(m_width, m_height)));
    const QColor red = ImpressDeck::kFirst;
    QVERIFY(QTest::qWaitFor([&] { return ImpressDeck::showsSomewhere(screen(), red); }, kWait));
    QVERIFY(!ImpressDeck::shows(screen(), red));
    saveScreen(QStringLiteral("native-evince-window"));

    m_app->chord(PenChords::Key4Long);
    const bool presented =
        QTest::qWaitFor([&] { return ImpressDeck::shows(screen(), red); }, kWait);
    saveScreen(QStringLiteral("native-evince-presentation"));
    QVERIFY(presented);
    m_app->chord(PenChords::Key4Long);
    QVERIFY(QTest::qWaitFor([&] { return !ImpressDeck::shows(screen(), red); }, kWait));
    QVERIFY(ImpressDeck::showsSomewhere(screen(), red));
}

// With the pointer over a native window, whose motions the X server never hears of, Key 2 held
// never shows the laser where X last saw the pointer: at once at the pointer where the
// compositor tells where it is, else from the first motion the overlay hears.
void DesktopAppTest::laserOpensAtThePointerOverANativeWindow() {
    if (!m_desktop.drivesNativePrograms)
        QSKIP("not tried on this desktop");
    if (QStandardPaths::findExecutable(QStringLiteral("evince")).isEmpty())
        QSKIP("Evince is not installed");
    // The tool of the test before has gone, so that no X window but the show's hears motions.
    const QSize whole(m_width, m_height);
    QTRY_VERIFY_WITH_TIMEOUT(!XTopLevels::findOfProgram(QX11Info::display(), "tavrio",
                                                        [&](QSize size) { return size == whole; }),
                             kWait);
    // X sees the pointer last over an X window of its own: the stale spot.
    QPoint stale;
    {
        DesktopShow show;
        QVERIFY(show.open());
        QVERIFY(m_session->send({"motion 300 450"}));
        QTRY_VERIFY_WITH_TIMEOUT((DesktopApp::pointer() - QPoint(300, 450)).manhattanLength() < 8,
                                 kWait);
        stale = DesktopApp::pointer();
    }
    NativeEvince evince;
    // Its presentation covers the screen: the native window is under every point.
    QVERIFY(evince.start(QSize(m_width, m_height), {QStringLiteral("--presentation")}));
    QVERIFY(
        QTest::qWaitFor([&] { return ImpressDeck::shows(screen(), ImpressDeck::kFirst); }, kWait));
    const QPoint at(710, 210);
    QVERIFY(m_session->send({QStringLiteral("motion %1 %2").arg(at.x()).arg(at.y())}));
    QTest::qWait(300);
    QCOMPARE(DesktopApp::pointer(), stale);

    // The current tool is the laser: the test before picked it.
    m_app->holdKeyTwo();
    QVERIFY(m_app->showsFullScreen(QSize(m_width, m_height)));
    QTest::qWait(500);
    QImage shown = screen();
    const bool atOnce = shown.pixelColor(at + QPoint(5, 5)) == kLaser;
    QVERIFY(shown.pixelColor(stale) != kLaser);
    if (!atOnce) {
        QVERIFY2(m_desktop.pointerNeedsMotion, "the compositor told where the pointer is");
        QVERIFY(m_session->send({QStringLiteral("rel 2 2")}));
        QVERIFY(QTest::qWaitFor(
            [&] {
                shown = screen();
                return shown.pixelColor(at + QPoint(5, 5)) == kLaser;
            },
            kWait));
    }
    shown.save(QStringLiteral("%1/%2-laser-over-native.png").arg(m_shots, m_desktop.name));
    QVERIFY(shown.pixelColor(stale) != kLaser);
    m_app->letGoKeyTwo();
    QVERIFY2(shows(at - QPoint(8, 8), ImpressDeck::kFirst), qPrintable(m_seen));
}

// The extension tells nothing to a program that is not the installed binary (this test is
// not), while it serves the program.
void DesktopAppTest::shellExtensionServesOnlyTheInstalledBinary() {
    if (!m_desktop.shellExtension)
        QSKIP("no extension of ours on this desktop");
    for (const char* method : {"FocusedWindow", "Pointer"}) {
        const QDBusMessage ask = QDBusMessage::createMethodCall(
            QStringLiteral("com.tavrio.Tavrio.Shell"), QStringLiteral("/com/tavrio/Tavrio/Shell"),
            QStringLiteral("com.tavrio.Tavrio.Shell1"), QString::fromLatin1(method));
        const QDBusMessage refused = QDBusConnection::sessionBus().call(ask, QDBus::Block, kWait);
        QCOMPARE(refused.type(), QDBusMessage::ErrorMessage);
        QCOMPARE(refused.errorName(), QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));
    }
}

// With the extension, the program's pictures need no permission of the portal: with it taken
// back, the screenshot still holds what was on the screen, and no question ever came.
void DesktopAppTest::picturesNeedNoPortalWithTheShellExtension() {
    if (!m_desktop.shellExtension)
        QSKIP("no extension of ours on this desktop");
    DesktopShow show;
    QVERIFY(show.open());
    // On the screen before the test's own eyes, the portal's, are taken back.
    QVERIFY2(shows(QPoint(100, 200), kShow), qPrintable(m_seen));
    QDBusMessage revoke = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.impl.portal.PermissionStore"),
        QStringLiteral("/org/freedesktop/impl/portal/PermissionStore"),
        QStringLiteral("org.freedesktop.impl.portal.PermissionStore"),
        QStringLiteral("SetPermission"));
    revoke << QStringLiteral("screenshot") << true << QStringLiteral("screenshot") << QString()
           << QStringList{QStringLiteral("no")};
    QCOMPARE(QDBusConnection::sessionBus().call(revoke, QDBus::Block, kWait).type(),
             QDBusMessage::ReplyMessage);
    const int before = m_app->screenshots().size();
    m_app->chord(PenChords::QButtonSingle);
    QTRY_COMPARE_WITH_TIMEOUT(m_app->screenshots().size(), before + 1, kWait);
    QImage shot;
    QTRY_VERIFY_WITH_TIMEOUT(shot.load(m_app->screenshots().last()), kWait);
    QCOMPARE(shot.size(), QSize(m_width, m_height));
    QCOMPARE(shot.pixelColor(QPoint(100, 200)), kShow);
    QVERIFY(show.isActiveWindow());
}

void DesktopAppTest::endsCleanly() {
    m_app->end();
}

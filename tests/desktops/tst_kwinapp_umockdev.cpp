// GLib first: Qt's "signals" keyword would break its headers.
#include "umockdev/desktopapp.h"

#include <QApplication>
#include <QX11Info>
#include <QtTest>

#include <linux/input-event-codes.h>
#include <unistd.h>

#include "support/kwinsession.h"
#include "support/sessionaccount.h"
#include "support/xtoplevels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kWait = DesktopApp::kWait;
const QColor kLaser(255, 22, 0);

KwinSession* g_session = nullptr;
QString g_why;

// The program's viewable override-redirect windows, bottom to top.
std::vector<XTopLevels::TopLevel> overlays() {
    std::vector<XTopLevels::TopLevel> found;
    for (const XTopLevels::TopLevel& t : XTopLevels::list(QX11Info::display())) {
        if (t.instance == "tavrio" && t.overrideRedirect)
            found.push_back(t);
    }
    return found;
}

std::optional<XTopLevels::TopLevel> fullScreenOverlay() {
    for (const XTopLevels::TopLevel& t : overlays()) {
        if (t.geometry == QRect(0, 0, kWidth, kHeight))
            return t;
    }
    return std::nullopt;
}

// A notice of the program: one of its override-redirect windows in the middle of the screen,
// smaller than it.
bool noticeShows() {
    for (const XTopLevels::TopLevel& t : overlays()) {
        if (t.geometry.width() < kWidth &&
            t.geometry.center() == QRect(0, 0, kWidth, kHeight).center())
            return true;
    }
    return false;
}

// What a window itself holds (its own pixels, which Xwayland keeps for every window), alpha
// included; the compositor's picture of the screen is not to be had here.
QImage windowImage(Window window) {
    XWindowAttributes a = {};
    if (!XGetWindowAttributes(QX11Info::display(), window, &a))
        return QImage();
    XImage* image =
        XGetImage(QX11Info::display(), window, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!image)
        return QImage();
    QImage copy;
    if (image->bits_per_pixel == 32)
        copy = QImage(reinterpret_cast<const uchar*>(image->data), a.width, a.height,
                      image->bytes_per_line,
                      a.depth == 32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32)
                   .copy();
    XDestroyImage(image);
    return copy;
}

QColor windowPixel(Window window, QPoint at) {
    return windowImage(window).pixelColor(at);
}

// Position in the stacking order of root's children, bottom first; -1 when not there.
int stackingIndex(Window client) {
    const std::vector<XTopLevels::TopLevel> all = XTopLevels::list(QX11Info::display());
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].window == client)
            return int(i);
    }
    return -1;
}

} // namespace

// The real program in a KDE session (headless KWin, Xwayland), as it starts at login there. KWin
// offers no picture of its screen here: its screenshot interface needs OpenGL, which a headless
// session without a GPU lacks, and its portal has nothing else. So the program takes no frozen
// picture (the annotation says so), and this test cannot see the compositor's screen either:
// what it checks is what the X server knows of the program's windows (mapped, full screen,
// above the show, the pointer in them) and the overlay's own pixels.
class TestKwinApp : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void heldKeyTwoShowsTheLaserAtThePointer();
    void spotlightAndMagnifier();
    void annotationSaysTheScreenCouldNotBePictured();
    void endsCleanly();

private:
    // Key 2 double: the next tool, whose name comes and goes.
    bool nextTool();

    std::unique_ptr<DesktopApp> m_app;
};

void TestKwinApp::initTestCase() {
    if (!g_session)
        QSKIP(qPrintable(g_why));
    QVERIFY2(g_why.isEmpty(), qPrintable(g_why));
    m_app = std::make_unique<DesktopApp>();
    // The installed binary, which the installed desktop entry names by its absolute path.
    m_app->runInstalled(SessionAccount::installedPrefix() + QStringLiteral("/bin/tavrio"));
    QByteArray said;
    m_app->start(*g_session, &said);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(said.contains("session Wayland (KDE), X windows under Xwayland; input ") &&
                 said.contains("; pictures kwin-screenshot2, screenshot-portal; "
                               "windows ewmh, plasma-window-management"),
             said.constData());
    // KWin grants its fake input and its window list to the binary the entry names: no notice.
    QVERIFY2(said.contains("input kde-fake-input;"), said.constData());
}

// Key 2 double picks the laser; Key 2 held opens it over the live screen at once: a full-screen
// overlay above the show, the pointer in it, the dot at the pointer; letting go closes it.
void TestKwinApp::heldKeyTwoShowsTheLaserAtThePointer() {
    DesktopShow show;
    QVERIFY(show.open());
    const QPoint at(600, 400);
    QVERIFY(g_session->send(
        {"motion 300 300", QStringLiteral("motion %1 %2").arg(at.x()).arg(at.y())}));

    QVERIFY(nextTool());

    m_app->holdKeyTwo();
    QVERIFY(m_app->showsFullScreen(QSize(kWidth, kHeight)));
    const std::optional<XTopLevels::TopLevel> overlay = fullScreenOverlay();
    QVERIFY(overlay);
    const Window showWindow = Window(show.winId());
    QVERIFY2(stackingIndex(overlay->window) > stackingIndex(showWindow),
             "the overlay is under the show");
    // At the pointer, wherever X has it: the test's fake input did not move KWin's pointer
    // here (its motions and keys were not seen by the X server), so the dot's following and the
    // show's keys under the overlay are checked on sway and GNOME only.
    Window root = 0, child = 0;
    int x = -1, y = -1, wx = 0, wy = 0;
    unsigned int mask = 0;
    XQueryPointer(QX11Info::display(), DefaultRootWindow(QX11Info::display()), &root, &child, &x,
                  &y, &wx, &wy, &mask);
    QCOMPARE(child, overlay->window);
    const QPoint pointer(x, y);
    QTRY_COMPARE_WITH_TIMEOUT(windowPixel(overlay->window, pointer), kLaser, kWait);
    const QString shots = qEnvironmentVariable("TAVRIO_SCREENSHOT_DIR");
    if (!shots.isEmpty())
        windowImage(overlay->window).save(shots + QStringLiteral("/kwin-laser-overlay.png"));
    // Translucent around the dot: the live screen shows through.
    QCOMPARE(windowPixel(overlay->window, pointer + QPoint(40, 0)).alpha(), 0);

    m_app->letGoKeyTwo();
    QTRY_VERIFY_WITH_TIMEOUT(!fullScreenOverlay(), kWait);
    QVERIFY(show.isActiveWindow());
}

// The spotlight opens over the live screen too: a veil with a hole at the pointer in its own
// pixels. The magnifier after it shows the screen enlarged, which needs a picture: the notice
// says there is none, and nothing covers the show.
void TestKwinApp::spotlightAndMagnifier() {
    DesktopShow show;
    QVERIFY(show.open());
    QVERIFY(nextTool()); // laser to spotlight

    m_app->holdKeyTwo();
    QVERIFY(m_app->showsFullScreen(QSize(kWidth, kHeight)));
    const std::optional<XTopLevels::TopLevel> overlay = fullScreenOverlay();
    QVERIFY(overlay);
    QVERIFY2(stackingIndex(overlay->window) > stackingIndex(Window(show.winId())),
             "the overlay is under the show");
    const QPoint pointer = DesktopApp::pointer();
    // The veil is drawn at the first frame; the disc at the pointer stays clear.
    QTRY_VERIFY_WITH_TIMEOUT(windowImage(overlay->window).pixelColor(5, 5).alpha() > 0, kWait);
    const QImage own = windowImage(overlay->window);
    QCOMPARE(own.pixelColor(pointer).alpha(), 0);
    const QString shots = qEnvironmentVariable("TAVRIO_SCREENSHOT_DIR");
    if (!shots.isEmpty())
        own.save(shots + QStringLiteral("/kwin-spotlight-overlay.png"));
    m_app->letGoKeyTwo();
    QTRY_VERIFY_WITH_TIMEOUT(!fullScreenOverlay(), kWait);

    QVERIFY(nextTool()); // spotlight to magnifier
    m_app->holdKeyTwo();
    QTRY_VERIFY_WITH_TIMEOUT(noticeShows(), kWait);
    QVERIFY(!fullScreenOverlay());
    m_app->letGoKeyTwo();
    QTRY_VERIFY_WITH_TIMEOUT(!noticeShows(), kWait);
    QVERIFY(show.isActiveWindow());
}

// Q Button long: with no picture of the screen to draw on, the annotation does not open and a
// notice says why; the show keeps the keyboard.
void TestKwinApp::annotationSaysTheScreenCouldNotBePictured() {
    DesktopShow show;
    QVERIFY(show.open());
    m_app->chord(PenChords::QButtonLong);
    QTRY_VERIFY_WITH_TIMEOUT(noticeShows(), kWait);
    QVERIFY(!XTopLevels::findOfProgram(QX11Info::display(), "tavrio",
                                       [](QSize size) { return size == QSize(kWidth, kHeight); }));
    QTRY_VERIFY_WITH_TIMEOUT(!noticeShows(), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(show.isActiveWindow(), kWait);
    QVERIFY(m_app->screenshots().isEmpty());
}

bool TestKwinApp::nextTool() {
    m_app->chord(PenChords::Key2Double);
    return QTest::qWaitFor(noticeShows, kWait) &&
           QTest::qWaitFor([] { return !noticeShows(); }, kWait);
}

void TestKwinApp::endsCleanly() {
    m_app->end();
}

int main(int argc, char** argv) {
    KwinSession session;
    bool tried = false;
    // The session runs as nobody, started from root, as in CI; elsewhere the test is skipped.
    if (geteuid() != 0) {
        g_why = QStringLiteral("needs root: the session and the program run as nobody");
    } else if (!KwinSession::available()) {
        g_why = QStringLiteral("KWin or Xwayland is not installed");
    } else {
        tried = true;
        if (SessionAccount::enter(&g_why)) {
            // The desktop entry as the package installs it.
            session.addInstalledData(SessionAccount::installedPrefix() + QStringLiteral("/share"));
            session.startBeforeApplication(true, kWidth, kHeight, &g_why);
        }
    }
    if (tried)
        g_session = &session;
    QApplication app(argc, argv);
    TestKwinApp test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_kwinapp_umockdev.moc"

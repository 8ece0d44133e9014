#include "bench/bench_desktop.h"

#include <csignal>
#include <cstdio>
#include <initializer_list>

#include <QElapsedTimer>

#include "settings/orvotoolxmlclass.h"
#include "support/xkeys.h"
#include "support/xtoplevels.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {

constexpr unsigned long kGrey = 0x808080;
const QSize kMainWindow(999, 650);
const QSize kBanner(300, 60);

// Windows come and go while the tree is walked; a vanished one is simply not counted.
int ignoreXError(Display*, XErrorEvent*) {
    return 0;
}

} // namespace

BenchDesktop::BenchDesktop(QString binary, QSize screen, bool shortRun)
    : m_binary(std::move(binary))
    , m_screen(screen)
    , m_short(shortRun) {}

BenchDesktop::~BenchDesktop() {
    stopDamage();
    if (m_program.state() != QProcess::NotRunning) {
        ::kill(pid_t(m_program.processId()), SIGTERM);
        if (!m_program.waitForFinished(10000))
            m_program.kill();
        m_program.waitForFinished(5000);
    }
    if (m_display)
        XCloseDisplay(m_display);
    m_windowManager.reset();
}

bool BenchDesktop::start() {
    // No cursor: a desktop draws it in hardware, Xvfb in its frame buffer at every motion, which
    // would count as the server's work and as damage on the screen.
    m_xvfb.setExtraArguments({"-nocursor"});
    if (!m_xvfb.start(m_screen.width(), m_screen.height())) {
        std::fprintf(stderr, "bench_desktop: Xvfb did not start at %dx%d\n", m_screen.width(),
                     m_screen.height());
        return false;
    }
    m_display = XOpenDisplay(qPrintable(m_xvfb.displayName()));
    if (!m_display) {
        std::fprintf(stderr, "bench_desktop: cannot open %s\n", qPrintable(m_xvfb.displayName()));
        return false;
    }
    XSetErrorHandler(ignoreXError);
    // The receiver sends each chord once; a held key must not repeat.
    XAutoRepeatOff(m_display);
    XSetWindowBackground(m_display, DefaultRootWindow(m_display), kGrey);
    XClearWindow(m_display, DefaultRootWindow(m_display));
    XSync(m_display, False);

    qputenv("DISPLAY", m_xvfb.displayName().toLocal8Bit());
    m_windowManager = std::make_unique<XWindowManager>();
    if (!m_windowManager->start()) {
        std::fprintf(stderr, "bench_desktop: openbox did not start; measuring without it\n");
        m_windowManager.reset();
    }

    if (!m_sandbox.prepare(QByteArray(), m_binary)) {
        std::fprintf(stderr, "bench_desktop: cannot copy %s\n", qPrintable(m_binary));
        return false;
    }
    // Every tool in the cycle, Key 2 double switching tools, the Q Button long press annotating.
    const QString settings = m_sandbox.path(QStringLiteral("app/TavrioSetting.xml"));
    for (const char* field : {"fbmousehave", "fblaserhave", "fbspothave", "fbmaghave",
                              "bRdioModestyle", "bRidoDraworBlack"})
        OrvoToolXmlClass::updateXmlField(settings, QString::fromLatin1(field), QStringLiteral("1"));

    m_program.setProcessEnvironment(m_sandbox.environment(m_xvfb.displayName()));
    m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_program.setStandardOutputFile(QProcess::nullDevice());
    m_program.start(m_sandbox.binary(), QStringList());
    if (!m_program.waitForStarted()) {
        std::fprintf(stderr, "bench_desktop: cannot start %s\n", qPrintable(m_binary));
        return false;
    }
    // The settings window shows at start and hides itself, then the banner fades; the figures
    // are those of the program waiting hidden for the pen.
    const auto shown = [&](QSize size) {
        return XTopLevels::findOfProgram(
                   m_display, "tavrio", [size](QSize s) { return s == size; }, 0)
            .has_value();
    };
    QElapsedTimer clock;
    clock.start();
    if (!waitFor([&] { return shown(kMainWindow) || !programRuns(); }, 20000))
        std::fprintf(stderr, "bench_desktop: the settings window did not show at start\n");
    // Gone for a while: the window manager unmaps a window for a moment as it frames it.
    QElapsedTimer gone;
    gone.start();
    waitFor(
        [&] {
            if (shown(kMainWindow) || shown(kBanner))
                gone.restart();
            return gone.elapsed() > 500 || !programRuns();
        },
        20000);
    std::fprintf(stderr, "bench_desktop: %s: the program runs hidden after %.1f s\n",
                 sizeName().c_str(), clock.elapsed() / 1000.0);
    if (!programRuns()) {
        std::fprintf(stderr, "bench_desktop: the program ended at start (exit code %d)\n",
                     m_program.exitCode());
        return false;
    }
    startDamage();
    pause(m_short ? 200 : 2000);
    return true;
}

bool BenchDesktop::programRuns() {
    // Without an event loop the process's end is only noticed when asked for.
    return m_program.state() == QProcess::Running && !m_program.waitForFinished(0);
}

void BenchDesktop::holdTool() {
    XKeys::hold(m_display, PenChords::Key2LongStart);
}

void BenchDesktop::releaseTool() {
    XKeys::release(m_display, PenChords::Key2LongStart);
    XKeys::chord(m_display, PenChords::Key2LongEnd);
}

void BenchDesktop::nextTool() {
    XKeys::chord(m_display, PenChords::Key2Double);
    m_tool = (m_tool + 1) % 4;
}

void BenchDesktop::waitQuiet() {
    // The tool notice fades out over about two seconds; it would paint into the figures.
    waitFor(
        [&] {
            return !XTopLevels::findOfProgram(
                        m_display, "tavrio", [](QSize s) { return s.width() > 4; }, 0)
                        .has_value();
        },
        m_short ? 3000 : 8000);
    pause(m_short ? 50 : 300);
}

void BenchDesktop::movePointer(QPoint p) {
    XTestFakeMotionEvent(m_display, -1, p.x(), p.y(), CurrentTime);
    XSync(m_display, False);
}

QPoint BenchDesktop::pointer() {
    Window root = 0, child = 0;
    int x = 0, y = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(m_display, DefaultRootWindow(m_display), &root, &child, &x, &y, &wx, &wy, &mask);
    return QPoint(x, y);
}

int BenchDesktop::fullScreenWindows(Display* display) {
    XSync(display, False);
    int count = 0;
    // Top-level windows and those in a window manager's frame.
    std::function<void(Window, int)> walk = [&](Window w, int depth) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned n = 0;
        if (depth > 2 || !XQueryTree(display, w, &root, &parent, &children, &n))
            return;
        for (unsigned i = 0; i < n; ++i) {
            XClassHint hint = {};
            XWindowAttributes a = {};
            if (XGetClassHint(display, children[i], &hint)) {
                if (QByteArray(hint.res_name) == "tavrio" &&
                    XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable &&
                    a.width == m_screen.width() && a.height == m_screen.height())
                    ++count;
                XFree(hint.res_name);
                XFree(hint.res_class);
            } else {
                walk(children[i], depth + 1);
            }
        }
        if (children)
            XFree(children);
    };
    walk(DefaultRootWindow(display), 0);
    return count;
}

bool BenchDesktop::waitFor(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void BenchDesktop::pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

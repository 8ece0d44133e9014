// What the program costs while it waits hidden, as a user pays it all day: the real binary under
// a private Xvfb, measured from outside through /proc. Prints one figure per line.
//   bench_idle            10 s settle, 10 s idle (the figures to quote)
//   bench_idle --short    2 s settle, 2 s idle (proves the benchmark works)
#include <cstdio>
#include <thread>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSize>
#include <QTemporaryDir>

#include "settings/orvotoolxmlclass.h"
#include "support/xvfbserver.h"

#include <unistd.h>

// Last: Xlib's macros would break the Qt headers.
#include <X11/Xlib.h>

namespace {

// GL driver libraries: what a GL context or a GLX probe maps. libGL, libGLX and libGLdispatch
// are linked by QtGui itself and count apart.
const QRegularExpression kDriver(QStringLiteral(
    R"((/dri/|libLLVM|libGLX_mesa|libEGL_mesa|libgallium|libglapi|libvulkan|_dri\.so))"));
const QRegularExpression kDispatch(QStringLiteral(R"((libGL\.so|libGLX\.so|libGLdispatch))"));

QByteArray readProc(qint64 pid, const char* file) {
    QFile f(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(file)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

long long statusKb(qint64 pid, const QByteArray& key) {
    for (const QByteArray& line : readProc(pid, "status").split('\n')) {
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// utime + stime of the whole process, in clock ticks.
long long cpuTicks(qint64 pid) {
    const QByteArray stat = readProc(pid, "stat");
    // Fields after the command name, which may hold spaces, start after the last ')'.
    const QList<QByteArray> f = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return f.size() > 12 ? f[11].toLongLong() + f[12].toLongLong() : -1;
}

QStringList mappedLibraries(qint64 pid, const QRegularExpression& re) {
    QStringList libs;
    for (const QByteArray& line : readProc(pid, "maps").split('\n')) {
        const int slash = line.indexOf('/');
        if (slash < 0)
            continue;
        const QString path = QString::fromLocal8Bit(line.mid(slash));
        if (re.match(path).hasMatch() && !libs.contains(path))
            libs << path;
    }
    return libs;
}

// A window the program destroys between the listing and the question about it gives an error
// that is no failure of the measurement; Xlib's own handler would end the benchmark.
int ignoreXError(Display*, XErrorEvent*) {
    return 0;
}

// Whether a viewable top-level window of that size exists on the display.
bool windowMapped(Display* display, int width, int height) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return false;
    bool found = false;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable &&
            a.width == width && a.height == height)
            found = true;
    }
    if (children)
        XFree(children);
    return found;
}

struct Run {
    double mappedMs = -1;
    long long rssAnonKb = -1;
    long long vmRssKb = -1;
    QStringList drivers;
    int dispatch = 0;
    long long idleTicks = -1;
    bool hidden = false;
};

// One start of the program in its own folder. firstStart: the privacy dialog comes up first,
// and the figures are those of the dialog.
Run measure(const QString& binary, const QString& display, const QTemporaryDir& dir,
            bool firstStart, int settleMs, int idleMs) {
    Run run;
    const QString app = dir.filePath(QStringLiteral("app"));
    const QString runtime = dir.filePath(QStringLiteral("runtime"));
    QDir().mkpath(app);
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // A copy, so that its settings file lives beside it in the temporary folder.
    const QString copy = app + QStringLiteral("/tavrio");
    if (!QFile::exists(copy) && !QFile::copy(binary, copy))
        return run;
    const QString settings = app + QStringLiteral("/TavrioSetting.xml");
    if (!firstStart && !QFile::exists(settings)) {
        QFile::copy(QStringLiteral(":/TavrioSetting.xml"), settings);
        QFile::setPermissions(settings, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        OrvoToolXmlClass::updateXmlField(settings, QStringLiteral("ShowPrivacyWindow"),
                                         QStringLiteral("0"));
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    for (const char* name : {"QT_QPA_PLATFORM", "QT_QUICK_BACKEND", "QT_XCB_GL_INTEGRATION"})
        env.remove(QString::fromLatin1(name));

    Display* x = XOpenDisplay(display.toLocal8Bit().constData());
    if (!x)
        return run;
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(copy, QStringList());
    if (!process.waitForStarted()) {
        XCloseDisplay(x);
        return run;
    }
    const QSize size = firstStart ? QSize(494, 300) : QSize(999, 650);
    while (clock.elapsed() < 10000) {
        if (windowMapped(x, size.width(), size.height())) {
            run.mappedMs = clock.nsecsElapsed() / 1e6;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const qint64 pid = process.processId();
    std::this_thread::sleep_for(
        std::chrono::milliseconds(qMax<qint64>(0, settleMs - clock.elapsed())));
    run.hidden = !windowMapped(x, 999, 650);
    run.rssAnonKb = statusKb(pid, "RssAnon");
    run.vmRssKb = statusKb(pid, "VmRSS");
    run.drivers = mappedLibraries(pid, kDriver);
    run.dispatch = mappedLibraries(pid, kDispatch).size();
    const long long before = cpuTicks(pid);
    std::this_thread::sleep_for(std::chrono::milliseconds(idleMs));
    run.drivers << mappedLibraries(pid, kDriver);
    run.drivers.removeDuplicates();
    run.idleTicks = cpuTicks(pid) - before;

    process.terminate();
    if (!process.waitForFinished(5000))
        process.kill();
    process.waitForFinished(2000);
    XCloseDisplay(x);
    return run;
}

void print(const char* name, const Run& run, int settleMs, int idleMs) {
    std::printf("%s: window mapped after %.0f ms\n", name, run.mappedMs);
    std::printf("%s: at %d s%s: RssAnon %.1f MB, VmRSS %.1f MB\n", name, settleMs / 1000,
                run.hidden ? ", main window hidden" : ", main window still shown",
                run.rssAnonKb / 1024.0, run.vmRssKb / 1024.0);
    std::printf("%s: GL driver libraries mapped: %lld%s%s\n", name,
                static_cast<long long>(run.drivers.size()), run.drivers.isEmpty() ? "" : ": ",
                qPrintable(run.drivers.join(QStringLiteral(", "))));
    std::printf("%s: GL dispatch libraries mapped (linked by QtGui): %d\n", name, run.dispatch);
    std::printf("%s: CPU ticks over %d s idle: %lld\n", name, idleMs / 1000, run.idleTicks);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    XSetErrorHandler(&ignoreXError);
    const bool shortRun = app.arguments().contains(QStringLiteral("--short"));
    const int settleMs = shortRun ? 2000 : 10000;
    const int idleMs = shortRun ? 2000 : 10000;
    const QString binary = QStringLiteral(TAVRIO_BINARY);

    XvfbServer xvfb;
    if (!xvfb.start()) {
        std::printf("bench_idle: Xvfb did not start; nothing measured\n");
        return 0;
    }
    {
        // The second start finds the compiled pages in the user's cache, as every start after
        // a user's first does.
        QTemporaryDir dir;
        print("normal start", measure(binary, xvfb.displayName(), dir, false, settleMs, idleMs),
              settleMs, idleMs);
        print("normal start, warm cache",
              measure(binary, xvfb.displayName(), dir, false, settleMs, idleMs), settleMs, idleMs);
    }
    QTemporaryDir dir;
    print("first start (privacy dialog up)",
          measure(binary, xvfb.displayName(), dir, true, settleMs, idleMs), settleMs, idleMs);
    return 0;
}

// What the program costs while it waits hidden, as a user pays it all day: the real binary under
// a private Xvfb, measured from outside through /proc. Prints one figure per line.
//   bench_idle            10 s settle, 10 s idle, then the figures once the settings window's
//                         pages have gone (at 65 s) and a second launch (the figures to quote)
//   bench_idle --short    2 s settle, 2 s idle (proves the benchmark works)
#include <algorithm>
#include <cstdio>
#include <thread>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSize>
#include <QTemporaryDir>

#include "settings/orvotoolxmlclass.h"
#include "support/gllibraries.h"
#include "support/xtoplevels.h"
#include "support/xvfbserver.h"

#include <unistd.h>

// Last: Xlib's macros would break the Qt headers.
#include <X11/Xlib.h>

namespace {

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

// Threads by name, "name xN" where there are more than one.
QString threadNames(qint64 pid) {
    QMap<QString, int> names;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly))
            ++names[QString::fromLocal8Bit(comm.readAll().trimmed())];
    }
    QStringList listed;
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        listed << (it.value() > 1 ? QStringLiteral("%1 x%2").arg(it.key()).arg(it.value())
                                  : it.key());
    return listed.join(QStringLiteral(", "));
}

// Where the private memory is: the mappings holding most of it, "name kB".
QString anonymousByMapping(qint64 pid) {
    QMap<QString, long long> kb;
    QString name;
    for (const QByteArray& line : readProc(pid, "smaps").split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (!f.isEmpty() && f[0].contains('-') && !f[0].endsWith(':'))
            name = f.size() > 5 ? QString::fromLocal8Bit(f[5]) : QStringLiteral("[anon]");
        else if (line.startsWith("Anonymous:") && f.size() > 1)
            kb[name] += f[1].toLongLong();
    }
    QList<QPair<long long, QString>> sorted;
    for (auto it = kb.cbegin(); it != kb.cend(); ++it)
        sorted << qMakePair(it.value(), it.key().section(QLatin1Char('/'), -1));
    std::sort(sorted.begin(), sorted.end(), [](auto a, auto b) { return a.first > b.first; });
    QStringList top;
    for (int i = 0; i < sorted.size() && i < 5; ++i)
        top << QStringLiteral("%1 %2 kB").arg(sorted[i].second).arg(sorted[i].first);
    return top.join(QStringLiteral(", "));
}

struct Run {
    double mappedMs = -1;
    long long rssAnonKb = -1;
    long long vmRssKb = -1;
    QString threads;
    QString anonymous;
    QStringList drivers;
    int dispatch = 0;
    long long idleTicks = -1;
    bool hidden = false;
    // Once the settings window's pages have been let go: private memory, threads, and how long
    // a second launch takes to bring the window back.
    long long releasedAnonKb = -1;
    QString releasedThreads;
    QString releasedAnonymous;
    double secondShowMs = -1;
};

// One start of the program in its own folder. firstStart: the privacy dialog comes up first,
// and the figures are those of the dialog.
Run measure(const QString& binary, const QString& display, const QTemporaryDir& dir,
            bool firstStart, int settleMs, int idleMs, int releasedAtMs = 0) {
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
        if (XTopLevels::find(x, size)) {
            run.mappedMs = clock.nsecsElapsed() / 1e6;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const qint64 pid = process.processId();
    std::this_thread::sleep_for(
        std::chrono::milliseconds(qMax<qint64>(0, settleMs - clock.elapsed())));
    run.hidden = !XTopLevels::find(x, QSize(999, 650));
    run.rssAnonKb = statusKb(pid, "RssAnon");
    run.vmRssKb = statusKb(pid, "VmRSS");
    run.threads = threadNames(pid);
    run.anonymous = anonymousByMapping(pid);
    run.drivers = GlLibraries::drivers(pid);
    run.dispatch = GlLibraries::dispatch(pid).size();
    const long long before = cpuTicks(pid);
    std::this_thread::sleep_for(std::chrono::milliseconds(idleMs));
    run.drivers << GlLibraries::drivers(pid);
    run.drivers.removeDuplicates();
    run.idleTicks = cpuTicks(pid) - before;

    if (releasedAtMs > 0) {
        std::this_thread::sleep_for(
            std::chrono::milliseconds(qMax<qint64>(0, releasedAtMs - clock.elapsed())));
        run.releasedAnonKb = statusKb(pid, "RssAnon");
        run.releasedThreads = threadNames(pid);
        run.releasedAnonymous = anonymousByMapping(pid);
        QProcess second;
        second.setProcessEnvironment(env);
        second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        second.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer shown;
        shown.start();
        second.start(copy, {QStringLiteral("--show")});
        while (shown.elapsed() < 10000) {
            if (XTopLevels::find(x, size)) {
                run.secondShowMs = shown.nsecsElapsed() / 1e6;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        second.waitForFinished(5000);
    }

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
    std::printf("%s: threads: %s\n", name, qPrintable(run.threads));
    std::printf("%s: private memory by mapping: %s\n", name, qPrintable(run.anonymous));
    std::printf("%s: GL driver libraries mapped: %lld%s%s\n", name,
                static_cast<long long>(run.drivers.size()), run.drivers.isEmpty() ? "" : ": ",
                qPrintable(run.drivers.join(QStringLiteral(", "))));
    std::printf("%s: GL dispatch libraries mapped (linked by QtGui): %d\n", name, run.dispatch);
    std::printf("%s: CPU ticks over %d s idle: %lld\n", name, idleMs / 1000, run.idleTicks);
    if (run.releasedAnonKb >= 0) {
        std::printf("%s: pages let go: RssAnon %.1f MB\n", name, run.releasedAnonKb / 1024.0);
        std::printf("%s: pages let go: threads: %s\n", name, qPrintable(run.releasedThreads));
        std::printf("%s: pages let go: private memory by mapping: %s\n", name,
                    qPrintable(run.releasedAnonymous));
        std::printf("%s: pages let go: second launch to window mapped: %.0f ms\n", name,
                    run.secondShowMs);
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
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
        // The window hides half a second after start and its pages go a minute later.
        const int releasedAtMs = shortRun ? 0 : 65000;
        print("normal start",
              measure(binary, xvfb.displayName(), dir, false, settleMs, idleMs, releasedAtMs),
              settleMs, idleMs);
        print("normal start, warm cache",
              measure(binary, xvfb.displayName(), dir, false, settleMs, idleMs), settleMs, idleMs);
    }
    QTemporaryDir dir;
    print("first start (privacy dialog up)",
          measure(binary, xvfb.displayName(), dir, true, settleMs, idleMs), settleMs, idleMs);
    return 0;
}

// What the program costs a desktop while the pen is used: the real binary under Xvfb and
// openbox, its tools held while a fast mouse moves at 1,000 motions per second, the annotation
// opened and drawn on, Key 2 held in quick succession; CPU of the program and of the X server
// from /proc, paints from the server's damage reports, the lens against the pointer from
// pictures of the screen, memory from /proc. Prints one table at the end.
//   bench_desktop                  1920x1080 and 3840x2160, every figure (run by hand)
//   bench_desktop --short          one small screen, a few of each (proves that it works)
//   bench_desktop --binary PATH    measures that build of the program instead of this one
//   bench_desktop --size WxH       on that screen size only
//   bench_desktop --only GROUP     tools, annotation, holds or floods: that group of figures only
#include "bench/bench_desktop.h"

#include <cstdio>

#include <QCoreApplication>
#include <QStringList>

#include <X11/Xlib.h>

int main(int argc, char** argv) {
    // The motions, the damage and the overlay count each have a connection of their own.
    XInitThreads();
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const bool shortRun = arguments.contains(QStringLiteral("--short"));
    QString binary = QStringLiteral(TAVRIO_BINARY);
    const int at = arguments.indexOf(QStringLiteral("--binary"));
    if (at > 0 && at + 1 < arguments.size())
        binary = arguments.at(at + 1);

    std::vector<QSize> sizes =
        shortRun ? std::vector<QSize>{{1024, 768}} : std::vector<QSize>{{1920, 1080}, {3840, 2160}};
    const int sizeAt = arguments.indexOf(QStringLiteral("--size"));
    if (sizeAt > 0 && sizeAt + 1 < arguments.size()) {
        const QStringList wh = arguments.at(sizeAt + 1).split(QLatin1Char('x'));
        if (wh.size() == 2 && wh[0].toInt() > 0 && wh[1].toInt() > 0)
            sizes = {QSize(wh[0].toInt(), wh[1].toInt())};
    }

    const int onlyAt = arguments.indexOf(QStringLiteral("--only"));
    const QString only =
        onlyAt > 0 && onlyAt + 1 < arguments.size() ? arguments.at(onlyAt + 1) : QString();
    const auto wanted = [&](const char* group) {
        return only.isEmpty() || only == QLatin1String(group);
    };

    std::vector<BenchDesktop::Figure> table;
    for (const QSize& size : sizes) {
        if (!wanted("tools") && !wanted("annotation"))
            break;
        BenchDesktop desktop(binary, size, shortRun);
        if (!desktop.start())
            return 1;
        desktop.measureIdleMemory();
        if (wanted("tools")) {
            desktop.measureToolOpening(&table);
            desktop.measureTools(&table);
        }
        if (wanted("annotation"))
            desktop.measureAnnotation(&table);
        desktop.measureMemoryAfter(&table);
        if (!desktop.programRuns())
            table.push_back({"program at the end", "no longer running"});
        std::fprintf(stderr, "bench_desktop: %dx%d measured\n", size.width(), size.height());
    }
    // Quick holds stack full-screen overlays where the fault is there, most visibly on the
    // largest screen; a fresh program, so that what the other measures left is not counted.
    if (wanted("holds")) {
        BenchDesktop desktop(binary, sizes.back(), shortRun);
        if (desktop.start())
            desktop.measureQuickHolds(&table);
    }

    // Floods on a fresh program too: memory is compared with its own idle figure.
    if (wanted("floods")) {
        BenchDesktop desktop(binary, sizes.front(), shortRun);
        if (desktop.start()) {
            desktop.measureFloods(&table);
            desktop.measureStoppedHold(&table);
        }
    }

    std::printf("mode: %s, program: %s\n", shortRun ? "short" : "full", qPrintable(binary));
    std::size_t width = 0;
    for (const BenchDesktop::Figure& f : table)
        width = std::max(width, f.name.size());
    std::printf("%-*s  %s\n", int(width), "figure", "value");
    for (const BenchDesktop::Figure& f : table)
        std::printf("%-*s  %s\n", int(width), f.name.c_str(), f.value.c_str());
    return 0;
}

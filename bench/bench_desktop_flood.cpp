#include "bench/bench_desktop.h"

#include <algorithm>
#include <csignal>
#include <cstdio>

#include "support/xkeys.h"
#include "support/xtoplevels.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

// X keycode of Z, a key of no pen chord, even with the chord's modifiers held.
constexpr unsigned kZ = 52;

std::string format(const char* pattern, double a, double b = 0, double c = 0) {
    char text[200];
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return text;
}

double seconds(BenchDesktop::Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

} // namespace

std::thread BenchDesktop::startFlood(int ms, bool withMotions, std::atomic<long>* sent) {
    const QByteArray name = m_xvfb.displayName().toLocal8Bit();
    const QSize screen = m_screen;
    return std::thread([name, ms, withMotions, sent, screen] {
        Display* display = XOpenDisplay(name.constData());
        if (!display)
            return;
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
        long n = 0;
        while (Clock::now() < end) {
            XTestFakeKeyEvent(display, kZ, True, CurrentTime);
            XTestFakeKeyEvent(display, kZ, False, CurrentTime);
            n += 2;
            if (withMotions) {
                XTestFakeMotionEvent(display, -1, int(n % screen.width()),
                                     int(n / 7 % screen.height()), CurrentTime);
                ++n;
            }
            // Paced by the server: it has taken each batch before the next goes.
            if (n % 300 < 3)
                XSync(display, False);
        }
        XSync(display, False);
        XCloseDisplay(display);
        *sent = n;
    });
}

void BenchDesktop::measureFloods(std::vector<Figure>* table) {
    const int floodMs = m_short ? 2000 : 20000;
    const int after = m_short ? 2 : 5;
    for (bool withMotions : {false, true}) {
        waitQuiet();
        const double before = privateMb();
        std::atomic<long> sent{0};
        double peak = before;
        std::thread flood = startFlood(floodMs, withMotions, &sent);
        const Clock::time_point start = Clock::now();
        while (Clock::now() < start + std::chrono::milliseconds(floodMs)) {
            peak = std::max(peak, privateMb());
            pause(200);
        }
        flood.join();
        pause(after * 1000);
        const double later = privateMb();
        table->push_back({sizeName() + " " + std::to_string(floodMs / 1000) + " s flood of " +
                              (withMotions ? "keys and motions" : "keys") + " (" +
                              std::to_string(sent / 1000) + "k events): private memory " +
                              "before, peak, " + std::to_string(after) + " s after",
                          format("%.1f MB, %.1f MB, %.1f MB", before, peak, later) +
                              format(" (%+.1f MB)", later - before)});
    }
}

void BenchDesktop::measureStoppedHold(std::vector<Figure>* table) {
    const int stoppedMs = m_short ? 2000 : 20000;
    while (m_tool != 1) {
        nextTool();
        pause(150);
    }
    waitQuiet();
    const double memoryBefore = privateMb();
    const std::string name = sizeName() + " laser held, program stopped " +
                             std::to_string(stoppedMs / 1000) + " s in a flood of keys and motions";
    holdTool();
    if (!waitFor([&] { return fullScreenWindows(m_display) > 0; }, 10000)) {
        table->push_back({name, "no overlay opened"});
        releaseTool();
        return;
    }
    const pid_t pid = pid_t(m_program.processId());
    std::atomic<long> sent{0};
    // The flood goes on for two seconds after the program continues.
    std::thread flood = startFlood(stoppedMs + 2000, true, &sent);
    ::kill(pid, SIGSTOP);
    pause(stoppedMs);
    ::kill(pid, SIGCONT);
    pause(2000);
    flood.join();
    const bool upAtLetGo = fullScreenWindows(m_display) > 0;
    releaseTool();
    const Clock::time_point released = Clock::now();
    const int limitMs = m_short ? 60000 : 300000;
    const bool closed = waitFor([&] { return fullScreenWindows(m_display) == 0; }, limitMs);
    const Clock::time_point gone = Clock::now();
    // Heard again: Key 2 double names the next tool in a notice.
    nextTool();
    const QSize screen = m_screen;
    const bool heard = waitFor(
        [&] {
            return XTopLevels::findOfProgram(
                       m_display, "tavrio",
                       [screen](QSize s) { return s.width() > 4 && s != screen; }, 0)
                .has_value();
        },
        limitMs);
    const Clock::time_point named = Clock::now();
    pause(m_short ? 2000 : 5000);
    const double memoryAfter = privateMb();
    table->push_back({name + ": laser up until the let-go", upAtLetGo ? "yes" : "no"});
    table->push_back({name + ": laser gone after the let-go",
                      closed ? format("%.1f s", seconds(gone - released))
                             : format("not within %.0f s", limitMs / 1000.0)});
    table->push_back({name + ": next tool named after the let-go",
                      heard ? format("%.1f s", seconds(named - released))
                            : format("not within %.0f s", limitMs / 1000.0)});
    table->push_back({name + ": private memory before the hold, " +
                          std::to_string(m_short ? 2 : 5) + " s after the tool was named",
                      format("%.1f MB, %.1f MB (%+.1f MB)", memoryBefore, memoryAfter,
                             memoryAfter - memoryBefore)});
}

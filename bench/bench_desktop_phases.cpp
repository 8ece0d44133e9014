#include "bench/bench_desktop.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>

#include "bench/percentile.h"
#include "platform/x11/cx11shmsegments.h"
#include "support/xkeys.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {

// Must equal the colour that start() gives the root window: a pixel of this value is read below as
// a place where nothing has been painted.
constexpr QRgb kGrey = 0x808080;
// A presenter's 50 nervous holds at 4K once left 4.6 GB resident; a run that grows past this
// ends the program rather than the machine.
constexpr double kResidentLimitMb = 8000;

// Indexed by m_tool, which nextTool() advances modulo 4, so the order has to be that of the cycle,
// with the mouse at 0.
const char* const kToolNames[] = {"mouse", "laser", "spotlight", "magnifier"};

// All four values are passed on whatever the pattern uses, and surplus ones are ignored. They are
// doubles, so counts need a cast and %.0f; %d would be undefined. Text beyond 199 characters is
// cut.
std::string format(const char* pattern, double a, double b = 0, double c = 0, double d = 0) {
    char text[200];
    std::snprintf(text, sizeof text, pattern, a, b, c, d);
    return text;
}

double seconds(BenchDesktop::Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

double ms(BenchDesktop::Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

} // namespace

std::string BenchDesktop::sizeName() const {
    return std::to_string(m_screen.width()) + "x" + std::to_string(m_screen.height());
}

// Holds one tool after another while a thread moves the pointer, and reports medians over
// half-second windows. The magnifier gets two more rows: the size of its frames and how far the
// lens trails.
void BenchDesktop::measureTools(std::vector<Figure>* table) {
    const int motions = m_short ? 500 : 5000;
    // Back and forth along the middle row, one pixel per motion: at 1 kHz a pixel is a ms.
    const int y = m_screen.height() / 2, x0 = m_screen.width() / 4, leg = m_screen.width() / 2;
    // A triangle wave. On a screen 1920 wide x0 is 480 and leg is 960: motion 959 lands on 1439,
    // motion 960 on 1440, motion 961 on 1439 again, and motion 1920 is back at 480.
    const auto path = [=](int i) {
        const int phase = i % (2 * leg);
        return QPoint(x0 + (phase < leg ? phase : 2 * leg - phase), y);
    };
    const std::vector<int> tools = m_short ? std::vector<int>{2, 3} : std::vector<int>{1, 2, 3};
    for (int tool : tools) {
        const std::string name = sizeName() + " " + kToolNames[tool] + " held, 1 kHz motions";
        // Nobody asks the program which tool it has: m_tool merely counts the chords sent, so each
        // chord must take effect for the names in the table to be right.
        while (m_tool != tool) {
            nextTool();
            pause(150);
        }
        waitQuiet();
        // Put at the start of the path beforehand, so that the first measured motion is not a jump
        // across the screen.
        movePointer(path(0));
        forgetDamage();
        holdTool();
        // On a timeout the keys are still down, so they are released before going on; otherwise
        // the next tool's chords would be sent on top of them.
        if (!waitFor([&] { return fullScreenWindows(m_display) > 0; }, 10000)) {
            table->push_back({name, "no overlay opened"});
            releaseTool();
            continue;
        }
        // The opening's own paints and grab are not part of following the pointer.
        pause(m_short ? 200 : 500);
        // CPU and paints in windows of half a second: their medians leave out what the rest of
        // a loaded machine does now and then.
        std::vector<double> program, server, paints;
        // Its time is the origin of all the windows below.
        const Cpu before = cpu();
        std::thread mover = startMotions(motions, path);
        Cpu from = before;
        for (int window = 1; window <= motions / 500; ++window) {
            // The deadlines count from one origin, so a late wake-up does not shift the later
            // windows. The rates divide by the time that really passed: 60 ms of CPU in a window
            // of 0.5 s gives 120 ms per s. With several threads busy the figure can exceed 1000.
            std::this_thread::sleep_until(before.at + std::chrono::milliseconds(500 * window));
            const Cpu to = cpu();
            const double took = seconds(to.at - from.at);
            program.push_back((to.programMs - from.programMs) / took);
            server.push_back((to.serverMs - from.serverMs) / took);
            paints.push_back(frames(damageBetween(from.at, to.at)).size() / took);
            from = to;
        }
        mover.join();
        const Cpu after = cpu();
        // All frames of the run, not of one window: the magnifier's median area is taken over
        // them.
        const std::vector<Frame> painted = frames(damageBetween(before.at, after.at));
        table->push_back(
            {name + ": CPU program + X server",
             format("%.0f + %.0f ms per s", percentile(program, 0.5), percentile(server, 0.5))});
        table->push_back({name + ": paints per second", format("%.0f", percentile(paints, 0.5))});

        if (tool == 3) {
            std::vector<double> areas;
            for (const Frame& f : painted)
                areas.push_back(f.area);
            // At 3840x2160 the screen has 8294400 pixels; a median frame of 400000 gives "20.7x
            // (median frame 400 kpx)". The test for a median above 0 keeps the division from being
            // by zero.
            const double screen = double(m_screen.width()) * m_screen.height();
            const double median = percentile(areas, 0.5);
            table->push_back({sizeName() + " magnifier frame: dirty area vs whole screen",
                              median > 0 ? format("%.1fx (median frame %.0f kpx)", screen / median,
                                                  median / 1000)
                                         : std::string("no frame seen")});

            // Pictures of the lens's row while it moves, each between two readings of the
            // pointer; the turns at the ends of the row are left out.
            const int lagMotions = m_short ? 500 : 4000;
            const Clock::time_point end = Clock::now() + std::chrono::milliseconds(lagMotions);
            std::thread mover = startMotions(lagMotions, path);
            std::vector<double> lags;
            while (Clock::now() < end) {
                const QPoint p1 = pointer();
                const std::optional<int> centre = lensCentre(y);
                const QPoint p2 = pointer();
                // The lens was pictured somewhere between the two readings, so their midpoint
                // stands for the pointer. With readings 1000 and 1010 and the centre at 985 the
                // lag is 20; moving left from 1010 to 1000 with the centre at 1025 it is 20 too,
                // as the direction turns the sign. Pixels can be reported as ms only because the
                // path moves one pixel per ms.
                const int direction = p2.x() > p1.x() ? 1 : p2.x() < p1.x() ? -1 : 0;
                const double at = (p1.x() + p2.x()) / 2.0;
                if (centre && direction != 0 && at > x0 + 150 && at < x0 + leg - 150)
                    lags.push_back((at - *centre) * direction);
            }
            mover.join();
            table->push_back({sizeName() + " lens behind the pointer while moving",
                              lags.empty() ? std::string("no lens seen")
                                           : format("median %.1f ms, 90%% %.1f ms (%.0f pictures)",
                                                    percentile(lags, 0.5), percentile(lags, 0.9),
                                                    double(lags.size()))});
        }
        releaseTool();
        // Without this wait the next tool's test for an open overlay could be met by the one still
        // closing.
        waitFor([&] { return fullScreenWindows(m_display) == 0; }, 10000);
    }
}

std::optional<double> BenchDesktop::firstPaint(QPoint probe, const std::function<void()>& send,
                                               const std::function<void(Clock::duration)>& poll) {
    const auto probed = [&] {
        return grab(QRect(probe, QSize(1, 1))).pixel(0, 0) & 0xFFFFFF;
    };
    const Clock::time_point sent = Clock::now();
    send();
    Clock::time_point seen = sent;
    bool painted = false;
    while (!painted && Clock::now() - sent < std::chrono::seconds(10)) {
        if (poll)
            poll(Clock::now() - sent);
        painted = probed() != kGrey;
        seen = Clock::now();
        if (!painted)
            std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    if (!painted)
        return std::nullopt;
    for (const Damage& d : damageBetween(sent, seen)) {
        if (d.area.contains(probe)) {
            seen = std::min(seen, d.received);
            break;
        }
    }
    return ms(seen - sent);
}

std::string BenchDesktop::latencyFigure(const std::vector<double>& latencies, const char* what) {
    return latencies.empty() ? std::string("never painted")
                             : format("median %.0f ms, best %.0f, worst %.0f (%.0f ",
                                      percentile(latencies, 0.5), percentile(latencies, 0.0),
                                      percentile(latencies, 1.0), double(latencies.size())) +
                                   what + ")";
}

void BenchDesktop::measureToolOpening(std::vector<Figure>* table) {
    // The laser dot at a pointer away from the notices in the middle.
    const QPoint probe(m_screen.width() / 4 + 37, m_screen.height() / 4 + 23);
    while (m_tool != 1) {
        nextTool();
        pause(150);
    }
    waitQuiet();
    movePointer(probe);
    const int opens = m_short ? 2 : 20;
    std::vector<double> latencies;
    for (int i = 0; i < opens && programRuns(); ++i) {
        if (const std::optional<double> latency = firstPaint(probe, [&] { holdTool(); }))
            latencies.push_back(*latency);
        releaseTool();
        waitFor(
            [&] {
                return fullScreenWindows(m_display) == 0 &&
                       (grab(QRect(probe, QSize(1, 1))).pixel(0, 0) & 0xFFFFFF) == kGrey;
            },
            10000);
        pause(m_short ? 200 : 500);
    }
    table->push_back(
        {sizeName() + " Key 2 held -> laser dot painted", latencyFigure(latencies, "holds")});
}

void BenchDesktop::measureAnnotation(std::vector<Figure>* table) {
    // The exit button of the annotation's bar, right of the middle, near the bottom edge: what
    // shows that the overlay has painted over the frozen picture, which looks like the screen.
    const QPoint probe(m_screen.width() / 2 + 80, m_screen.height() - 70);
    const auto probed = [&] {
        return grab(QRect(probe, QSize(1, 1))).pixel(0, 0) & 0xFFFFFF;
    };
    const auto closed = [&] {
        return probed() == kGrey && fullScreenWindows(m_display) == 0;
    };
    // M chord to the first paint of the bar. The receiver holds the chord for holdMs before it
    // lets go.
    const auto open = [&](int holdMs = 0) {
        bool held = false;
        const std::optional<double> latency = firstPaint(
            probe,
            [&] {
                XKeys::hold(m_display, PenChords::QButtonLong);
                held = true;
            },
            [&](Clock::duration since) {
                if (held && since >= std::chrono::milliseconds(holdMs)) {
                    XKeys::release(m_display, PenChords::QButtonLong);
                    held = false;
                }
            });
        if (held)
            XKeys::release(m_display, PenChords::QButtonLong);
        return latency;
    };

    waitQuiet();
    // The program acts on the chord's key-down: how long the receiver holds it must not count.
    for (int holdMs : {0, 5, 20, 50, 100}) {
        const int opens = m_short ? 2 : (holdMs == 0 ? 20 : 10);
        std::vector<double> latencies;
        for (int i = 0; i < opens && programRuns(); ++i) {
            if (const std::optional<double> latency = open(holdMs))
                latencies.push_back(*latency);
            pause(m_short ? 300 : 1000);
            XKeys::chord(m_display, PenChords::QButtonLong);
            waitFor(closed, 10000);
            pause(m_short ? 200 : 700);
        }
        const std::string held = holdMs == 0 ? std::string() : format(", held %.0f ms", holdMs);
        table->push_back({sizeName() + " M chord" + held + " -> annotation painted",
                          latencyFigure(latencies, "opens")});
        if (m_short)
            break;
    }

    // One stroke at 1 kHz across the frozen screen, three waves wide.
    const int points = m_short ? 200 : 2000;
    const double w = m_screen.width(), h = m_screen.height();
    const auto path = [=](int i) {
        return QPoint(int(w * 0.15 + w * 0.7 * i / points),
                      int(h / 2 + h / 5 * std::sin(6 * M_PI * i / points)));
    };
    const std::string name = sizeName() + " one " + std::to_string(points) + "-point stroke";
    std::vector<double> program, server, paints;
    int lost = 0;
    std::string missing;
    for (int stroke = 0; stroke < (m_short ? 1 : 3) && programRuns(); ++stroke) {
        if (!open()) {
            table->push_back({name, "the annotation did not open"});
            return;
        }
        // The colour notice shows and fades; its paints are not the stroke's.
        pause(m_short ? 800 : 3000);
        movePointer(path(0));
        XTestFakeButtonEvent(m_display, 1, True, CurrentTime);
        XSync(m_display, False);
        pause(50);
        const Cpu before = cpu();
        startMotions(points, path).join();
        XTestFakeButtonEvent(m_display, 1, False, CurrentTime);
        XSync(m_display, False);
        const Clock::time_point released = Clock::now();
        // What the program still has queued is part of the stroke's cost.
        pause(300);
        const Cpu after = cpu();
        program.push_back((after.programMs - before.programMs) * 1000 / points);
        server.push_back((after.serverMs - before.serverMs) * 1000 / points);
        paints.push_back(frames(damageBetween(before.at, after.at)).size() /
                         seconds(released - before.at));

        // Every point of the stroke on the screen: none lost on the way.
        const QRect bounds(int(w * 0.15) - 2, int(h / 2 - h / 5) - 2, int(w * 0.7) + 4,
                           int(h * 0.4) + 4);
        const QImage picture = grab(bounds);
        for (int i = 0; i < points; ++i) {
            if ((picture.pixel(path(i) - bounds.topLeft()) & 0xFFFFFF) != kGrey)
                continue;
            if (++lost <= 5)
                missing += (missing.empty() ? "" : ", ") + std::to_string(i);
        }
        XKeys::chord(m_display, PenChords::QButtonLong);
        waitFor(closed, 10000);
        pause(m_short ? 200 : 700);
    }
    if (program.empty())
        return;
    const double drawn = double(points) * double(program.size());
    table->push_back({name + ": CPU per move, program + X server",
                      format("%.0f + %.0f us", percentile(program, 0.5), percentile(server, 0.5))});
    table->push_back(
        {name + ": paints per second while drawing", format("%.0f", percentile(paints, 0.5))});
    table->push_back(
        {name + ": points drawn",
         format("%.0f of %.0f", drawn - lost, drawn) +
             (missing.empty() ? "" : " (not drawn: " + missing + (lost > 5 ? ", ..." : "") + ")")});
}

void BenchDesktop::measureIdleMemory() {
    // Memory still moves for a moment after the start: the figure is the first one that holds
    // for half a second.
    m_idlePrivateMb = privateMb();
    // Gives up after 10 s, or 2 s in a short run, and then keeps the latest reading. Each reading
    // is compared with the one before it, not with the first.
    for (int i = 0; i < (m_short ? 4 : 20); ++i) {
        pause(500);
        const double now = privateMb();
        const bool settled = std::abs(now - m_idlePrivateMb) < 0.2;
        m_idlePrivateMb = now;
        if (settled)
            break;
    }
}

void BenchDesktop::measureMemoryAfter(std::vector<Figure>* table) {
    waitFor([&] { return fullScreenWindows(m_display) == 0; }, 10000);
    const int after = m_short ? 1 : 5;
    pause(after * 1000);
    const auto row = [&](int seconds, const char* why) {
        table->push_back(
            {sizeName() + " private memory: idle, " + std::to_string(seconds) +
                 " s after the last overlay closed" + why,
             format("%.1f MB, %+.1f MB", m_idlePrivateMb, privateMb() - m_idlePrivateMb)});
    };
    row(after, "");
    if (m_short)
        return;
    // The last picture's memory is kept for the next opening for a while, then handed back.
    const int handedBack = CX11ShmSegments::kKeepMs / 1000 + 2;
    pause((handedBack - after) * 1000);
    row(handedBack, " (picture handed back)");
}

// Sends short spotlight holds in quick succession while a watcher thread records how many overlays
// are up together and how far resident memory climbs.
void BenchDesktop::measureQuickHolds(std::vector<Figure>* table) {
    const int holds = m_short ? 5 : 50;
    while (m_tool != 2) {
        nextTool();
        pause(150);
    }
    waitQuiet();
    const double before = residentMb();
    std::atomic<bool> stop{false};
    std::atomic<int> mostUp{0};
    std::atomic<bool> stopped{false};
    // A plain double is enough: the watcher alone writes it once it runs, and this thread reads it
    // only after the join.
    double peak = before;
    const QByteArray name = m_xvfb.displayName().toLocal8Bit();
    // Opens its own connection because this thread keeps using m_display for the keys meanwhile.
    std::thread watcher([&] {
        Display* display = XOpenDisplay(name.constData());
        while (!stop && display) {
            mostUp = std::max(mostUp.load(), fullScreenWindows(display));
            peak = std::max(peak, residentMb());
            // The peak never falls again, so without the flag the signal would be sent on every
            // round.
            if (peak > kResidentLimitMb && !stopped) {
                ::kill(pid_t(m_program.processId()), SIGKILL);
                stopped = true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (display)
            XCloseDisplay(display);
    });
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < holds; ++i) {
        // Hold i goes down at 20i ms and up at 20i + 10, both counted from one start so that
        // delays do not add up; the fiftieth is released at 990 ms.
        std::this_thread::sleep_until(start + std::chrono::milliseconds(20 * i));
        holdTool();
        std::this_thread::sleep_until(start + std::chrono::milliseconds(20 * i + 10));
        releaseTool();
    }
    const Clock::time_point last = Clock::now();
    // Also ends when the watcher has killed the program, rather than waiting on a dead one.
    waitFor([&] { return stopped || fullScreenWindows(m_display) == 0; }, 60000);
    const int after = m_short ? 1 : 10;
    // Counted from the last release: if the overlays took 4 s to go, 6 s remain of the 10; if they
    // took longer than 10 s, the reading follows at once.
    std::this_thread::sleep_until(last + std::chrono::seconds(after));
    const double later = stopped ? 0 : residentMb();
    stop = true;
    watcher.join();
    const std::string figure =
        sizeName() + " " + std::to_string(holds) + " quick Key 2 holds 20 ms apart";
    table->push_back({figure + ": overlays up at once", format("%.0f", mostUp.load())});
    table->push_back(
        {figure + ": resident memory before, peak, " + std::to_string(after) + " s later",
         stopped ? format("%.0f MB, over %.0f MB: the program was ended", before, kResidentLimitMb)
                 : format("%.0f MB, %.0f MB, %.0f MB (%+.1f MB)", before, peak, later,
                          later - before)});
}

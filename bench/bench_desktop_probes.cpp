/*
 * Takes the readings behind the figures: CPU time and memory from /proc, drawn rectangles from the
 * DAMAGE extension, the lens from a row of screen pixels; it also generates the steady pointer
 * motions. A background thread appends each rectangle to m_damage, and the measuring thread copies
 * or clears that list under the same mutex; frames() then folds a copy into paints. The damage and
 * motion threads each open a connection of their own and leave m_display to the measuring thread.
 * The damage thread uses members of the object, so stopDamage() has to run before they are
 * destroyed.
 */
#include "bench/bench_desktop.h"

#include <ctime>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>

#include "bench/threadcost.h"
#include "support/xscreen.h"

#include <poll.h>

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>

namespace {

// Empty when the file cannot be opened, as after the process has ended; sumKb() makes 0 of that.
QByteArray readProc(qint64 pid, const char* file) {
    QFile f(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(file)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Time on a CPU of the process's threads, in ms: the sum of their schedstat, in ns, where the
// utime and stime of stat count 10 ms ticks, too coarse for half a second. A thread that ends
// takes its time with it; the measures take medians over windows, which leave such a one out.
double cpuMs(qint64 pid) {
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    double ms = 0;
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        ms += threadCost(tasks.filePath(tid)).cpuUs / 1000.0;
    return ms;
}

// The sum of those fields of a /proc file of "Name: value kB" lines, in MB.
double sumKb(const QByteArray& text, std::initializer_list<const char*> keys) {
    long long kb = 0;
    for (const QByteArray& line : text.split('\n')) {
        for (const char* key : keys) {
            // The colon makes the whole name match, not just a prefix. "VmRSS:   123456 kB" leaves
            // "123456 kB" after trimming, of which the first word counts: 120.6 MB.
            if (line.startsWith(QByteArray(key) + ':'))
                kb += line.mid(int(qstrlen(key)) + 1).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return double(kb) / 1024.0;
}

// Carries into the seconds, since clock_nanosleep rejects a nanosecond part of a full second or
// more: 999500000 plus 1000000 becomes one second more and 500000 ns.
void addNs(timespec* t, long ns) {
    t->tv_nsec += ns;
    while (t->tv_nsec >= 1000000000L) {
        t->tv_nsec -= 1000000000L;
        ++t->tv_sec;
    }
}

// The default colour of the lens's ring.
bool ringBlue(unsigned long pixel) {
    // Reads the pixel as 0xRRGGBB. Red 0, green 120, blue 215 passes; the desktop's grey fails on
    // blue.
    const int red = int((pixel >> 16) & 0xFF), green = int((pixel >> 8) & 0xFF),
              blue = int(pixel & 0xFF);
    return blue > 200 && red < 60 && green < 160;
}

} // namespace

BenchDesktop::Cpu BenchDesktop::cpu() const {
    Cpu c;
    // Taken before the /proc reads at both ends of a window, so the time these reads need largely
    // cancels out of the difference.
    c.at = Clock::now();
    c.programMs = cpuMs(m_program.processId());
    c.serverMs = cpuMs(m_xvfb.pid());
    return c;
}

// Counts only pages that no other process shares, so libraries in common use do not inflate the
// figure.
double BenchDesktop::privateMb() const {
    return sumKb(readProc(m_program.processId(), "smaps_rollup"),
                 {"Private_Clean", "Private_Dirty"});
}

double BenchDesktop::residentMb() const {
    return sumKb(readProc(m_program.processId(), "status"), {"VmRSS"});
}

// On failure no thread is started and m_damage stays empty; the measures still run, but count no
// paints.
void BenchDesktop::startDamage() {
    Display* display = XOpenDisplay(qPrintable(m_xvfb.displayName()));
    int eventBase = 0, errorBase = 0;
    if (!display || !XDamageQueryExtension(display, &eventBase, &errorBase)) {
        std::fprintf(stderr, "bench_desktop: no DAMAGE extension; paints are not counted\n");
        if (display)
            XCloseDisplay(display);
        return;
    }
    // Raw rectangles on the root: every drawing on the screen, one event per rectangle drawn,
    // whichever window it went to.
    XDamageCreate(display, DefaultRootWindow(display), XDamageReportRawRectangles);
    // Has the server create the damage object before the caller goes on, so that no later drawing
    // is missed.
    XSync(display, False);
    m_damageStop = false;
    m_damageThread = std::thread([this, display, eventBase] {
        pollfd p{ConnectionNumber(display), POLLIN, 0};
        while (!m_damageStop) {
            // Asked before poll, because events may already wait in Xlib's own queue, where the
            // socket no longer shows them. The 20 ms limit lets the loop notice m_damageStop on a
            // still screen.
            if (XPending(display) == 0) {
                poll(&p, 1, 20);
                continue;
            }
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != eventBase + XDamageNotify)
                continue;
            const auto* notify = reinterpret_cast<const XDamageNotifyEvent*>(&event);
            const Damage damage{
                Clock::now(), notify->timestamp,
                QRect(notify->area.x, notify->area.y, notify->area.width, notify->area.height)};
            std::lock_guard<std::mutex> lock(m_damageMutex);
            m_damage.push_back(damage);
        }
        XCloseDisplay(display);
    });
}

void BenchDesktop::stopDamage() {
    m_damageStop = true;
    // False when startDamage() failed or the thread was already joined, so a repeated call does no
    // harm.
    if (m_damageThread.joinable())
        m_damageThread.join();
}

// Returns a copy, as the damage thread may move the list's storage as soon as the lock is
// released.
std::vector<BenchDesktop::Damage> BenchDesktop::damageBetween(Clock::time_point from,
                                                              Clock::time_point to) const {
    std::lock_guard<std::mutex> lock(m_damageMutex);
    std::vector<Damage> found;
    for (const Damage& d : m_damage) {
        if (d.received >= from && d.received <= to)
            found.push_back(d);
    }
    return found;
}

void BenchDesktop::forgetDamage() {
    std::lock_guard<std::mutex> lock(m_damageMutex);
    m_damage.clear();
}

// Compares with the last frame only, so the input must be in order of receipt. Times 10, 10, 12
// with areas 100, 50, 30 give two frames, of 150 and 30. Overlapping rectangles count in full
// each.
std::vector<BenchDesktop::Frame> BenchDesktop::frames(const std::vector<Damage>& damage) {
    std::vector<Frame> found;
    for (const Damage& d : damage) {
        if (found.empty() || found.back().serverMs != d.serverMs)
            found.push_back({d.serverMs, 0});
        found.back().area += double(d.area.width()) * double(d.area.height());
    }
    return found;
}

// The thread holds copies of all it needs and not the object; the caller must join it.
std::thread BenchDesktop::startMotions(int count, std::function<QPoint(int)> path) {
    const QByteArray name = m_xvfb.displayName().toLocal8Bit();
    return std::thread([name, count, path = std::move(path)] {
        Display* display = XOpenDisplay(name.constData());
        if (!display)
            return;
        timespec next;
        clock_gettime(CLOCK_MONOTONIC, &next);
        for (int i = 0; i < count; ++i) {
            const QPoint p = path(i);
            XTestFakeMotionEvent(display, -1, p.x(), p.y(), CurrentTime);
            // Sent at once; left in Xlib's buffer, the motions would reach the server in bursts.
            XFlush(display);
            // The deadline advances by exactly 1 ms from the previous deadline, not from now, so
            // the time spent on a motion does not slow the rate.
            addNs(&next, 1000000L);
            clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
        }
        XSync(display, False);
        XCloseDisplay(display);
    });
}

// Takes the middle between the outermost ring-coloured pixels of the row: 900 and 1100 give 1000,
// while 900 and 930 are too close together and give none.
std::optional<int> BenchDesktop::lensCentre(int y) {
    XImage* row = XGetImage(m_display, DefaultRootWindow(m_display), 0, y,
                            unsigned(m_screen.width()), 1, AllPlanes, ZPixmap);
    if (!row)
        return std::nullopt;
    int left = -1, right = -1;
    for (int x = 0; x < m_screen.width(); ++x) {
        if (ringBlue(XGetPixel(row, x, 0))) {
            if (left < 0)
                left = x;
            right = x;
        }
    }
    // Freed before the checks, so that both ways out leave nothing behind.
    XDestroyImage(row);
    // Both sides of the ring, not a stray pixel of that colour.
    if (left < 0 || right - left < 40)
        return std::nullopt;
    return (left + right) / 2;
}

QImage BenchDesktop::grab(QRect area) {
    return XScreen::grab(m_display, area);
}

#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QProcess>
#include <QSize>
#include <QString>

#include "support/appsandbox.h"
#include "support/xvfbserver.h"
#include "support/xwindowmanager.h"

// Xlib's own declaration; its header's macros would break the Qt headers that follow.
typedef struct _XDisplay Display;

// The real program on a desktop of its own (Xvfb, openbox, a private home), driven from outside
// as the pen's receiver and a fast mouse drive it, and measured from outside: CPU time from
// /proc for the program and for the X server, paints from the damage the server reports,
// pictures of the screen against the pointer. Each measure returns figures; none judges them.
class BenchDesktop {
public:
    using Clock = std::chrono::steady_clock;
    // One figure of the final table.
    struct Figure {
        std::string name;
        std::string value;
    };
    // What the server reported drawn on the screen: one rectangle, when it reached us, and the
    // server's time of the drawing in ms (the rectangles of one flush share it).
    struct Damage {
        Clock::time_point received;
        unsigned long serverMs = 0;
        QRect area;
    };
    // The rectangles drawn with one server time: one flush of a window's picture, or more
    // than one where they fell into the same millisecond.
    struct Frame {
        unsigned long serverMs = 0;
        double area = 0;
    };
    // Time on a CPU so far of the program and of the X server, in ms.
    struct Cpu {
        double programMs = 0;
        double serverMs = 0;
        Clock::time_point at;
    };

    BenchDesktop(QString binary, QSize screen, bool shortRun);
    ~BenchDesktop();
    BenchDesktop(const BenchDesktop&) = delete;
    BenchDesktop& operator=(const BenchDesktop&) = delete;

    // Starts the server, the window manager and the program and waits until the program runs
    // hidden; false (with the reason on stderr) when the program could not be started.
    bool start();
    bool programRuns();

    // The measures, each adding its figures to the table; names carry the screen size.
    void measureTools(std::vector<Figure>* table);
    void measureToolOpening(std::vector<Figure>* table);
    void measureAnnotation(std::vector<Figure>* table);
    void measureQuickHolds(std::vector<Figure>* table);
    // bench_desktop_flood.cpp: private memory before, during and after floods of keys and of
    // keys and motions; and how soon a tool held while the program was stopped in a flood goes
    // once it is let go, and the next press is heard.
    void measureFloods(std::vector<Figure>* table);
    void measureStoppedHold(std::vector<Figure>* table);
    // Private memory now, the idle figure that measureMemoryAfter compares with.
    void measureIdleMemory();
    void measureMemoryAfter(std::vector<Figure>* table);

private:
    // bench_desktop_session.cpp: the desktop and the pen.
    void holdTool();
    void releaseTool();
    // Key 2 double: the next tool in the cycle mouse, laser, spotlight, magnifier.
    void nextTool();
    // Until the program shows no window (its notices have faded), at most a few seconds.
    void waitQuiet();
    void movePointer(QPoint p);
    QPoint pointer();
    // Program windows of the screen's size that are viewable, however the window manager
    // holds them.
    int fullScreenWindows(Display* display);
    bool waitFor(const std::function<bool()>& condition, int timeoutMs);
    void pause(int ms);

    // The time from send() to the first paint of the program at probe (away from the grey
    // desktop): when the damage that painted it reached us, or when a picture first showed it,
    // whichever came first; none in 10 s. poll, where given, runs before each look, with the
    // time since send().
    std::optional<double> firstPaint(QPoint probe, const std::function<void()>& send,
                                     const std::function<void(Clock::duration)>& poll = {});
    static std::string latencyFigure(const std::vector<double>& latencies, const char* what);
    // Key presses and releases, with motions between them when asked, as fast as the server
    // takes them for ms, from a connection of their own; sent counts them at the end.
    std::thread startFlood(int ms, bool withMotions, std::atomic<long>* sent);

    // bench_desktop_probes.cpp: what is read from outside.
    Cpu cpu() const;
    double privateMb() const;
    double residentMb() const;
    void startDamage();
    void stopDamage();
    std::vector<Damage> damageBetween(Clock::time_point from, Clock::time_point to) const;
    void forgetDamage();
    static std::vector<Frame> frames(const std::vector<Damage>& damage);
    // Motions at 1 kHz along path(i) for count motions, sent from a connection of their own by
    // the returned thread.
    std::thread startMotions(int count, std::function<QPoint(int)> path);
    // The centre of the lens on row y, from a picture of that row; none when no ring shows.
    std::optional<int> lensCentre(int y);
    QImage grab(QRect area);
    std::string sizeName() const;

    QString m_binary;
    QSize m_screen;
    bool m_short = false;
    XvfbServer m_xvfb;
    std::unique_ptr<XWindowManager> m_windowManager;
    AppSandbox m_sandbox;
    QProcess m_program;
    Display* m_display = nullptr;
    int m_tool = 0;
    double m_idlePrivateMb = 0;

    std::thread m_damageThread;
    std::atomic<bool> m_damageStop{false};
    mutable std::mutex m_damageMutex;
    std::vector<Damage> m_damage;
};

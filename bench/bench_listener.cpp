#include <cstdio>
#include <vector>

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>

#include "input/ckeyboardhandler.h"
#include "bench/listenerbench.h"
#include "support/keyboardmessagetypes.h"
#include "support/listenerthreads.h"
#include "support/xvfbserver.h"

#include <unistd.h>

// Last: Xlib's macros would break the Qt headers.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

int main(int argc, char** argv) {
    XInitThreads();
    QCoreApplication app(argc, argv);
    const bool shortMode = app.arguments().contains(QStringLiteral("--short"));
    const int events = shortMode ? 400 : 4000;
    const int idleSeconds = shortMode ? 2 : 10;
    registerKeyboardMessageTypes();

    XvfbServer xvfb;
    if (!xvfb.startAndExport()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(xvfb.displayName()));
        return 1;
    }

    CKeyboardHandler handler(QByteArray("tavrio-bench-") + QByteArray::number(qlonglong(getpid())));
    const QString task = listenerThreadTasks().value(0);
    if (task.isEmpty()) {
        std::fprintf(stderr, "listener did not start\n");
        return 1;
    }

    // Injection to the handler's signal on the GUI thread, one event at a time.
    const auto press = [&](int i) {
        XTestFakeKeyEvent(display, 38, i % 2 == 0 ? True : False, CurrentTime);
        XFlush(display);
    };
    ListenerCost cost;
    const std::vector<double> latencies = keyLatencies(app, handler, task, events, press, &cost);

    // The same with the keyboard on a window of another program that takes no keys (a window
    // manager's own, a program that listens to the pointer only): nothing carries the keys to
    // any client, so the server has no reason to send anything out.
    const Window focus =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 100, 100, 0, 0, 0);
    XMapWindow(display, focus);
    XSync(display, False);
    XSetInputFocus(display, focus, RevertToParent, CurrentTime);
    XSync(display, False);
    ListenerCost unusedCost;
    const std::vector<double> focusLatencies =
        keyLatencies(app, handler, task, shortMode ? 40 : 400, press, &unusedCost);
    XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
    XDestroyWindow(display, focus);
    XSync(display, False);

    // The floor: one round trip of the injecting connection.
    QElapsedTimer clock;
    clock.start();
    std::vector<double> roundTrips;
    for (int i = 0; i < events; ++i) {
        const qint64 start = clock.nsecsElapsed();
        XSync(display, False);
        roundTrips.push_back(double(clock.nsecsElapsed() - start) / 1000.0);
    }

    // Idle: nothing happens in the session.
    idleCost(app, task, idleSeconds, &cost);

    std::printf("mode: %s\n", shortMode ? "short" : "full");
    std::printf("events: %d\n", events);
    printMicroseconds("latency", latencies);
    printMicroseconds("latency, focus on a window that takes no keys", focusLatencies);
    printMicroseconds("round trip (floor)", roundTrips);
    printListenerCost(events, idleSeconds, cost);

    XCloseDisplay(display);
    return 0;
}

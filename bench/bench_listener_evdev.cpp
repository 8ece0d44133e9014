// GLib first: Qt's "signals" keyword would break its headers.
#include "umockdev/evdevtestbed.h"

#include <cstdio>
#include <vector>

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <linux/input.h>
#include <poll.h>
#include <unistd.h>

#include "bench/listenerbench.h"
#include "bench/umockdevrerun.h"
#include "input/ckeyboardhandler.h"
#include "support/keyboardmessagetypes.h"
#include "support/listenerthreads.h"

// The listener of the receiver's own event nodes: time from a key the simulated receiver sends
// to the handler's signal on the GUI thread (which the dispatcher is connected to), and the
// listener's cost while nothing happens. The receiver is simulated by umockdev, so the figures
// include its terminal standing in for the node; the floor below measures that alone.

int main(int argc, char** argv) {
    if (!underUmockdev())
        return rerunUnderUmockdev(argc, argv);
    QCoreApplication app(argc, argv);
    const bool shortMode = app.arguments().contains(QStringLiteral("--short"));
    const int events = shortMode ? 400 : 4000;
    const int idleSeconds = shortMode ? 2 : 10;
    registerKeyboardMessageTypes();

    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    // Reads straight from the simulated node; its ioctls are not answered.
    EvdevTestbed bed(EvdevTestbed::Ioctls::Unanswered);
    const EvdevTestbed::Device receiver = bed.plugReceiver(3, 20);
    CKeyboardHandler handler(QByteArray("tavrio-bench-evdev-") +
                                 QByteArray::number(qlonglong(::getpid())),
                             CKeyboardHandler::Listener::Evdev);
    const QString task = listenerThreadTasks().value(0);
    if (!handler.isListening() || task.isEmpty()) {
        std::fprintf(stderr, "listener did not start\n");
        return 1;
    }

    ListenerCost cost;
    const std::vector<double> latencies = keyLatencies(
        app, handler, task, events,
        [&](int i) { bed.key(receiver.keys(), KEY_PAGEDOWN, i % 2 == 0 ? 1 : 0); }, &cost);
    idleCost(app, task, idleSeconds, &cost);

    // The floor: the same events through the simulated node into a reader of our own, with the
    // listener stopped (a terminal hands each byte to one reader only).
    handler.stopAndWait();
    QElapsedTimer clock;
    clock.start();
    std::vector<double> floor;
    const int reader = ::open(receiver.keys().devnode.constData(), O_RDONLY | O_NONBLOCK);
    for (int i = 0; reader >= 0 && i < events; ++i) {
        const qint64 start = clock.nsecsElapsed();
        bed.key(receiver.keys(), KEY_PAGEDOWN, i % 2 == 0 ? 1 : 0);
        pollfd ready{reader, POLLIN, 0};
        ::poll(&ready, 1, 1000);
        floor.push_back(double(clock.nsecsElapsed() - start) / 1000.0);
        char buffer[sizeof(input_event) * 8];
        while (::read(reader, buffer, sizeof(buffer)) > 0) {
        }
    }
    if (reader >= 0)
        ::close(reader);

    std::printf("mode: %s\n", shortMode ? "short" : "full");
    std::printf("events: %d\n", events);
    printMicroseconds("latency", latencies);
    printMicroseconds("simulated node (floor)", floor);
    printListenerCost(events, idleSeconds, cost);
    return 0;
}

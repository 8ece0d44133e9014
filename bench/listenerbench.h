#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "bench/percentile.h"
#include "bench/threadcost.h"
#include "input/ckeyboardhandler.h"

// What the listener thread cost while keys came, and while nothing happened.
struct ListenerCost {
    ThreadCost beforeRun;
    ThreadCost afterRun;
    ThreadCost beforeIdle;
    ThreadCost afterIdle;
};

// Microseconds from each of the keys press(i) sends to the handler's key signal on the GUI
// thread, which the dispatcher is connected to; one key at a time, events keys. A key that has
// not come within timeoutMs counts as that long, and the next one is sent.
inline std::vector<double> keyLatencies(QCoreApplication& app, CKeyboardHandler& handler,
                                        const QString& task, int events,
                                        const std::function<void(int)>& press, ListenerCost* cost,
                                        int timeoutMs = 1000) {
    QElapsedTimer clock;
    clock.start();
    int received = 0;
    qint64 receivedAt = 0;
    const QMetaObject::Connection connection =
        QObject::connect(&handler, &CKeyboardHandler::MysignalKeyboardMessage, &app, [&](int, int) {
            ++received;
            receivedAt = clock.nsecsElapsed();
        });
    std::vector<double> latencies;
    latencies.reserve(std::size_t(events));
    cost->beforeRun = threadCost(task);
    for (int i = 0; i < events; ++i) {
        const int wanted = received + 1;
        const qint64 sentAt = clock.nsecsElapsed();
        const qint64 giveUpAt = sentAt + qint64(timeoutMs) * 1000000;
        press(i);
        while (received < wanted && clock.nsecsElapsed() < giveUpAt)
            app.processEvents(QEventLoop::WaitForMoreEvents, 10);
        if (received < wanted) {
            latencies.push_back(timeoutMs * 1000.0);
            received = wanted;
            continue;
        }
        latencies.push_back(double(receivedAt - sentAt) / 1000.0);
    }
    cost->afterRun = threadCost(task);
    QObject::disconnect(connection);
    return latencies;
}

// The listener's cost over seconds in which nothing happens.
inline void idleCost(QCoreApplication& app, const QString& task, int seconds, ListenerCost* cost) {
    app.processEvents();
    cost->beforeIdle = threadCost(task);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    cost->afterIdle = threadCost(task);
}

inline void printMicroseconds(const char* what, const std::vector<double>& values) {
    std::printf("%s median: %.1f us\n", what, percentile(values, 0.5));
    std::printf("%s p99: %.1f us\n", what, percentile(values, 0.99));
}

inline void printListenerCost(int events, int idleSeconds, const ListenerCost& cost) {
    std::printf("listener cpu per event: %.2f us\n",
                (cost.afterRun.cpuUs - cost.beforeRun.cpuUs) / events);
    std::printf("listener wake-ups per event: %.2f\n",
                double(cost.afterRun.wakeUps - cost.beforeRun.wakeUps) / events);
    std::printf("idle seconds: %d\n", idleSeconds);
    std::printf("idle wake-ups: %lld\n", cost.afterIdle.wakeUps - cost.beforeIdle.wakeUps);
    std::printf("idle cpu: %.1f ms\n", (cost.afterIdle.cpuUs - cost.beforeIdle.cpuUs) / 1000.0);
}

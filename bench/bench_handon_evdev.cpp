// GLib first: Qt's "signals" keyword would break its headers.
#include "umockdev/evdevtestbed.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <linux/input.h>
#include <linux/uinput.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "bench/listenerbench.h"
#include "bench/umockdevrerun.h"
#include "input/ckeyboardhandler.h"
#include "support/keyboardmessagetypes.h"

// The hand-on of the receiver's events while the chords are kept: time from an event the
// simulated receiver sends to the moment the hand-on device is sent it (the end of its report),
// for an ordinary key and a motion, and for a key after the left Control, which is held back
// until that key tells it is no chord. umockdev stands in for the node and for /dev/uinput, and
// each read and write of theirs travels over its socket to this process; the floor below is
// that simulation alone, a reader of our own handing the same keys on, so what the listener adds
// is the difference.

namespace {

using Clock = std::chrono::steady_clock;

long long nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

// Reports that reached a device made on the simulated uinput, and when the last one did (in
// nanoseconds of Clock); written on umockdev's thread.
std::atomic<int> g_reports{0};
std::atomic<long long> g_reportedAt{0};

// Sends the events of row i, setting *sentAt just before the one timed, and returns how many
// reports are to come out of the hand-on for them.
using Send = std::function<int(int i, long long* sentAt)>;

// Microseconds from each send to the last of its reports on a hand-on device. One that has not
// come within a second counts as that long.
std::vector<double> latencies(QCoreApplication& app, int events, const Send& send) {
    std::vector<double> out;
    out.reserve(std::size_t(events));
    for (int i = 0; i < events; ++i) {
        const int before = g_reports;
        long long sentAt = nowNs();
        const int wanted = before + send(i, &sentAt);
        const long long giveUpAt = sentAt + 1000000000LL;
        while (g_reports < wanted && nowNs() < giveUpAt)
            std::this_thread::yield();
        out.push_back(g_reports < wanted ? 1e6 : double(g_reportedAt - sentAt) / 1000.0);
        g_reports = wanted;
        // The keys heard go to the GUI thread too, which takes them here, between events.
        app.processEvents();
    }
    return out;
}

void printRow(const char* what, const std::vector<double>& values) {
    printMicroseconds(what, values);
    std::printf("%s max: %.1f us\n", what, percentile(values, 1.0));
}

} // namespace

int main(int argc, char** argv) {
    if (!underUmockdev())
        return rerunUnderUmockdev(argc, argv);
    QCoreApplication app(argc, argv);
    const bool shortMode = app.arguments().contains(QStringLiteral("--short"));
    const int events = shortMode ? 400 : 4000;
    registerKeyboardMessageTypes();

    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    EvdevTestbed bed;
    bed.addUInput();
    bed.setUInputSink([](std::size_t, const input_event& e) {
        if (e.type == EV_SYN && e.code == SYN_REPORT) {
            g_reportedAt = nowNs();
            ++g_reports;
        }
    });
    const EvdevTestbed::Device receiver = bed.plugReceiver(3, 20);
    const EvdevTestbed::Node& keys = receiver.keys();
    const EvdevTestbed::Node& mouse = receiver.nodes[1];

    // A key of the receiver that is no chord, pressed and let go by turns: a report each.
    const Send plainKey = [&](int i, long long* sentAt) {
        *sentAt = nowNs();
        bed.key(keys, KEY_PAGEDOWN, i % 2 == 0);
        return 1;
    };
    std::vector<double> key, motion, afterModifier;
    {
        CKeyboardHandler handler(QByteArray("tavrio-bench-handon-") +
                                     QByteArray::number(qlonglong(::getpid())),
                                 CKeyboardHandler::Listener::Evdev, true);
        const auto giveUpAt = Clock::now() + std::chrono::seconds(10);
        while (!(bed.grabbed(keys) && bed.grabbed(mouse)) && Clock::now() < giveUpAt)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!handler.isListening() || !bed.grabbed(keys) || !bed.grabbed(mouse)) {
            std::fprintf(stderr, "the listener did not take the receiver\n");
            return 1;
        }
        key = latencies(app, events, plainKey);
        motion = latencies(app, events, [&](int i, long long* sentAt) {
            *sentAt = nowNs();
            bed.send(mouse, EV_REL, REL_X, i % 2 == 0 ? 3 : -3);
            bed.send(mouse, EV_SYN, SYN_REPORT, 0);
            return 1;
        });
        // Control, held back, then C, which is no pen letter: both go on as C arrives. They are
        // let go in one report.
        afterModifier = latencies(app, events, [&](int i, long long* sentAt) {
            if (i % 2 != 0) {
                *sentAt = nowNs();
                bed.send(keys, EV_KEY, KEY_C, 0);
                bed.send(keys, EV_KEY, KEY_LEFTCTRL, 0);
                bed.send(keys, EV_SYN, SYN_REPORT, 0);
                return 1;
            }
            bed.key(keys, KEY_LEFTCTRL, 1);
            *sentAt = nowNs();
            bed.key(keys, KEY_C, 1);
            return 2;
        });
    }

    // The floor: the same keys read by a reader of our own and written to a device made on the
    // simulated uinput at once, with the listener gone. It reads as the listener does, until
    // nothing more is pending, since each read of a simulated node is a round trip to umockdev.
    const int reader = ::open(keys.devnode.constData(), O_RDONLY | O_NONBLOCK);
    const int device = ::open("/dev/uinput", O_WRONLY | O_NONBLOCK);
    std::vector<double> floor;
    if (reader >= 0 && device >= 0 && ::ioctl(device, UI_SET_EVBIT, EV_KEY) == 0 &&
        ::ioctl(device, UI_DEV_CREATE) == 0) {
        std::atomic<bool> done{false};
        std::thread handOn([&] {
            char buffer[sizeof(input_event) * 64];
            while (!done) {
                pollfd ready{reader, POLLIN, 0};
                if (::poll(&ready, 1, 100) <= 0)
                    continue;
                std::size_t bytes = 0;
                ssize_t n = 0;
                while (bytes < sizeof buffer &&
                       (n = ::read(reader, buffer + bytes, sizeof buffer - bytes)) > 0)
                    bytes += std::size_t(n);
                if (bytes > 0 && ::write(device, buffer, bytes) != ssize_t(bytes))
                    break;
            }
        });
        floor = latencies(app, events, plainKey);
        done = true;
        handOn.join();
    }
    if (reader >= 0)
        ::close(reader);
    if (device >= 0)
        ::close(device);

    std::printf("mode: %s\n", shortMode ? "short" : "full");
    std::printf("events: %d\n", events);
    printRow("key handed on", key);
    printRow("motion handed on", motion);
    printRow("key after Control handed on", afterModifier);
    printRow("simulated node and uinput (floor)", floor);
    std::printf("listener adds to a key, median: %.1f us\n",
                percentile(key, 0.5) - percentile(floor, 0.5));
    return 0;
}

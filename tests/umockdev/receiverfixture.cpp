// Writes a simulated pen receiver for trying the program without one:
//   tavrio_receiver_fixture DIR [SECONDS]
// gives DIR/receiver.umockdev (the receiver with this build's ids, its keyboard node
// /dev/input/event20) and DIR/pen-keys.events (every key of the pen pressed once, SECONDS after
// the node is opened (default 20) and again every 3 s, 20 times). Then:
//   umockdev-run -d DIR/receiver.umockdev -e /dev/input/event20=DIR/pen-keys.events
//       -- env TAVRIO_LISTENER=evdev build/tavrio
// GLib first: Qt's "signals" keyword would break its headers.
#include "umockdev/evdevtestbed.h"

#include <cstdio>
#include <vector>

#include <QByteArray>
#include <QFile>

#include <linux/input.h>

#include "input/penchords.h"
#include "platform/evdev/cevdevcodeinjector.h"

namespace {

constexpr int kRounds = 20;
constexpr double kRoundSeconds = 3.0;
constexpr double kStrokeSeconds = 0.02;

struct Writer {
    QByteArray text = "# EVEMU 1.2\n";
    double at = 0;

    void event(int type, int code, int value) {
        text += QByteArray("E: ") + QByteArray::number(at, 'f', 6) + ' ' +
                QByteArray::number(type, 16).rightJustified(4, '0') + ' ' +
                QByteArray::number(code, 16).rightJustified(4, '0') + ' ' +
                QByteArray::number(value) + '\n';
    }
    void key(int code, int value) {
        event(EV_KEY, code, value);
        event(EV_SYN, SYN_REPORT, 0);
        at += kStrokeSeconds;
    }
    // Pressed in order, let go in reverse, as the receiver sends a chord.
    void press(const std::vector<int>& codes) {
        for (int code : codes)
            key(code, 1);
        for (auto code = codes.rbegin(); code != codes.rend(); ++code)
            key(*code, 0);
    }
};

bool write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DIR [SECONDS]\n", argv[0]);
        return 2;
    }
    const QString dir = QFile::decodeName(argv[1]);
    const double delay = argc > 2 ? QByteArray(argv[2]).toDouble() : 20.0;

    // Key 1, Key 2, Key 3, Key 4 and the Q Button, each a single press, as the receiver codes
    // them.
    const auto code = [](PenChords::Key key) {
        return CEvdevCodeInjector::linuxFromMac(key);
    };
    const auto chord = [&](PenChords::Key press) {
        return std::vector<int>{code(PenChords::KeyControl), code(PenChords::KeyShift),
                                code(PenChords::KeyOption), code(press)};
    };
    const std::vector<std::vector<int>> presses = {
        chord(PenChords::Key1Single),    chord(PenChords::Key2Single),
        {code(PenChords::Key3Single)},   {code(PenChords::Key4Single)},
        chord(PenChords::QButtonSingle),
    };
    Writer events;
    for (int round = 0; round < kRounds; ++round) {
        events.at = delay + round * kRoundSeconds;
        for (const std::vector<int>& press : presses)
            events.press(press);
    }
    const QByteArray description = EvdevTestbed::description(
        TAVRIO_RECEIVER_VENDOR_ID, TAVRIO_RECEIVER_PRODUCT_ID, 3, 20, true);
    if (!write(dir + QStringLiteral("/receiver.umockdev"), description) ||
        !write(dir + QStringLiteral("/pen-keys.events"), events.text)) {
        std::fprintf(stderr, "cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}

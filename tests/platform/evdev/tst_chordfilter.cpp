#include <map>

#include <QtTest>

#include <linux/input.h>

#include "platform/evdev/cchordfilter.h"
#include "platform/evdev/inputevent.h"

namespace {

using Clock = CChordFilter::Clock;

// The keys the rows name.
const std::map<QString, int> kKeys = {
    {"ctrl", KEY_LEFTCTRL},
    {"shift", KEY_LEFTSHIFT},
    {"alt", KEY_LEFTALT},
    {"rctrl", KEY_RIGHTCTRL},
    {"rshift", KEY_RIGHTSHIFT},
    {"ralt", KEY_RIGHTALT},
    {"pgdn", KEY_PAGEDOWN},
    {"btn", BTN_LEFT},
    {"A", KEY_A},
    {"B", KEY_B},
    {"D", KEY_D},
    {"G", KEY_G},
    {"I", KEY_I},
    {"J", KEY_J},
    {"K", KEY_K},
    {"L", KEY_L},
    {"M", KEY_M},
    {"S", KEY_S},
    {"X", KEY_X},
    {"Y", KEY_Y},
};

QString nameOf(int code) {
    for (const auto& [name, c] : kKeys) {
        if (c == code)
            return name;
    }
    return QString::number(code);
}

// What went on, a report at a time: "ctrl+ X+ | X- ctrl-"; "~" marks a key that came with its
// scan code, "wheel" and "motion" the relative axes.
QString written(const CChordFilter::Events& events) {
    QStringList reports;
    QStringList report;
    bool scan = false;
    for (const input_event& e : events) {
        if (e.type == EV_SYN && e.code == SYN_REPORT) {
            reports << report.join(' ');
            report.clear();
        } else if (e.type == EV_MSC && e.code == MSC_SCAN) {
            scan = true;
        } else if (e.type == EV_KEY) {
            report << QStringLiteral("%1%2%3").arg(scan ? "~" : "", nameOf(e.code),
                                                   e.value == 0   ? "-"
                                                   : e.value == 1 ? "+"
                                                                  : "=");
            scan = false;
        } else if (e.type == EV_REL) {
            report << (e.code == REL_WHEEL ? "wheel" : "motion");
        }
    }
    if (!report.isEmpty())
        reports << report.join(' ') + " (no SYN_REPORT)";
    return reports.join(QStringLiteral(" | "));
}

} // namespace

// What of a grabbed node goes on to its hand-on device: fed a row's reports, with time stepped
// by the row, never by the clock.
class TestChordFilter : public QObject {
    Q_OBJECT
private slots:
    void handsOnAllButTheChords_data();
    void handsOnAllButTheChords();
};

void TestChordFilter::handsOnAllButTheChords_data() {
    // Reports separated by spaces, the events of one by commas: "ctrl+" a press, "ctrl-" a
    // release, "ctrl=" a repeat, "~" before a key its scan code first; "wheel" and "motion"
    // a turn and a move; "@N" N ms pass; "drop(keys)" the kernel dropped events and the node
    // now holds those keys; "end" the grab ends.
    QTest::addColumn<QString>("fed");
    QTest::addColumn<QString>("handedOn");
    for (const char* letter : {"Y", "I", "D", "K", "G", "S", "J", "A", "L", "M"}) {
        QTest::addRow("the chord of %s", letter)
            << QStringLiteral("ctrl+ shift+ alt+ %1+ %1- alt- shift- ctrl-").arg(letter)
            << QString();
    }
    QTest::newRow("Key 2 held: the letter repeats")
        << "ctrl+ shift+ alt+ G+ G= G= G= G- alt- shift- ctrl-"
        << "";
    QTest::newRow("a chord in two reports") << "ctrl+,shift+,alt+,D+ D-,alt-,shift-,ctrl-"
                                            << "";
    QTest::newRow("chords one after another")
        << "ctrl+ shift+ alt+ K+ K- alt- shift- ctrl- ctrl+ shift+ alt+ K+ K- alt- shift- ctrl-"
        << "";
    QTest::newRow("another letter while the chord's modifiers stay down")
        << "ctrl+ shift+ alt+ L+ L- M+ M- alt- shift- ctrl-"
        << "";
    QTest::newRow("scan codes go with their keys")
        << "~ctrl+ ~shift+ ~alt+ ~D+ ~D- ~alt- ~shift- ~ctrl- ~pgdn+ ~pgdn-"
        << "~pgdn+ | ~pgdn-";
    QTest::newRow("plain keys, their repeats left to the desktop")
        << "pgdn+ pgdn= pgdn= pgdn- X+ X-"
        << "pgdn+ | pgdn- | X+ | X-";
    QTest::newRow("no pen letter: the modifiers go first")
        << "ctrl+ shift+ alt+ B+ B- alt- shift- ctrl-"
        << "ctrl+ | shift+ | alt+ | B+ | B- | alt- | shift- | ctrl-";
    QTest::newRow("a pen letter with fewer modifiers")
        << "ctrl+ shift+ D+ D- shift- ctrl-"
        << "ctrl+ | shift+ | D+ | D- | shift- | ctrl-";
    QTest::newRow("the right-hand modifiers make no chord")
        << "rctrl+ rshift+ ralt+ D+ D- ralt- rshift- rctrl-"
        << "rctrl+ | rshift+ | ralt+ | D+ | D- | ralt- | rshift- | rctrl-";
    QTest::newRow("a modifier let go alone") << "ctrl+ ctrl-"
                                             << "ctrl+ | ctrl-";
    QTest::newRow("one modifier let go before the others") << "ctrl+ shift+ shift- ctrl-"
                                                           << "ctrl+ | shift+ | shift- | ctrl-";
    QTest::newRow("a key in the report of a modifier") << "ctrl+,X+ X-,ctrl-"
                                                       << "ctrl+ X+ | X- ctrl-";
    QTest::newRow("a wheel turn decides") << "ctrl+ wheel ctrl-"
                                          << "ctrl+ | wheel | ctrl-";
    QTest::newRow("a motion waits behind the modifiers and is kept")
        << "ctrl+ shift+ alt+ motion D+ D- alt- shift- ctrl- motion"
        << "motion | motion";
    QTest::newRow("a key pressed before the chord is let go after it")
        << "pgdn+ ctrl+ shift+ alt+ D+ D- alt- shift- ctrl- pgdn-"
        << "pgdn+ | pgdn-";
    QTest::newRow("a key pressed during the chord")
        << "ctrl+ shift+ alt+ G+ pgdn+ pgdn- G- alt- shift- ctrl-"
        << "pgdn+ | pgdn-";
    QTest::newRow("the bound not reached: held back") << "ctrl+ @199"
                                                      << "";
    QTest::newRow("the bound passed: the modifiers go on")
        << "ctrl+ shift+ @200 alt+ @199 B+ B- alt- shift- ctrl-"
        << "ctrl+ | shift+ | alt+ | B+ | B- | alt- | shift- | ctrl-";
    QTest::newRow("the bound passed before a pen letter: let go before it")
        << "ctrl+ shift+ alt+ @250 D+ D- alt- shift- ctrl-"
        << "ctrl+ | shift+ | alt+ | ctrl- shift- alt-";
    QTest::newRow("dropped events: what went on and is no longer held is let go")
        << "pgdn+ X+ drop(X) X-"
        << "pgdn+ | X+ | pgdn- | X-";
    QTest::newRow("dropped events: what was held back is lost with them")
        << "ctrl+ shift+ drop() X+ X-"
        << "X+ | X-";
    QTest::newRow("dropped events: a chord whose modifiers stay held")
        << "ctrl+ shift+ alt+ drop(ctrl,shift,alt) G+ G- alt- shift- ctrl-"
        << "";
    QTest::newRow("the grab ends: what went on is let go") << "pgdn+ btn+ end"
                                                           << "pgdn+ | btn+ | pgdn- btn-";
    QTest::newRow("the grab ends mid-chord: nothing was on the hand-on device")
        << "ctrl+ shift+ alt+ G+ end"
        << "";
}

void TestChordFilter::handsOnAllButTheChords() {
    QFETCH(QString, fed);
    QFETCH(QString, handedOn);
    CChordFilter filter;
    CChordFilter::Events out;
    Clock::time_point now{};
    const auto key = [](const QString& token, bool* scan) {
        QString t = token;
        *scan = t.startsWith('~');
        if (*scan)
            t.remove(0, 1);
        const QChar kind = t.back();
        t.chop(1);
        const auto found = kKeys.find(t);
        if (found == kKeys.end())
            qFatal("no key %s", qPrintable(t));
        return inputEvent(EV_KEY, found->second, kind == '+' ? 1 : kind == '-' ? 0 : 2);
    };
    for (const QString& token : fed.split(' ', Qt::SkipEmptyParts)) {
        if (token.startsWith('@')) {
            now += std::chrono::milliseconds(token.mid(1).toInt());
            if (now >= filter.deadline())
                filter.flush(&out);
            continue;
        }
        if (token.startsWith(QLatin1String("drop("))) {
            filter.feed(inputEvent(EV_SYN, SYN_DROPPED, 0), now, &out);
            filter.feed(inputEvent(EV_KEY, KEY_Y, 1), now, &out);
            filter.feed(inputEvent(EV_SYN, SYN_REPORT, 0), now, &out);
            CChordFilter::Keys held;
            for (const QString& name : token.mid(5).chopped(1).split(',', Qt::SkipEmptyParts))
                held.set(kKeys.at(name));
            filter.resync(held, &out);
            continue;
        }
        if (token == QLatin1String("end")) {
            filter.releaseAll(&out);
            continue;
        }
        for (const QString& part : token.split(',')) {
            if (part == QLatin1String("wheel")) {
                filter.feed(inputEvent(EV_REL, REL_WHEEL, 1), now, &out);
            } else if (part == QLatin1String("motion")) {
                filter.feed(inputEvent(EV_REL, REL_X, 3), now, &out);
            } else {
                bool scan = false;
                const input_event e = key(part, &scan);
                if (scan)
                    filter.feed(inputEvent(EV_MSC, MSC_SCAN, 0x70000 + e.code), now, &out);
                filter.feed(e, now, &out);
            }
        }
        filter.feed(inputEvent(EV_SYN, SYN_REPORT, 0), now, &out);
    }
    QCOMPARE(written(out), handedOn);
}

QTEST_GUILESS_MAIN(TestChordFilter)
#include "tst_chordfilter.moc"

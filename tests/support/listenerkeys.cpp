#include "support/listenerkeys.h"

#include <utility>
#include <vector>

#include <QtTest>

namespace ListenerKeys {

QString keyText(int macCode, int state) {
    return QStringLiteral("key %1 %2").arg(macCode).arg(state);
}

QStringList beforeSentinel(const QStringList& events) {
    const bool ends = events.size() >= 2 &&
                      events.at(events.size() - 2) == keyText(kSentinelMac, 1) &&
                      events.last() == keyText(kSentinelMac, 0);
    return ends ? events.mid(0, events.size() - 2) : QStringList({"no sentinel at the end"});
}

void addRows() {
    QTest::addColumn<QList<int>>("xKeycodes");
    QTest::addColumn<QStringList>("messages");
    // Each key: name, X keycode, macOS code.
    const std::vector<std::pair<const char*, std::pair<int, int>>> keys = {
        {"A", {38, 0}},
        {"S", {39, 1}},
        {"D", {40, 2}},
        {"G", {42, 5}},
        {"Y", {29, 16}},
        {"I", {31, 34}},
        {"L", {46, 37}},
        {"J", {44, 38}},
        {"K", {45, 40}},
        {"Page Up", {112, 116}},
        {"Page Down", {117, 121}},
        {"F11", {95, 103}},
        {"Return", {36, 36}},
        {"Escape", {9, 53}},
        {"left Shift", {50, 56}},
        {"left Alt", {64, 58}},
        {"left Control", {37, 59}},
        {"right Shift", {62, 60}},
        {"right Alt", {108, 61}},
        {"right Control", {105, 62}},
        {"left Super", {133, 55}},
        {"right Super", {134, 54}},
        {"Print, unmapped", {107, 0x1000 + 107}},
        // X keycodes that equal the macOS modifier codes must not come out as modifiers.
        {"B, X keycode 56", {56, 11}},
        {"M, X keycode 58", {58, 46}}, // also a pen key
        {"comma, X keycode 59", {59, 43}},
    };
    for (const auto& [name, codes] : keys) {
        QTest::newRow(name) << QList<int>{codes.first}
                            << QStringList{keyText(codes.second, 1), keyText(codes.second, 0)};
    }
    // The pen's chords: Control, Shift and Alt held with a letter.
    QTest::newRow("Key 1 press, chord with Y")
        << QList<int>{37, 50, 64, 29}
        << QStringList{keyText(59, 1), keyText(56, 1), keyText(58, 1), keyText(16, 1),
                       keyText(16, 0), keyText(58, 0), keyText(56, 0), keyText(59, 0)};
    QTest::newRow("chord with right-hand modifiers and M")
        << QList<int>{105, 62, 108, 58}
        << QStringList{keyText(62, 1), keyText(60, 1), keyText(61, 1), keyText(46, 1),
                       keyText(46, 0), keyText(61, 0), keyText(60, 0), keyText(62, 0)};
}

} // namespace ListenerKeys

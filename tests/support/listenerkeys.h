#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Keys pressed and the messages every listener must give for them, whatever it hears them
// from: the cases of the key translation, including its traps, and the pen's chords.
namespace ListenerKeys {

// A key message as the listener tests write it: "key <macOS code> <state>".
QString keyText(int macCode, int state);

// F12, which the tests send after what they send, to know when everything before has arrived.
constexpr int kSentinelMac = 111;
// The messages before the sentinel's press and release at the end; a list saying so when the
// sentinel is not at the end.
QStringList beforeSentinel(const QStringList& events);

// Adds the columns "xKeycodes" (QList<int>: X keycodes, pressed in this order and let go in
// the reverse order; the evdev code is 8 less) and "messages" (QStringList: what the listener
// must report for them), and one row per case.
void addRows();

} // namespace ListenerKeys

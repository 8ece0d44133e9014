#include "support/recordinginjector.h"

void RecordingInjector::moveTo(int x, int y) {
    events << QStringLiteral("move %1,%2").arg(x).arg(y);
}

void RecordingInjector::leftButton(bool down) {
    events << (down ? QStringLiteral("button down") : QStringLiteral("button up"));
}

void RecordingInjector::leftClick() {
    leftButton(true);
    leftButton(false);
}

void RecordingInjector::key(int macKeyCode, bool down) {
    events << QStringLiteral("key %1 %2").arg(macKeyCode).arg(down ? "down" : "up");
}

void RecordingInjector::tap(int macKeyCode) {
    key(macKeyCode, true);
    key(macKeyCode, false);
}

void RecordingInjector::tapWithExactly(const std::vector<int>& modifierMacCodes, int macKeyCode) {
    QStringList modifiers;
    for (int code : modifierMacCodes)
        modifiers << QString::number(code);
    events << QStringLiteral("tap %1 with exactly %2")
                  .arg(macKeyCode)
                  .arg(modifiers.isEmpty() ? QStringLiteral("none") : modifiers.join('+'));
}

void RecordingInjector::showDesktop() {
    events << QStringLiteral("show desktop");
}

RecordingInjector::FullScreen RecordingInjector::fullScreen(unsigned long window) {
    if (!reportsFullScreen)
        return FullScreen::Unknown;
    return fullScreenWindows.count(window) ? FullScreen::Yes : FullScreen::No;
}

void RecordingInjector::activate(unsigned long window) {
    events << QStringLiteral("activate %1").arg(window);
}

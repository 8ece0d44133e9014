#pragma once

#include <QStringList>

#include "input/iinputinjector.h"

// Writes down every synthetic event instead of sending it, one line each:
// "move X,Y", "button down", "button up", "key CODE down", "key CODE up", "command-tap CODE".
// Installs itself as the process injector while it lives.
class RecordingInjector : public IInputInjector {
public:
    RecordingInjector();
    ~RecordingInjector() override;

    void moveTo(int x, int y) override;
    void leftButton(bool down) override;
    void key(int macKeyCode, bool down) override;
    void tapWithExactlyCommand(int macKeyCode) override;

    QStringList events;
};

#pragma once

#include <memory>

class QApplication;

// How the program starts Qt. The program and every test that shows windows on an X server go
// through here, so that they load the same platform plugin, integrations and scene graph.
class CQtSetup {
public:
    // Before any other Xlib or Qt call of the process: X connections safe to use from the
    // listener thread, and a write to a vanished X server no signal.
    static void prepareProcess();

    // The application, on the platform the environment names, with no GL driver loaded.
    static std::unique_ptr<QApplication> startApplication(int& argc, char** argv);
};

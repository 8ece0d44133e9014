#pragma once

#include <memory>

class QApplication;
class QProcessEnvironment;

// How the program starts Qt. The program and every test that shows windows on an X server go
// through here, so that they load the same platform plugin, integrations and scene graph.
class CQtSetup {
public:
    // Before any other Xlib or Qt call of the process: X connections safe to use from the
    // listener thread, and a write to a vanished X server no signal.
    static void prepareProcess();

    // The application, on the platform the environment names, with no GL driver loaded, drawn
    // at the desktop's scale.
    static std::unique_ptr<QApplication> startApplication(int& argc, char** argv);

    // Whether Qt is to scale by the desktop's dots per inch (Xft.dpi, 96 a scale of 1): where it
    // asks for more than 96 and none of Qt's own variables chooses a scale.
    static bool followDesktopDpi(const QProcessEnvironment& env, int desktopDpi);
};

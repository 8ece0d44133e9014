#pragma once

#include "control/mainwindow.h"

// The settings window for tests that look at it: it stays shown. The start-up hide would race
// the first look on a loaded machine, where it may come before the window is exposed.
class ShownMainWindow : public MainWindow {
public:
    ShownMainWindow();
};

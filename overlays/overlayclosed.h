#pragma once

// What an overlay reports when it has closed (singalExitWindow, signalPizhukWindow), and what
// the main window's RecvWindowMessage tells apart.
namespace OverlayClosed {

enum Code : int {
    Blackboard = 0,
    Annotation = 1,
    Spotlight = 2,
    Magnifier = 3,
    Laser = 4,
};

} // namespace OverlayClosed

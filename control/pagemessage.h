#pragma once

// The ids of the numeric messages the main page sends (qmlSignal1) and of the pushes it takes
// (setvalue), which share their numbers where they concern the same setting.
namespace PageMessage {

enum Id : int {
    HideWindow = 0,
    SpotlightTransparency = 2,
    SpotlightSize = 3,
    MagnifierColour = 4,
    MagnifierSize = 5,
    LaserColour = 6,
    LaserSize = 7,
    PenColour0 = 8,
    PenColour1 = 9,
    PenColour2 = 10,
    PenThickness = 11,
    Key4Click = 14,
    Key4Press = 15,
    // A pair of choices: var1 names the pair (Choice), var2 carries 1 for its first.
    ChoicePair = 18,
    ToolSettingsShown = 19,
    // Pushes only.
    LinkText = 20,
    ToolSwitch = 21,
    ToolSwitchesDone = 22,
    // Both ways again: 1 where the tool takes every monitor, not the one under the pointer.
    SpotlightAllScreens = 23,
    ScreenshotAllScreens = 24,
};

// The pairs of ChoicePair.
enum Choice : int {
    Key2DoubleChoice = 11,  // mode switch or nothing
    Key3LongChoice = 22,    // back to the desktop or nothing
    Key4LongChoice = 33,    // slide show or nothing
    QButtonChoice = 44,     // screenshot or hyperlink
    QButtonLongChoice = 55, // annotation or blackboard
};

} // namespace PageMessage

#pragma once

// Opens the desktop's privacy settings for screen capture, where the desktop has any.
class Grab {
public:
    // X11 asks for none of the permissions the first-start dialog names, so there is nothing to
    // open; a Wayland back end would open the desktop's screen-sharing settings here.
    static void SetpTosysCamera();
};

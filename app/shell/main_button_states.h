#pragma once

namespace shell {

// Command buttons the main window's timer enables.
struct MainButtonStates {
    bool loadFolder = false;   // 2295
    bool imageSize = false;    // 2264
    bool help = false;         // 2138
    bool save = false;         // 2415
    bool imageInfo = false;    // 2266
};

// Nothing changes while the window is hidden (the result says so through `apply`).
struct MainButtonUpdate {
    bool apply = false;
    MainButtonStates states;
};

MainButtonUpdate ComputeMainButtonStates(bool windowVisible, int selectedFrames);

} // namespace shell

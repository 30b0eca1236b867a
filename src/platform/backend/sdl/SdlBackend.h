// The desktop loop: SDL events become stage input, a frame ticker paces ticks at the stage's
// frame rate (none at 0), and each rendered frame is presented in the window.
#pragma once

#include "platform/backend/launch/LaunchOptions.h"
#include "platform/backend/sdl/SdlWindow.h"
#include "platform/render/BackBuffer.h"

namespace platform {

class Stage;

class SdlBackend {
public:
    // Opens the window and fills in what the command line left open: the density from the
    // display, and the real window size (full screen changes it). False when no window opens.
    bool open(LaunchOptions& options);
    // Runs until the window is closed. Returns the process exit status.
    int run(Stage& stage);

    SdlWindow& window() { return win; }
    const render::BackBuffer& lastFrame() const { return frame; }

private:
    SdlWindow win;
    render::BackBuffer frame{1, 1};
};

} // namespace platform

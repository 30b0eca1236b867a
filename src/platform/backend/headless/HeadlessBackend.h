// Runs the stage without a window: a virtual clock, scripted input, and the last frame saved as
// PNG. The frames are rendered exactly as the window renders them.
#pragma once

#include "platform/backend/headless/InputScript.h"
#include "platform/backend/launch/LaunchOptions.h"
#include "platform/render/BackBuffer.h"

#include <optional>

namespace platform {

class Stage;

class HeadlessBackend {
public:
    // Fills in what the command line left open (density 160) and reads the input script (an
    // unreadable one is reported and the run goes on without input).
    void open(LaunchOptions& options);
    // Runs options.frames ticks, then writes the screenshot if one was asked for. Returns the
    // process exit status: 0, or 1 when the screenshot could not be written.
    int run(Stage& stage);

    const render::BackBuffer& lastFrame() const { return frame; }
    // A quit asked by the game: the run ends after the current tick, its screenshot still
    // written.
    void stop() { stopAsked = true; }

private:
    LaunchOptions options;
    InputScript script;
    bool stopAsked = false;
    render::BackBuffer frame{1, 1};
};

} // namespace platform

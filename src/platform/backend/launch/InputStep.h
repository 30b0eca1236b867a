// One input happening for the stage, as both backends produce it: the window from SDL events,
// the headless run from its script.
#pragma once

namespace platform {

struct InputStep {
    enum class Kind {
        Press,
        Move,
        Release,
        KeyDown,
        KeyUp,
        Activate,
        Deactivate,
        Resize,
        Quit,
        Expose // the window needs its last frame shown again
    };

    int frame = 0; // headless: queued just before this tick (ticks count from 1)
    Kind kind = Kind::Press;
    double x = 0, y = 0;  // pointer position; width and height for Resize
    unsigned keyCode = 0; // key steps

    static constexpr unsigned BACK_KEY = 16777238;
};

} // namespace platform

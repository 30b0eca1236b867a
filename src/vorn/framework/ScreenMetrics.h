// The screen metrics that the framework's screens read. The hub computes them at start-up and
// copies them here, since the framework sits below the hub and cannot include it.
#pragma once

namespace vorn::framework {

struct ScreenMetrics {
    // Scale of the 960 x 640 menu layout on this screen.
    static inline double menuScaler = 1.0;
    // Offsets that centre the scaled layout (one of the two is 0).
    static inline int menuOffsetX = 0;
    static inline int menuOffsetY = 0;
    // Vertical spread of full menu screens on screens taller than 3:2.
    static inline double vPosScaler = 1.0;

    // Back to the values of a 960 x 640 screen (tests).
    static void reset() {
        menuScaler = 1.0;
        menuOffsetX = 0;
        menuOffsetY = 0;
        vPosScaler = 1.0;
    }
};

} // namespace vorn::framework

// The screen metrics: the one place they are stored. The hub fills them at start-up (and the
// screen size again on every resize); the framework's screens read them here, since the
// framework sits below the hub and cannot include it. `Main::menuScaler` and its siblings are
// references to these fields, so there is no second copy to go stale.
#pragma once

namespace vorn::framework {

struct ScreenMetrics {
    // Screen size in pixels (0 until the start-up read it; follows resizes).
    static inline int screenWidth = 0;
    static inline int screenHeight = 0;
    // Scale of the 960 x 640 menu layout on this screen.
    static inline double menuScaler = 1.0;
    // Offsets that centre the scaled layout (one of the two is 0).
    static inline int menuOffsetX = 0;
    static inline int menuOffsetY = 0;
    // Vertical spread of full menu screens on screens taller than 3:2.
    static inline double vPosScaler = 1.0;
    // Whole-number scale of the 31-pixel tile art.
    static inline int bitmapScaler = 1;
    // Scale of clip art, drawn at four times the tile art's scale.
    static inline double mcScaler = 0.25;
    // Tile size on the screen in pixels (always equal).
    static inline int tileWidth = 31;
    static inline int tileHeight = 31;
    // False on screens narrower than 700 pixels: a dive leaves out its backdrop's middle layer
    // and its light shafts.
    static inline bool isHighQuality = true;

    // Every metric back to its value before any start-up (tests).
    static void reset() {
        screenWidth = 0;
        screenHeight = 0;
        menuScaler = 1.0;
        menuOffsetX = 0;
        menuOffsetY = 0;
        vPosScaler = 1.0;
        bitmapScaler = 1;
        mcScaler = 0.25;
        tileWidth = 31;
        tileHeight = 31;
        isHighQuality = true;
    }
};

} // namespace vorn::framework

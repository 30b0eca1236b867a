// The hub: the program's globals as statics, the start-up, and the routing of screen events.
//
// Only forward declarations here, so any file may include Main.h without pulling in the hub.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class Main {
public:
    static constexpr int NATIVE_H_RES = 960;
    static constexpr int NATIVE_V_RES = 640;
    static constexpr int TILE_ASSET_SIZE = 31;
    static constexpr int MC_NATIVE_SCALE = 4;
    static constexpr int TARGET_TILES_ACROSS = 11;
    static constexpr int MIN_TILES_ACROSS = 8;
    static constexpr int MAX_TILES_ACROSS = 12;
    static constexpr int MIN_TILES_DOWN = 6;
    static constexpr std::uint32_t BK_COLOUR = 0x4799E5;
    static constexpr int TRANSITION_DELAY = 8;
    static constexpr int ACHIEVEMENT_POPUP_UNSCALED_WIDTH = 678;
    static constexpr int ACHIEVEMENT_POPUP_WIDTH = 390;
    static constexpr int ACHIEVEMENT_POP_UP_Y = 7;

    // Screen metrics, computed once at start-up (the screen size also follows resizes).
    static int screenWidth;
    static int screenHeight;
    static double menuScaler;
    static int menuOffsetX;
    static int menuOffsetY;
    static double vPosScaler;
    static int bitmapScaler;
    static double mcScaler;
    static int tileWidth;
    static int tileHeight;
    static bool isHighQuality;
    static bool isBackButtonEnabled;

    // Sets every metric from the screen size and the density (none when the device gave none),
    // writing each to the trace as "name value".
    static void computeScreenMetrics(int width, int height, std::optional<double> density);
    // The density the runtime reports in its capability text: the number after the first
    // "&DP=", when all that follows is a plain number (an empty remainder reads as 0).
    static std::optional<double> parseDensity(const std::string& capabilities);
    // 1234567 -> "1,234,567".
    static std::string formatCoinCount(std::int32_t coinCount);
};

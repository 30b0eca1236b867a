// The path preview's picture inside one tile: a few dots along the way the diver swims through
// it, and a break mark on a tile the drill must open.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {
class Sprite;
}

namespace game {

class HUDPathSegment {
public:
    static inline const std::string HORIZ_LINE = "horiz line";
    static inline const std::string VERT_LINE = "vert line";
    static inline const std::string CORNER_NE = "corner n-e";
    static inline const std::string CORNER_ES = "corner e-s";
    static inline const std::string CORNER_SW = "corner s-w";
    static inline const std::string CORNER_WN = "corner w-n";
    static inline const std::string END_N = "end n";
    static inline const std::string END_E = "end e";
    static inline const std::string END_S = "end s";
    static inline const std::string END_W = "end w";
    static inline const std::string BREAK_SUFFIX = " break";
    static inline const std::string DOT_ART = "HUD_TapPoint";
    static inline const std::string BREAK_ART = "HUD_TapBreak";
    static inline const std::string BREAK_CORNER_ART = "HUD_TapBreakCorner";

    // Top-left corners of the dots in a 93-unit tile (the art's tile, three times its design).
    static const std::vector<std::pair<double, double>> STRAIGHT_POINTS;
    static const std::vector<std::pair<double, double>> CORNER_POINTS;
    static const std::vector<std::pair<double, double>> END_POINTS;

    // The segment of the tile whose top-left corner is at world (x, y); an unknown type draws
    // the straight dots unturned.
    HUDPathSegment(double x, double y, const std::string& type);

    std::shared_ptr<platform::Sprite> renderObj;
    double worldX = 0;
    double worldY = 0;
    const std::string& type() const { return type_; }

private:
    std::string type_;
};

} // namespace game

// Colour transforms for tints and solid colours, shared by the dive and the menus.
//
// Every operation overwrites one class-wide transform and returns it: callers apply or copy the
// result at once, so no call allocates.
#pragma once

#include "platform/geom/ColorTransform.h"

#include <cstdint>

namespace vorn::utils {

class Colour {
public:
    static platform::ColorTransform retTransform;
    static platform::ColorTransform mixColour;

    static int extractRed(std::uint32_t colour) { return static_cast<int>((colour >> 16) & 0xFF); }
    static int extractGreen(std::uint32_t colour) { return static_cast<int>((colour >> 8) & 0xFF); }
    static int extractBlue(std::uint32_t colour) { return static_cast<int>(colour & 0xFF); }

    // The tint toward `colour` by `intensity` (0 changes nothing, 1 paints it solid).
    static platform::ColorTransform& generateTint(std::uint32_t colour, double intensity);
    // Paints `colour` solid and keeps alpha.
    static platform::ColorTransform& setColour(std::uint32_t colour);
    // Both tints in one transform; the tint of `colour2` is applied first.
    static platform::ColorTransform& mixTints(std::uint32_t colour1, double intensity1,
                                              std::uint32_t colour2, double intensity2);

private:
    static void tintInto(platform::ColorTransform& out, std::uint32_t colour, double intensity);
};

} // namespace vorn::utils

// Progress drawn as a pie that fills clockwise from 12 o'clock, added to a vector drawing.
#pragma once

#include <cstdint>

namespace platform {
class Graphics;
}

namespace vorn::utils {

class UICircleFill {
public:
    // Adds the polygon centred on (0, 0) to `destination`; never clears it. Nothing at 0 % or
    // less, the square of the quarter points from 100 %.
    static void draw(platform::Graphics& destination, std::uint32_t colour, double percentFill,
                     double radius);
};

} // namespace vorn::utils

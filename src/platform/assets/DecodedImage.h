// Pixels decoded from an image file, in the display's layout: premultiplied ARGB32 words.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // width * height, row by row
};

} // namespace platform

// A view of premultiplied ARGB32 pixels in host-endian words: the layout cairo and BitmapData
// share.
#pragma once

#include <cstdint>

namespace platform::render {

struct PixelView {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0; // in pixels, not bytes

    std::uint32_t* row(int y) const { return pixels + static_cast<long>(y) * stride; }
    bool empty() const { return pixels == nullptr || width <= 0 || height <= 0; }
};

} // namespace platform::render

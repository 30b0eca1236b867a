// The pixel side of the display filters: box blurs repeated per quality pass, glows and drop
// shadows, on premultiplied ARGB32 buffers that already carry the margin the filter spreads into.
#pragma once

#include "platform/render/PixelView.h"

#include <cstdint>

namespace platform::render {

struct BlurParams {
    double blurX = 4;
    double blurY = 4;
    int quality = 1; // passes of the box blur, 0..15; 0 leaves the pixels as they are
};

struct GlowParams {
    std::uint32_t color = 0xFF0000; // 0xRRGGBB
    double alpha = 1;
    BlurParams blur{6, 6, 1};
    double strength = 2;
    bool inner = false;
    bool knockout = false;
};

struct ShadowParams {
    GlowParams glow{0x000000, 1, {4, 4, 1}, 1, false, false};
    double distance = 4;
    double angle = 45; // degrees, clockwise from the x axis (y points down)
    bool hideObject = false;
};

// How far a filter's pixels reach beyond the object's on each side.
struct Spread {
    int left = 0, top = 0, right = 0, bottom = 0;
};

class FilterRaster {
public:
    // Radius of one box pass for a blur amount: a blur of b covers b pixels, b/2 to each side.
    static int passRadius(double blur);
    static Spread spread(const BlurParams& blur);
    static Spread spread(const GlowParams& glow);
    static Spread spread(const ShadowParams& shadow);
    // Whole-pixel offset of a drop shadow.
    static void shadowOffset(const ShadowParams& shadow, int& dx, int& dy);

    // Blurs every channel in place.
    static void blur(PixelView image, const BlurParams& params);
    // Adds a glow to the object in `image`, in place.
    static void glow(PixelView image, const GlowParams& params);
    static void dropShadow(PixelView image, const ShadowParams& params);

private:
    static void shadowed(PixelView image, const GlowParams& params, int dx, int dy,
                         bool hideObject);
};

} // namespace platform::render

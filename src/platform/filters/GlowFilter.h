// A coloured glow around (or, inner, inside) the opaque parts of a display object.
#pragma once

#include "platform/filters/BitmapFilter.h"

#include <cstdint>

namespace platform {

class GlowFilter : public BitmapFilter {
public:
    GlowFilter(std::uint32_t color = 0xFF0000, double alpha = 1, double blurX = 6, double blurY = 6,
               double strength = 2, int quality = 1, bool inner = false, bool knockout = false)
        : color(color), alpha(alpha), blurX(blurX), blurY(blurY), strength(strength),
          quality(quality), inner(inner), knockout(knockout) {}

    FilterKind kind() const override { return FilterKind::Glow; }
    std::shared_ptr<BitmapFilter> clone() const override;
    // An outer glow grows the source by its blur reach; an inner glow stays inside it.
    Rectangle extent(const Rectangle& source) const override;

    std::uint32_t color;
    double alpha;
    double blurX;
    double blurY;
    // Multiplies the glow's alpha before clamping (0..255 as in the runtime).
    double strength;
    int quality;
    bool inner;
    // Knocks the object itself out, leaving only the glow.
    bool knockout;
};

} // namespace platform

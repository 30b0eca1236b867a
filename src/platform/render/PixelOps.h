// Per-pixel work that cairo has no operator for: colour transforms and whole-number upscaling.
#pragma once

#include "platform/render/PixelView.h"

#include <cstdint>
#include <vector>

namespace platform::render {

// Multipliers and offsets per channel, applied to straight (not premultiplied) values and
// rounded and clamped to 0..255, the way a display colour transform works.
struct ChannelTransform {
    double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
    double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;

    bool isIdentity() const;
    // Only the alpha multiplier differs from identity: cairo can paint that with an alpha.
    bool isAlphaOnly() const;
    // Applies this transform to a straight 0xAARRGGBB colour.
    std::uint32_t applyToColor(std::uint32_t argb) const;
};

class PixelOps {
public:
    static std::uint32_t premultiply(std::uint32_t argb);
    static std::uint32_t unpremultiply(std::uint32_t pixel);

    // Rewrites every pixel through the transform. A transparent pixel has no colour left, so it
    // counts as transparent black: an alpha offset turns it into visible black (or the colour
    // offsets). With `keepTransparent`, pixels with nothing drawn on them stay empty: vector
    // art and text change the colour of what they draw, not of the space around it.
    static void applyTransform(PixelView view, const ChannelTransform& transform,
                               bool keepTransparent = false);

    // Each source pixel becomes a factorX x factorY block of the target (which should be the
    // source size times the factors; what does not fit is left out).
    static void scaleNearest(const PixelView& source, PixelView target, int factorX, int factorY);
    static void scaleNearest(const PixelView& source, PixelView target, int factor) {
        scaleNearest(source, target, factor, factor);
    }

    // Copies a view into a packed buffer (stride = width).
    static std::vector<std::uint32_t> copy(const PixelView& source);
};

} // namespace platform::render

// Colour transform composition and per-pixel application.
#include "platform/geom/ColorTransform.h"

#include <cmath>

namespace platform {

// Chains colour transforms and applies them to pixels. concat folds two transforms into one set of
// multipliers and offsets, without the clamping and rounding that applyToPixel would do after
// each. Only applyChannel, which applyToPixel runs for each of the four channels, brings values
// into 0..255.
void ColorTransform::concat(const ColorTransform& s) {
    // (v * m1 + o1) * m2 + o2
    redOffset = redOffset * s.redMultiplier + s.redOffset;
    greenOffset = greenOffset * s.greenMultiplier + s.greenOffset;
    blueOffset = blueOffset * s.blueMultiplier + s.blueOffset;
    alphaOffset = alphaOffset * s.alphaMultiplier + s.alphaOffset;
    // Multipliers change after the offsets, so that concat also works when `s` is this same
    // object.
    redMultiplier *= s.redMultiplier;
    greenMultiplier *= s.greenMultiplier;
    blueMultiplier *= s.blueMultiplier;
    alphaMultiplier *= s.alphaMultiplier;
}

// Offsets are cut to whole numbers and their low byte is kept, not clamped: 300 reads as 44 and -1
// as 255.
std::uint32_t ColorTransform::color() const {
    auto part = [](double v) -> std::uint32_t {
        return static_cast<std::uint32_t>(static_cast<std::int64_t>(v)) & 0xFF;
    };
    return (part(redOffset) << 16) | (part(greenOffset) << 8) | part(blueOffset);
}

void ColorTransform::setColor(std::uint32_t rgb) {
    redMultiplier = greenMultiplier = blueMultiplier = 0;
    redOffset = (rgb >> 16) & 0xFF;
    greenOffset = (rgb >> 8) & 0xFF;
    blueOffset = rgb & 0xFF;
}

bool ColorTransform::isIdentity() const {
    return alphaMultiplier == 1 && isAlphaOnly();
}

bool ColorTransform::isAlphaOnly() const {
    return redMultiplier == 1 && greenMultiplier == 1 && blueMultiplier == 1 && redOffset == 0 &&
           greenOffset == 0 && blueOffset == 0 && alphaOffset == 0;
}

// Halves round up: 101 * 0.5 = 50.5 gives 51. Values from 255 up have already returned, so adding
// 0.5 cannot push the result past a byte.
std::uint8_t ColorTransform::applyChannel(double value, double multiplier, double offset) {
    const double v = value * multiplier + offset;
    if (!(v > 0)) {
        return 0; // NaN lands here too
    }
    if (v >= 255) {
        return 255;
    }
    return static_cast<std::uint8_t>(std::floor(v + 0.5));
}

std::uint32_t ColorTransform::applyToPixel(std::uint32_t argb) const {
    const std::uint32_t a = applyChannel((argb >> 24) & 0xFF, alphaMultiplier, alphaOffset);
    const std::uint32_t r = applyChannel((argb >> 16) & 0xFF, redMultiplier, redOffset);
    const std::uint32_t g = applyChannel((argb >> 8) & 0xFF, greenMultiplier, greenOffset);
    const std::uint32_t b = applyChannel(argb & 0xFF, blueMultiplier, blueOffset);
    return (a << 24) | (r << 16) | (g << 8) | b;
}

} // namespace platform

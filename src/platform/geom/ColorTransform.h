// A per-channel colour change: value * multiplier + offset, clamped to 0..255 when applied.
//
// Works on straight (not premultiplied) colour, so an alpha offset turns a fully transparent
// pixel visible, with the colour the offsets give it.
#pragma once

#include <cstdint>

namespace platform {

struct ColorTransform {
    double redMultiplier = 1;
    double greenMultiplier = 1;
    double blueMultiplier = 1;
    double alphaMultiplier = 1;
    double redOffset = 0;
    double greenOffset = 0;
    double blueOffset = 0;
    double alphaOffset = 0;

    ColorTransform() = default;
    ColorTransform(double rm, double gm, double bm, double am, double ro = 0, double go = 0,
                   double bo = 0, double ao = 0)
        : redMultiplier(rm), greenMultiplier(gm), blueMultiplier(bm), alphaMultiplier(am),
          redOffset(ro), greenOffset(go), blueOffset(bo), alphaOffset(ao) {}

    // Appends `second`: the result applies this transform first, then `second`.
    void concat(const ColorTransform& second);

    // The RGB colour as 0xRRGGBB: reading gives the offsets; setting makes a solid tint (colour
    // multipliers 0, colour offsets from `rgb`, alpha untouched).
    std::uint32_t color() const;
    void setColor(std::uint32_t rgb);

    bool isIdentity() const;
    // True when only the alpha multiplier differs from the identity.
    bool isAlphaOnly() const;
    // True when any colour channel or the alpha offset is changed.
    bool changesColor() const { return !isAlphaOnly(); }

    // Applies the transform to one straight 0xAARRGGBB pixel.
    std::uint32_t applyToPixel(std::uint32_t argb) const;
    // One channel value (0..255) through a multiplier and offset, rounded and clamped.
    static std::uint8_t applyChannel(double value, double multiplier, double offset);

    bool operator==(const ColorTransform& o) const = default;
};

} // namespace platform

// Tint arithmetic: offsets are rounded to whole channel values, halves going up.
#include "vorn/utils/Colour.h"

#include <cmath>

namespace vorn::utils {

// Builds colour transforms in two class-wide slots. tintInto fills the slot it is given,
// generateTint runs it on retTransform, and mixTints fills both slots and folds mixColour into
// retTransform. The returned reference is retTransform itself, so a later call changes what an
// earlier one returned, and threads must not overlap their calls.
platform::ColorTransform Colour::retTransform;
platform::ColorTransform Colour::mixColour;

namespace {
double roundHalfUp(double v) {
    return std::floor(v + 0.5);
}
} // namespace

// Intensity is not clamped. At 0.5 toward 0xFF0000 the colour multipliers are 0.5 and the red
// offset 127.5 becomes 128.
void Colour::tintInto(platform::ColorTransform& out, std::uint32_t colour, double intensity) {
    const double keep = 1 - intensity;
    out.redMultiplier = keep;
    out.greenMultiplier = keep;
    out.blueMultiplier = keep;
    out.alphaMultiplier = 1;
    out.redOffset = roundHalfUp(intensity * extractRed(colour));
    out.greenOffset = roundHalfUp(intensity * extractGreen(colour));
    out.blueOffset = roundHalfUp(intensity * extractBlue(colour));
    out.alphaOffset = 0;
}

platform::ColorTransform& Colour::generateTint(std::uint32_t colour, double intensity) {
    tintInto(retTransform, colour, intensity);
    return retTransform;
}

platform::ColorTransform& Colour::setColour(std::uint32_t colour) {
    retTransform.redMultiplier = 0;
    retTransform.greenMultiplier = 0;
    retTransform.blueMultiplier = 0;
    retTransform.alphaMultiplier = 1;
    retTransform.redOffset = extractRed(colour);
    retTransform.greenOffset = extractGreen(colour);
    retTransform.blueOffset = extractBlue(colour);
    retTransform.alphaOffset = 0;
    return retTransform;
}

platform::ColorTransform& Colour::mixTints(std::uint32_t colour1, double intensity1,
                                           std::uint32_t colour2, double intensity2) {
    tintInto(mixColour, colour2, intensity2);
    tintInto(retTransform, colour1, intensity1);
    // v -> (v * m2 + o2) * m1 + o1
    const double m1 = retTransform.redMultiplier;
    // m1 serves all three channels because tintInto gives them one multiplier. Blue at 0.5 over
    // red at 0.5 ends with multipliers 0.25, red offset 0.5 * 128 = 64 and blue offset 128; the
    // sums are not rounded again.
    retTransform.redOffset += m1 * mixColour.redOffset;
    retTransform.greenOffset += m1 * mixColour.greenOffset;
    retTransform.blueOffset += m1 * mixColour.blueOffset;
    retTransform.redMultiplier = m1 * mixColour.redMultiplier;
    retTransform.greenMultiplier = m1 * mixColour.greenMultiplier;
    retTransform.blueMultiplier = m1 * mixColour.blueMultiplier;
    return retTransform;
}

} // namespace vorn::utils

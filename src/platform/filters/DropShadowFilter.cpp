// Drop shadow filter data.
#include "platform/filters/DropShadowFilter.h"

#include <cmath>
#include <numbers>

namespace platform {

// Turns distance and angle into a shift and works out from it the area the shadow covers, with or
// without the object.
std::shared_ptr<BitmapFilter> DropShadowFilter::clone() const {
    return std::make_shared<DropShadowFilter>(*this);
}

// Degrees become radians first; the defaults, 4 at 45 degrees, give about 2.83 on each axis.
double DropShadowFilter::offsetX() const {
    return distance * std::cos(angle * std::numbers::pi / 180);
}

double DropShadowFilter::offsetY() const {
    return distance * std::sin(angle * std::numbers::pi / 180);
}

Rectangle DropShadowFilter::extent(const Rectangle& source) const {
    const Rectangle own = roundedOut(source);
    if (inner) {
        return own;
    }
    // Shifts the unrounded source, so rounding outwards comes after the fractional offset.
    Rectangle shifted = source;
    shifted.offset(offsetX(), offsetY());
    const Rectangle shadow = grownByBlur(shifted, blurX, blurY, quality);
    if (hideObject || knockout) {
        return shadow;
    }
    return own.unionWith(shadow);
}

} // namespace platform

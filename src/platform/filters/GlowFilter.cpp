// Glow filter data.
#include "platform/filters/GlowFilter.h"

namespace platform {

// Copies a glow and works out its area; the default blur of 6 in one pass adds 3 pixels per side.
std::shared_ptr<BitmapFilter> GlowFilter::clone() const {
    return std::make_shared<GlowFilter>(*this);
}

Rectangle GlowFilter::extent(const Rectangle& source) const {
    if (inner) {
        return roundedOut(source);
    }
    return grownByBlur(source, blurX, blurY, quality);
}

} // namespace platform

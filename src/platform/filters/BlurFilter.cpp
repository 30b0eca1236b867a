// Blur filter data.
#include "platform/filters/BlurFilter.h"

namespace platform {

// Copies a blur through its copy constructor and sizes its output by the shared blur reach.
std::shared_ptr<BitmapFilter> BlurFilter::clone() const {
    return std::make_shared<BlurFilter>(*this);
}

Rectangle BlurFilter::extent(const Rectangle& source) const {
    return grownByBlur(source, blurX, blurY, quality);
}

} // namespace platform

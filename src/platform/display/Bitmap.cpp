// Bitmap: a BitmapData on the display tree.
#include "platform/display/Bitmap.h"

#include <algorithm>

namespace platform {

Bitmap::Bitmap(std::shared_ptr<BitmapData> data, PixelSnapping snapping, bool smoothing)
    : data_(std::move(data)), snapping_(snapping), smoothing_(smoothing) {}

void Bitmap::setBitmapData(std::shared_ptr<BitmapData> data) {
    data_ = std::move(data);
    touchLook();
}

void Bitmap::setSmoothing(bool v) {
    if (v != smoothing_) {
        smoothing_ = v;
        touchLook();
    }
}

Rectangle Bitmap::contentBounds() const {
    if (!data_ || data_->width() == 0) {
        return {};
    }
    return data_->rect();
}

bool Bitmap::hitContent(double localX, double localY) const {
    return data_ && data_->rect().contains(localX, localY);
}

std::uint64_t Bitmap::renderVersion() const {
    const std::uint64_t own = DisplayObject::renderVersion();
    return data_ ? std::max(own, data_->version()) : own;
}

void Bitmap::dispose() {
    if (isDisposed()) {
        return;
    }
    DisplayObject::dispose();
    data_.reset();
}

} // namespace platform

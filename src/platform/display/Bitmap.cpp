// Bitmap: a BitmapData on the display tree.
#include "platform/display/Bitmap.h"

#include <algorithm>

namespace platform {

// Shows a shared picture on the display tree, taking its bounds, hit area and part of its render
// version from that picture. A missing picture gives empty bounds and no hits.
Bitmap::Bitmap(std::shared_ptr<BitmapData> data, PixelSnapping snapping, bool smoothing)
    : bitmapData_(std::move(data)), pixelSnapping_(snapping), smoothing_(smoothing) {}

void Bitmap::setBitmapData(std::shared_ptr<BitmapData> data) {
    bitmapData_ = std::move(data);
    touchLook();
}

void Bitmap::setSmoothing(bool v) {
    if (v != smoothing_) {
        smoothing_ = v;
        touchLook();
    }
}

Rectangle Bitmap::contentBounds() const {
    if (!bitmapData_ || bitmapData_->width() == 0) {
        return {};
    }
    return bitmapData_->rect();
}

bool Bitmap::hitContent(double localX, double localY) const {
    return bitmapData_ && bitmapData_->rect().contains(localX, localY);
}

// Takes the later of the two stamps, so a pixel change in a shared picture shows up here without
// the picture knowing its bitmaps.
std::uint64_t Bitmap::renderVersion() const {
    const std::uint64_t own = DisplayObject::renderVersion();
    return bitmapData_ ? std::max(own, bitmapData_->version()) : own;
}

void Bitmap::dispose() {
    if (isDisposed()) {
        return;
    }
    DisplayObject::dispose();
    bitmapData_.reset();
}

} // namespace platform

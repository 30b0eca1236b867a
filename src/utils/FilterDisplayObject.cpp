// Filter snapshots: the extent holds the target's displayed rectangle and every filter's reach.
#include "utils/FilterDisplayObject.h"

#include "platform/display/BitmapData.h"

namespace utils {

using platform::BitmapData;
using platform::Rectangle;

// Replaces a target that carries filters with one bitmap drawn from it. The constructor hides the
// target, defineFilterSize() makes a picture big enough for the target and the reach of its
// filters, and refresh() draws into it. The picture size and the matrix stay in force between
// refreshes, so a resized target needs defineFilterSize() first.
FilterDisplayObject::FilterDisplayObject(std::shared_ptr<platform::DisplayObject> target)
    : platform::Bitmap(nullptr, platform::PixelSnapping::Auto, true), target_(std::move(target)) {
    if (target_ && !target_->appliedFilters().empty()) {
        target_->setVisible(false);
        defineFilterSize();
        refresh();
    }
}

void FilterDisplayObject::defineFilterSize() {
    if (!target_) {
        return;
    }
    const Rectangle displayed(0, 0, target_->width(), target_->height());
    Rectangle extent = displayed;
    const auto& filters = target_->appliedFilters();
    for (auto it = filters.rbegin(); it != filters.rend(); ++it) {
        extent = extent.unionWith((*it)->extent(displayed));
    }
    if (bitmapData()) {
        bitmapData()->dispose();
    }
    filterSize_ = extent;
    setBitmapData(std::make_shared<BitmapData>(extent.width, extent.height, true, 0));
    tMatrix_ = platform::Matrix();
    // A filter that reaches left of the target gives a negative extent.x. With x = -3 the drawing
    // moves 3 units right and stays inside the picture; refresh() adds the -3 to the bitmap's own
    // place.
    tMatrix_.translate(-extent.x, -extent.y);
}

void FilterDisplayObject::refresh() {
    const auto& picture = bitmapData();
    if (!target_ || !picture) {
        return;
    }
    picture->fillRect(picture->rect(), 0);
    picture->draw(*target_, &tMatrix_, nullptr, false);
    setX(target_->x() + filterSize_.x);
    setY(target_->y() + filterSize_.y);
    setRotation(target_->rotation());
}

void FilterDisplayObject::dispose() {
    if (bitmapData()) {
        bitmapData()->dispose();
    }
    platform::Bitmap::dispose();
}

} // namespace utils

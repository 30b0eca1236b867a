// A bitmap snapshot that stands in for a display object carrying filters (an outlined label):
// one cached picture is far cheaper to show every frame than re-running the filters.
#pragma once

#include "platform/display/Bitmap.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"

#include <memory>

namespace utils {

class FilterDisplayObject : public platform::Bitmap {
public:
    // A target with filters is hidden and snapshotted at once; one without stays visible and
    // the snapshot stays empty.
    explicit FilterDisplayObject(std::shared_ptr<platform::DisplayObject> target);

    // Measures the target with its filters again and makes a new picture of that size. Call it
    // when the target's size changed, before refresh().
    void defineFilterSize();
    // Draws the target again and takes over its place and rotation.
    void refresh();
    void dispose() override;

    const std::shared_ptr<platform::DisplayObject>& target() const { return target_; }
    const platform::Rectangle& filterSize() const { return filterSize_; }
    const platform::Matrix& tMatrix() const { return tMatrix_; }

private:
    std::shared_ptr<platform::DisplayObject> target_;
    platform::Rectangle filterSize_;
    platform::Matrix tMatrix_;
};

} // namespace utils

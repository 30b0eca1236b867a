// A picture shown as a grid of slices of at most 250 pixels, each but the last in its row and
// column widened by a 1-pixel overlap so no seam shows between them when scaled.
#pragma once

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"

#include <memory>

namespace vorn::utils {

class BitmapSlicer : public platform::Sprite {
public:
    static constexpr int DEFAULT_SLICE_SIZE = 250;
    static constexpr int DEFAULT_SLICE_OVERLAP = 1;

    explicit BitmapSlicer(const std::shared_ptr<platform::BitmapData>& source = nullptr,
                          int sliceSize = DEFAULT_SLICE_SIZE,
                          int sliceOverlap = DEFAULT_SLICE_OVERLAP, bool allowSmoothing = false);

    // Cuts `source` into slices, copies of its pixels: the caller may free its source at once.
    void slice(const std::shared_ptr<platform::BitmapData>& source,
               int sliceSize = DEFAULT_SLICE_SIZE, int sliceOverlap = DEFAULT_SLICE_OVERLAP,
               bool allowSmoothing = false);
    // Slices of `picture` drawn at `scale` (nearest samples), each drawn straight from the
    // picture: the same pixels as slicing a copy of it drawn at that scale, `width` by `height`,
    // without that copy (at 3840x2160 a menu backdrop layer's copy was most of the first
    // frame's wait).
    void sliceDrawn(const std::shared_ptr<platform::BitmapData>& picture, double scale, int width,
                    int height, int sliceSize = DEFAULT_SLICE_SIZE,
                    int sliceOverlap = DEFAULT_SLICE_OVERLAP, bool allowSmoothing = false);
    // A new slicer showing the same slice bitmaps (shared, not copied).
    std::shared_ptr<BitmapSlicer> duplicate() const;
    // Removes the slices and frees their pictures, those of every duplicate too.
    void dispose() override;
};

} // namespace vorn::utils

// Slicing keeps every slice bitmap small enough for any texture size a device may have.
#include "vorn/utils/BitmapSlicer.h"

#include <algorithm>

namespace vorn::utils {

using platform::Bitmap;
using platform::BitmapData;

// A null source leaves the slicer without children, to be filled later through slice() or
// sliceDrawn().
BitmapSlicer::BitmapSlicer(const std::shared_ptr<BitmapData>& source, int sliceSize,
                           int sliceOverlap, bool allowSmoothing) {
    if (source) {
        slice(source, sliceSize, sliceOverlap, allowSmoothing);
    }
}

namespace {
// `width` by `height` laid out as the slicer's grid: slices `sliceSize` square, each but the last
// in its row and column reaching `sliceOverlap` pixels into the next; `fill` draws each new
// piece, whose top left corner is (x, y) of the whole.
template <class Fill>
void addSlices(BitmapSlicer& slicer, int width, int height, int sliceSize, int sliceOverlap,
               bool allowSmoothing, Fill fill) {
    // Division rounds up so a partial last column or row gets its own piece: 600 pixels at size
    // 250 give (600 + 249) / 250 = 3 columns. Needs sliceSize above 0, which both callers check
    // first.
    const int columns = (width + sliceSize - 1) / sliceSize;
    const int rows = (height + sliceSize - 1) / sliceSize;
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            const int x = c * sliceSize;
            const int y = r * sliceSize;
            // The overlap is clipped to what is left of the whole: width 600 with size 250 and
            // overlap 1 gives widths 251, 251 and 100.
            const int sw = std::min(sliceSize + (c < columns - 1 ? sliceOverlap : 0), width - x);
            const int sh = std::min(sliceSize + (r < rows - 1 ? sliceOverlap : 0), height - y);
            auto piece = std::make_shared<BitmapData>(sw, sh, true, 0);
            fill(*piece, x, y);
            auto shown =
                platform::make<Bitmap>(piece, platform::PixelSnapping::Auto, allowSmoothing);
            // Pieces are placed by grid step, not by their widened size, so the extra pixels
            // coincide with the neighbour's first ones.
            shown->setX(x);
            shown->setY(y);
            slicer.addChild(shown);
        }
    }
}
} // namespace

// Adds to the children already present; earlier slices are not removed.
void BitmapSlicer::slice(const std::shared_ptr<BitmapData>& source, int sliceSize, int sliceOverlap,
                         bool allowSmoothing) {
    if (!source || source->width() <= 0 || source->height() <= 0 || sliceSize <= 0) {
        return;
    }
    addSlices(*this, source->width(), source->height(), sliceSize, sliceOverlap, allowSmoothing,
              [&](BitmapData& piece, int x, int y) {
                  piece.copyPixels(
                      *source,
                      {double(x), double(y), double(piece.width()), double(piece.height())}, {0, 0},
                      false);
              });
}

void BitmapSlicer::sliceDrawn(const std::shared_ptr<BitmapData>& picture, double scale, int width,
                              int height, int sliceSize, int sliceOverlap, bool allowSmoothing) {
    // Written as !(scale > 0) so that NaN is turned away too; scale <= 0 would let it through.
    if (!picture || width <= 0 || height <= 0 || sliceSize <= 0 || !(scale > 0)) {
        return;
    }
    addSlices(*this, width, height, sliceSize, sliceOverlap, allowSmoothing,
              [&](BitmapData& piece, int x, int y) {
                  platform::Matrix m;
                  // Scaling must come before the shift, because x and y count pixels of the scaled
                  // picture: at scale 2 the piece at x = 250 starts with picture column 125, as
                  // 125 * 2 - 250 = 0.
                  m.scale(scale, scale);
                  m.translate(-x, -y);
                  piece.draw(picture, &m, nullptr, false);
              });
}

// Children that are not Bitmaps are left out, and the slicer's own position and scale are not
// carried over.
std::shared_ptr<BitmapSlicer> BitmapSlicer::duplicate() const {
    auto copy = platform::make<BitmapSlicer>();
    for (const auto& child : children()) {
        auto original = std::dynamic_pointer_cast<Bitmap>(child);
        if (!original) {
            continue;
        }
        auto shown = platform::make<Bitmap>(original->bitmapData(), original->pixelSnapping(),
                                            original->smoothing());
        shown->setX(original->x());
        shown->setY(original->y());
        shown->setScaleX(original->scaleX());
        shown->setScaleY(original->scaleY());
        copy->addChild(shown);
    }
    return copy;
}

void BitmapSlicer::dispose() {
    // Each removal moves the rest down, so index 0 is taken until none remain; a rising index
    // would skip children.
    while (numChildren() > 0) {
        auto child = removeChildAt(0);
        if (auto shown = std::dynamic_pointer_cast<Bitmap>(child)) {
            if (shown->bitmapData()) {
                shown->bitmapData()->dispose();
            }
            shown->dispose();
        }
    }
}

} // namespace vorn::utils

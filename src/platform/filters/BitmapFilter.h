// Base of the display filters: plain data that the renderer turns into pixels, plus the
// rectangle the filter's output covers for a given source rectangle.
//
// The blur model shared by every filter (the renderer follows it, and the extents come from it):
// a blur of amount B with quality Q is Q passes of a box blur whose box is 2r + 1 pixels wide,
// r = floor(B / 2). Quality 0 means no blur; quality is clamped to 0..15. Each pass spreads the
// picture by r pixels on each side, so the blur grows a rectangle by Q * r pixels per side.
#pragma once

#include "platform/geom/Rectangle.h"

#include <memory>
#include <vector>

namespace platform {

enum class FilterKind { Glow, DropShadow, Blur };

class BitmapFilter {
public:
    virtual ~BitmapFilter() = default;
    virtual FilterKind kind() const = 0;
    virtual std::shared_ptr<BitmapFilter> clone() const = 0;
    // The area the filtered output covers when the filter runs on pixels covering `source`,
    // rounded outwards to whole pixels.
    virtual Rectangle extent(const Rectangle& source) const = 0;

    // Pixels a blur of `amount` reaches on one side with `quality` passes.
    static int blurReach(double amount, int quality);
    // The box half-width of one pass for a blur `amount`.
    static int boxRadius(double amount);
    static int clampQuality(int quality);

protected:
    // `source` grown by the blur reach on each side, rounded outwards to whole pixels.
    static Rectangle grownByBlur(const Rectangle& source, double blurX, double blurY, int quality);
    static Rectangle roundedOut(const Rectangle& r);
};

using FilterList = std::vector<std::shared_ptr<BitmapFilter>>;

// Deep copy of a list: filters read from or written to a display object are copies, so a
// change reaches the object only when the list is assigned back.
FilterList cloneFilters(const FilterList& filters);

// The area a list of filters covers: each filter works on the previous one's output.
Rectangle filtersExtent(const FilterList& filters, const Rectangle& source);

} // namespace platform

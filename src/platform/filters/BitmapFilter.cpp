// The blur model and extent arithmetic shared by every filter.
#include "platform/filters/BitmapFilter.h"

#include <algorithm>
#include <cmath>

namespace platform {

// Works out how far filters spread beyond their source. A blur amount becomes a box radius, and
// the radius times the clamped quality is the reach: amount 5 at quality 3 gives 2 * 3 = 6. Lists
// are cloned or measured in order, passing over null entries.
int BitmapFilter::clampQuality(int quality) {
    return std::clamp(quality, 0, 15);
}

int BitmapFilter::boxRadius(double amount) {
    // Written as a negation so that NaN also gives 0.
    if (!(amount > 0)) {
        return 0;
    }
    return static_cast<int>(std::floor(std::min(amount, 255.0) / 2));
}

int BitmapFilter::blurReach(double amount, int quality) {
    return boxRadius(amount) * clampQuality(quality);
}

Rectangle BitmapFilter::roundedOut(const Rectangle& r) {
    // Both edges move outward: x 1.5 with width 2 becomes x 1 with width 3.
    const double l = std::floor(r.x);
    const double t = std::floor(r.y);
    return {l, t, std::ceil(r.right()) - l, std::ceil(r.bottom()) - t};
}

Rectangle BitmapFilter::grownByBlur(const Rectangle& source, double blurX, double blurY,
                                    int quality) {
    Rectangle r = roundedOut(source);
    r.inflate(blurReach(blurX, quality), blurReach(blurY, quality));
    return r;
}

FilterList cloneFilters(const FilterList& filters) {
    FilterList out;
    out.reserve(filters.size());
    for (const auto& f : filters) {
        if (f) {
            out.push_back(f->clone());
        }
    }
    return out;
}

Rectangle filtersExtent(const FilterList& filters, const Rectangle& source) {
    Rectangle r = source;
    for (const auto& f : filters) {
        if (f) {
            // Each filter grows the previous result, so extents accumulate.
            r = f->extent(r);
        }
    }
    return r;
}

} // namespace platform

// A plain blur of the whole object.
#pragma once

#include "platform/filters/BitmapFilter.h"

namespace platform {

// Holds the blur amount per axis and the number of passes as plain public fields; the defaults,
// amount 4 and one pass, reach 2 pixels per side.
class BlurFilter : public BitmapFilter {
public:
    BlurFilter(double blurX = 4, double blurY = 4, int quality = 1)
        : blurX(blurX), blurY(blurY), quality(quality) {}

    FilterKind kind() const override { return FilterKind::Blur; }
    std::shared_ptr<BitmapFilter> clone() const override;
    Rectangle extent(const Rectangle& source) const override;

    double blurX;
    double blurY;
    int quality;
};

} // namespace platform

// A shadow of the object's opaque parts, shifted by `distance` along `angle` (degrees,
// clockwise from the +x axis) and blurred.
#pragma once

#include "platform/filters/BitmapFilter.h"

#include <cstdint>

namespace platform {

class DropShadowFilter : public BitmapFilter {
public:
    DropShadowFilter(double distance = 4, double angle = 45, std::uint32_t color = 0,
                     double alpha = 1, double blurX = 4, double blurY = 4, double strength = 1,
                     int quality = 1, bool inner = false, bool knockout = false,
                     bool hideObject = false)
        : distance(distance), angle(angle), color(color), alpha(alpha), blurX(blurX), blurY(blurY),
          strength(strength), quality(quality), inner(inner), knockout(knockout),
          hideObject(hideObject) {}

    FilterKind kind() const override { return FilterKind::DropShadow; }
    std::shared_ptr<BitmapFilter> clone() const override;
    // The source united with the shifted, blurred shadow (only the shadow when the object is
    // hidden; only the source for an inner shadow).
    Rectangle extent(const Rectangle& source) const override;

    double offsetX() const;
    double offsetY() const;

    double distance;
    double angle;
    std::uint32_t color;
    double alpha;
    double blurX;
    double blurY;
    double strength;
    int quality;
    bool inner;
    bool knockout;
    bool hideObject;
};

} // namespace platform

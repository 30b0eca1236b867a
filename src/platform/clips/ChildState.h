// The look a timeline gives one of its children on one frame: transform, opacity and colour.
#pragma once

#include <array>
#include <cstddef>

namespace platform {

struct ChildState {
    double x = 0.0;
    double y = 0.0;
    double scaleX = 1.0;
    double scaleY = 1.0;
    double rotation = 0.0; // degrees, clockwise
    double alpha = 1.0;
    // Colour transform: red, green, blue, alpha multipliers, then their offsets.
    std::array<double, 8> colour{1.0, 1.0, 1.0, 1.0, 0.0, 0.0, 0.0, 0.0};
    bool visible = true;

    bool hasColour() const;
    // The state a fraction `p` of the way from a to b (p already eased). p = 1 gives b exactly,
    // so a tween always lands on its end keyframe's values. `visible` switches at the end.
    static ChildState between(const ChildState& a, const ChildState& b, double p);
    bool operator==(const ChildState& other) const = default;
};

// Definitions: this module is header-only, so the display library needs no link to it.
namespace detail {
inline double lerp(double a, double b, double p) {
    return p >= 1.0 ? b : a + (b - a) * p;
}
} // namespace detail

inline bool ChildState::hasColour() const {
    static const ChildState identity;
    return colour != identity.colour;
}

inline ChildState ChildState::between(const ChildState& a, const ChildState& b, double p) {
    if (p <= 0.0) {
        return a;
    }
    if (p >= 1.0) {
        return b;
    }
    ChildState s;
    s.x = detail::lerp(a.x, b.x, p);
    s.y = detail::lerp(a.y, b.y, p);
    s.scaleX = detail::lerp(a.scaleX, b.scaleX, p);
    s.scaleY = detail::lerp(a.scaleY, b.scaleY, p);
    s.rotation = detail::lerp(a.rotation, b.rotation, p);
    s.alpha = detail::lerp(a.alpha, b.alpha, p);
    for (size_t i = 0; i < s.colour.size(); ++i) {
        s.colour[i] = detail::lerp(a.colour[i], b.colour[i], p);
    }
    s.visible = a.visible;
    return s;
}

} // namespace platform

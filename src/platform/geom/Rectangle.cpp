// Rectangle set operations.
#include "platform/geom/Rectangle.h"

#include <algorithm>

namespace platform {

// Compares and combines rectangles by their edges, dealing with empty ones first, because a
// negative size would put the right edge left of x. intersection relies on intersects to rule out
// a non-positive size.
bool Rectangle::containsRect(const Rectangle& r) const {
    if (r.isEmpty()) {
        return false;
    }
    // Shared edges count as inside here, so a rectangle contains itself unless it is empty.
    return r.x >= x && r.y >= y && r.right() <= right() && r.bottom() <= bottom();
}

bool Rectangle::intersects(const Rectangle& r) const {
    if (isEmpty() || r.isEmpty()) {
        return false;
    }
    return std::max(x, r.x) < std::min(right(), r.right()) &&
           std::max(y, r.y) < std::min(bottom(), r.bottom());
}

Rectangle Rectangle::intersection(const Rectangle& r) const {
    if (!intersects(r)) {
        return {};
    }
    const double l = std::max(x, r.x);
    const double t = std::max(y, r.y);
    return {l, t, std::min(right(), r.right()) - l, std::min(bottom(), r.bottom()) - t};
}

Rectangle Rectangle::unionWith(const Rectangle& r) const {
    if (isEmpty()) {
        return r;
    }
    if (r.isEmpty()) {
        return *this;
    }
    const double l = std::min(x, r.x);
    const double t = std::min(y, r.y);
    return {l, t, std::max(right(), r.right()) - l, std::max(bottom(), r.bottom()) - t};
}

// Grows every side, so 10 wide with dx 3 becomes 16. A negative amount shrinks and may leave a
// negative size, which isEmpty reports as empty.
void Rectangle::inflate(double dx, double dy) {
    x -= dx;
    y -= dy;
    width += 2 * dx;
    height += 2 * dy;
}

} // namespace platform

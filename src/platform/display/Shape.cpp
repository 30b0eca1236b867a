// Shape: a Graphics on the display tree.
#include "platform/display/Shape.h"

#include <algorithm>

namespace platform {

bool Shape::hitContent(double localX, double localY) const {
    return graphics_.hitTest(localX, localY);
}

std::uint64_t Shape::renderVersion() const {
    return std::max(DisplayObject::renderVersion(), graphics_.version());
}

} // namespace platform

// Sprite: a container with its own Graphics.
#include "platform/display/Sprite.h"

#include <algorithm>

namespace platform {

bool Sprite::hitContent(double localX, double localY) const {
    return graphics_.hitTest(localX, localY);
}

std::uint64_t Sprite::renderVersion() const {
    return std::max(DisplayObject::renderVersion(), graphics_.version());
}

} // namespace platform

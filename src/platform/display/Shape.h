// A display object that only draws vector graphics; it takes no pointer events itself (a hit on
// it goes to its parent).
#pragma once

#include "platform/display/DisplayObject.h"
#include "platform/display/Graphics.h"

namespace platform {

class Shape : public DisplayObject {
public:
    Graphics& graphics() { return graphics_; }
    const Graphics& graphics() const { return graphics_; }

    Rectangle contentBounds() const override { return graphics_.bounds(); }
    bool hitContent(double localX, double localY) const override;
    std::uint64_t renderVersion() const override;

private:
    Graphics graphics_;
};

} // namespace platform

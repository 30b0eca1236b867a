// One picture thrown off the screen by the HUD: a defeated creature's pop-off or a collected
// probe's float-off, moving in world pixels.
#pragma once

#include <memory>

namespace platform {
class DisplayObject;
}

namespace game {

class PopOffEntry {
public:
    PopOffEntry(std::shared_ptr<platform::DisplayObject> obj, double x, double y, double vx,
                double vy);
    ~PopOffEntry();

    std::shared_ptr<platform::DisplayObject> renderObj;
    double worldX = 0;
    double worldY = 0;
    double xVel = 0;
    double yVel = 0;
};

} // namespace game

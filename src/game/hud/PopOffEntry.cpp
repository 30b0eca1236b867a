// The pop-off record; the HUD moves it and lets it go once it has left the screen.
#include "game/hud/PopOffEntry.h"

#include "platform/display/DisplayObject.h"

namespace game {

PopOffEntry::PopOffEntry(std::shared_ptr<platform::DisplayObject> obj, double x, double y,
                         double vx, double vy)
    : renderObj(std::move(obj)), worldX(x), worldY(y), xVel(vx), yVel(vy) {}

PopOffEntry::~PopOffEntry() = default;

} // namespace game

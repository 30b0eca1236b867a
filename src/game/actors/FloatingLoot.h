// A loot item that drifts after it falls out of a broken block, until it is picked up.
#pragma once

#include "game/actors/Actor.h"

namespace game {

class FloatingLoot : public Actor {
public:
    // Sets the item's velocity to (x, y) x Main::bitmapScaler / 3 pixels a frame. Does nothing
    // until loot moves.
    virtual void impulse(double x, double y);
};

} // namespace game

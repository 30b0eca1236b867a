// The small jellyfish's body and touch area.
#include "game/creatures/CreatureSmallJellyfish.h"

#include "platform/display/DisplayObject.h"

namespace game {

// Sets up the shared jellyfish behaviour for a body centred on its tile.
CreatureSmallJellyfish::CreatureSmallJellyfish(const ActorParts& parts)
    : CreatureJellyfish(parts, 31, SpawnRule::Centre) {}

platform::Rectangle CreatureSmallJellyfish::collisionBounds() const {
    platform::Rectangle r = Actor::collisionBounds();
    // A quarter comes off every side: a 40 by 20 picture keeps 20 by 10.
    const double insetX = r.width / 4;
    const double insetY = r.height / 4;
    return {r.x + insetX, r.y + insetY, r.width - 2 * insetX, r.height - 2 * insetY};
}

} // namespace game

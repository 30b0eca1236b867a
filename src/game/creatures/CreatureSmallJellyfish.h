// The one-tile jellyfish: centred on its tile, stinging through the middle half of its picture.
#pragma once

#include "game/creatures/CreatureJellyfish.h"

namespace game {

class CreatureSmallJellyfish : public CreatureJellyfish {
public:
    explicit CreatureSmallJellyfish(const ActorParts& parts);

    platform::Rectangle collisionBounds() const override;
};

} // namespace game

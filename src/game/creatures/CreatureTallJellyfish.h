// The jellyfish one tile wide and two high: its upper square stands on its origin tile, its body
// takes the tile below as well, and a drift needs the whole box of its old and new body free.
#pragma once

#include "game/creatures/CreatureJellyfish.h"

namespace game {

class CreatureTallJellyfish : public CreatureJellyfish {
public:
    explicit CreatureTallJellyfish(const ActorParts& parts);

    std::vector<TileNode*> getAreaOccupied(TileNode* newOrigin = nullptr) override;
    platform::Rectangle collisionBounds() const override;

protected:
    std::vector<TileNode*> driftNeeds(Drift drift) const override;
};

} // namespace game

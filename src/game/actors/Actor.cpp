// The base actor's turn answers.
#include "game/actors/Actor.h"

#include "game/dive/TurnManagerIntention.h"

namespace game {

std::shared_ptr<TurnManagerIntention> Actor::queryIntention() {
    auto intention = std::make_shared<TurnManagerIntention>(TurnManagerIntention::NONE);
    intention->sourceActor = this;
    return intention;
}

void Actor::performIntention(const std::shared_ptr<TurnManagerIntention>&) {
    dispatchEvent(COMPLETE);
}

std::vector<TileNode*> Actor::queryNextMove() {
    if (originTile == nullptr) {
        return {};
    }
    return {originTile};
}

} // namespace game

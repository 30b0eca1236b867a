// The mine's and the lantern's factory slots.
#include "game/actors/MineLanternMakers.h"

#include "game/actors/ActorDef.h"
#include "game/actors/ActorManager.h"
#include "game/actors/Lantern.h"
#include "game/actors/Mine.h"

namespace game {

// Fills the mine's and the lantern's factory slots in the actor manager with makers that hand the
// whole parts bundle to the constructor. A repeated call sets the same two slots to equal makers.
void registerMineLanternMakers() {
    ActorManager::setMaker(ActorDef::BEHAVIOUR_MINE,
                           [](const ActorParts& parts) -> std::shared_ptr<Actor> {
                               return std::make_shared<Mine>(parts);
                           });
    ActorManager::setMaker(ActorDef::BEHAVIOUR_LANTERN,
                           [](const ActorParts& parts) -> std::shared_ptr<Actor> {
                               return std::make_shared<Lantern>(parts);
                           });
}

} // namespace game

// The factory slots of the chests, the loot and the scenery.
#include "game/actors/LootAndSceneryMakers.h"

#include "game/actors/ActorDef.h"
#include "game/actors/ActorManager.h"
#include "game/actors/AnimatedScenery.h"
#include "game/actors/Chest.h"
#include "game/actors/FloatingLoot.h"
#include "game/actors/StaticBitmap.h"
#include "game/actors/StaticLoot.h"

namespace game {

// Pairs each of five behaviour constants with the static make function of its class in the actor
// manager's slots, so it has to run before the first record with one of these behaviours is built
// through them.
void installLootAndSceneryMakers() {
    ActorManager::setMaker(ActorDef::BEHAVIOUR_CHEST, &Chest::make);
    ActorManager::setMaker(ActorDef::BEHAVIOUR_FLOATINGLOOT, &FloatingLoot::make);
    ActorManager::setMaker(ActorDef::BEHAVIOUR_STATICLOOT, &StaticLoot::make);
    ActorManager::setMaker(ActorDef::BEHAVIOUR_STATICBITMAP, &StaticBitmap::make);
    ActorManager::setMaker(ActorDef::BEHAVIOUR_ANIMATEDSCENERY, &AnimatedScenery::make);
}

} // namespace game

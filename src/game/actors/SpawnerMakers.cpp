// The spawners' factory slots.
#include "game/actors/SpawnerMakers.h"

#include "game/actors/ActorChestSpawner.h"
#include "game/actors/ActorDef.h"
#include "game/actors/ActorManager.h"
#include "game/actors/BubbleSpawner.h"
#include "game/actors/CreatureCrabSpawner.h"
#include "game/actors/CreatureLongFishSpawner.h"
#include "game/actors/CreatureProbeSpawner.h"
#include "game/actors/CreatureSmallFishSpawner.h"
#include "game/actors/CreatureTallJellySpawner.h"
#include "game/actors/MessageBottleSpawner.h"

namespace game {

namespace {

// Fills the actor manager's slots for the spawner behaviours. The template yields a maker for any
// spawner class whose constructor takes the eight common arguments, while the bubble spawner,
// which takes no flips, gets a maker written out by hand. Registration only stores the makers; the
// placement is read from the parts when one is called.
template <class S> ActorManager::Maker spawnerMaker() {
    // The lambda captures nothing, since the class is fixed by the template argument, so it can
    // outlive this call.
    return [](const ActorParts& parts) -> std::shared_ptr<Actor> {
        // The record is dereferenced without a test: whoever calls a maker must supply parts with
        // a def.
        const ActorDef& def = *parts.def;
        return std::make_shared<S>(def.x, def.y, def.flipHoriz, def.flipVert, def.zOrder,
                                   def.instanceName, parts.originTile, parts.def);
    };
}

} // namespace

void registerSpawnerMakers() {
    ActorManager::setMaker(
        ActorDef::BEHAVIOUR_BUBBLESPAWNER, [](const ActorParts& parts) -> std::shared_ptr<Actor> {
            const ActorDef& def = *parts.def;
            return std::make_shared<BubbleSpawner>(def.x, def.y, def.zOrder, def.instanceName,
                                                   parts.originTile, parts.def);
        });
    // Each behaviour is paired with its class by hand. Any class with the common constructor
    // compiles here, so a wrong pairing would only show as the wrong spawner in the dive.
    ActorManager::setMaker(ActorDef::BEHAVIOUR_CREATURESMALLFISHSPAWNER,
                           spawnerMaker<CreatureSmallFishSpawner>());
    ActorManager::setMaker(ActorDef::BEHAVIOUR_CREATURELONGFISHSPAWNER,
                           spawnerMaker<CreatureLongFishSpawner>());
    ActorManager::setMaker(ActorDef::BEHAVIOUR_CREATURETALLJELLYSPAWNER,
                           spawnerMaker<CreatureTallJellySpawner>());
    ActorManager::setMaker(ActorDef::BEHAVIOUR_ACTORCHESTSPAWNER,
                           spawnerMaker<ActorChestSpawner>());
    ActorManager::setMaker(ActorDef::BEHAVIOUR_MESSAGEBOTTLESPAWNER,
                           spawnerMaker<MessageBottleSpawner>());
    ActorManager::setMaker(ActorDef::BEHAVIOUR_CREATUREPROBESPAWNER,
                           spawnerMaker<CreatureProbeSpawner>());
    ActorManager::setMaker(ActorDef::BEHAVIOUR_CREATURECRABSPAWNER,
                           spawnerMaker<CreatureCrabSpawner>());
}

} // namespace game

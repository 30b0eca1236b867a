// The placeholder that becomes a small fish: a tang, a small jellyfish, a pufferfish, a mutoid
// or a droid.
#include "game/actors/CreatureSmallFishSpawner.h"

#include "Main.h"
#include "game/actors/ActorDef.h"
#include "game/actors/CreatureSpawnManager.h"

namespace game {

const std::string& CreatureSmallFishSpawner::kind() const {
    return CreatureSpawnManager::SMALL_FISH;
}

void CreatureSmallFishSpawner::place(ActorDef& creature) const {
    if (creature.behaviour != ActorDef::BEHAVIOUR_CREATUREPUFFERFISH &&
        creature.behaviour != ActorDef::BEHAVIOUR_CREATUREMUTOID) {
        return;
    }
    creature.x += actorDef->flipHoriz ? Main::tileWidth : -Main::tileWidth;
    creature.y -= Main::tileHeight;
}

} // namespace game

// The dive's loot picker.
#include "game/actors/LootManager.h"

#include "game/actors/ActorDef.h"

namespace game {

LootManager::LootManager(const ActorData* lootData) : lootData(lootData) {}

std::shared_ptr<ActorDef> LootManager::generate(const std::string&, std::int32_t, bool) {
    return nullptr;
}

} // namespace game

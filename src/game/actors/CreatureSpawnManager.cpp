// The dive's creature picker.
#include "game/actors/CreatureSpawnManager.h"

#include "game/actors/ActorDef.h"

namespace game {

// Sorts the ids of the creature table by behaviour into five lists once, at construction, so that
// a later request only filters one short list. A request names a kind, which selects its list; the
// ids allowed at the row are copied out, thinned by chance unless the caller waives that, and one
// of the rest is picked. An entry whose behaviour matches no branch joins no list, so it cannot be
// generated here.
CreatureSpawnManager::CreatureSpawnManager(const ActorData* creatureData)
    : creatureData(creatureData), table(creatureData, "creature") {
    for (const auto& entry : table.entries()) {
        const std::string& behaviour = entry.def->behaviour;
        if (behaviour == ActorDef::BEHAVIOUR_CREATUREPUFFERFISH ||
            behaviour == ActorDef::BEHAVIOUR_CREATURESMALLJELLYFISH ||
            behaviour == ActorDef::BEHAVIOUR_CREATURETANG ||
            behaviour == ActorDef::BEHAVIOUR_CREATUREMUTOID ||
            behaviour == ActorDef::BEHAVIOUR_CREATUREATLANTISDROID) {
            smallList.push_back(entry.id);
        } else if (behaviour == ActorDef::BEHAVIOUR_CREATURELONGFISH) {
            longList.push_back(entry.id);
        } else if (behaviour == ActorDef::BEHAVIOUR_CREATURETALLJELLYFISH) {
            tallJellyList.push_back(entry.id);
        } else if (behaviour == ActorDef::BEHAVIOUR_CREATURECRAB) {
            crabList.push_back(entry.id);
        } else if (behaviour == ActorDef::BEHAVIOUR_CREATUREPROBE) {
            probeList.push_back(entry.id);
        }
    }
}

const std::vector<std::int32_t>* CreatureSpawnManager::listOf(const std::string& kind) const {
    if (kind == SMALL_FISH) {
        return &smallList;
    }
    if (kind == LONG_FISH) {
        return &longList;
    }
    if (kind == TALL_JELLYFISH) {
        return &tallJellyList;
    }
    if (kind == CRAB) {
        return &crabList;
    }
    if (kind == PROBE) {
        return &probeList;
    }
    return nullptr;
}

// The lists hold ids only, and filtering works on a local copy, so one request does not shrink the
// choice for the next.
std::shared_ptr<ActorDef> CreatureSpawnManager::generate(const std::string& kind, std::int32_t row,
                                                         bool ignoreGenChance) {
    const std::vector<std::int32_t>* list = listOf(kind);
    if (list == nullptr) {
        return nullptr;
    }
    std::vector<std::int32_t> candidates;
    table.appendAllowed(*list, row, candidates);
    // Chance is applied after the row filter, so only creatures allowed at this depth are put to
    // it.
    if (!ignoreGenChance) {
        table.dropByChance(candidates);
    }
    return table.byId(ActorTemplates::pick(candidates));
}

} // namespace game

// The dive's chest picker.
#include "game/actors/ActorSpawnManager.h"

#include "Main.h"
#include "game/actors/ActorDef.h"
#include "utils/InventoryManager.h"

namespace game {

namespace {

// Sorts the chest templates into a small and a normal id list at construction, then answers a
// request by filtering those lists through the depth bands, thinning what is left by perk or
// chance, and picking one id at random. Candidates stay plain ids until the last step turns the
// pick back into a shared template. With no inventory or no active perk the ordinary chance test
// applies.
std::string activePerk() {
    if (Main::inventory == nullptr) {
        return {};
    }
    return Main::inventory->activeShipPerk().value_or(std::string());
}

// Only the exact text "false" counts as unlocked, so a chest without properties or without a
// "locked" entry survives the special chest perk.
bool isUnlocked(const ActorDef& def) {
    if (!def.properties) {
        return false;
    }
    auto it = def.properties->find("locked");
    return it != def.properties->end() && it->second == "false";
}

} // namespace

ActorSpawnManager::ActorSpawnManager(const ActorData* actorData)
    : actorData(actorData), table(actorData, "actor") {
    for (const auto& entry : table.entries()) {
        if (entry.def->behaviour != ActorDef::BEHAVIOUR_CHEST) {
            continue;
        }
        const std::string& name = entry.def->defName;
        if (name == "PirateChest" || name == "PirateChestLocked") {
            smallChestList.push_back(entry.id);
        } else {
            normalChestList.push_back(entry.id);
        }
    }
}

std::shared_ptr<ActorDef> ActorSpawnManager::generate(const std::string& kind, std::int32_t row,
                                                      bool ignoreGenChance) {
    std::vector<const std::vector<std::int32_t>*> lists;
    if (kind == SMALL_CHEST) {
        lists = {&smallChestList};
    } else if (kind == NORMAL_CHEST) {
        lists = {&normalChestList};
    } else if (kind == CHEST) {
        lists = {&normalChestList, &smallChestList};
    } else {
        return nullptr;
    }
    const std::string perk = activePerk();
    const bool clams = perk == PERK_CHESTS_ARE_CLAMS;
    std::vector<std::int32_t> candidates;
    for (const auto* list : lists) {
        for (std::int32_t id : *list) {
            const std::shared_ptr<ActorDef> def = table.byId(id);
            // Under the clam perk the clam comes at every depth.
            if ((clams && def && def->defName == CLAM_CHEST) || table.isAllowed(id, row)) {
                candidates.push_back(id);
            }
        }
    }
    if (!ignoreGenChance) {
        if (clams) {
            // A kind whose lists hold no clam is left with no candidates here and yields null.
            table.dropWhere(candidates,
                            [](const ActorDef& def) { return def.defName != CLAM_CHEST; });
        } else if (perk == PERK_MORE_SPECIAL_CHESTS) {
            table.dropWhere(candidates, isUnlocked);
        } else {
            table.dropByChance(candidates);
        }
    }
    // An empty candidate list gives -1, which byId() turns into null.
    return table.byId(ActorTemplates::pick(candidates));
}

} // namespace game

// The creatures' test dive: the actor tests' grid inside the real hub (GridDiveWorld.h), the real
// combat service answered as the dive answers it (toughness lowered), a HUD, and the creature
// classes in the factory's slots. Creatures are built from the real creature records.
#pragma once

#include "game/actors/support/GridDiveWorld.h"
#include "game/creatures/Creature.h"
#include "game/creatures/CreatureFactory.h"
#include "game/dive/CombatEvent.h"
#include "game/dive/CombatManager.h"

#include <memory>
#include <string>
#include <vector>

namespace creaturestest {

using actorstest::TILE;

struct CreatureWorld : actorstest::GridDiveWorld {
    std::vector<std::string> combatEvents;
    std::vector<int> playerDamage;

    void SetUp() override {
        GridDiveWorld::SetUp();
        game::CreatureFactory::install();
    }

    void beforeTheGrid() override {
        ownHudLayer = platform::make<platform::Sprite>();
        ownPathLayer = platform::make<platform::Sprite>();
        ownHud = std::make_unique<game::HUDManager>(ownHudLayer, ownPathLayer);
        Main::hudMan = ownHud.get();
    }

    void afterTheActors() override {
        game::CreatureFactory::uninstall();
        ownHud->dispose();
        ownHud.reset();
        Main::hudMan = nullptr;
    }

    // The grid, with the combat service answered as the dive does.
    void build(const std::vector<std::string>& rows) {
        buildGrid(rows);
        for (const std::string* type :
             {&game::CombatManager::CREATURE_RECEIVED_DAMAGE, &game::CombatManager::CREATURE_MISSES,
              &game::CombatManager::PLAYER_RECEIVED_DAMAGE, &game::CombatManager::PLAYER_MISSES}) {
            combat->addEventListener(
                *type,
                [this](platform::Event& e) {
                    auto& hit = static_cast<game::CombatEvent&>(e);
                    combatEvents.push_back(e.type());
                    if (e.type() == game::CombatManager::CREATURE_RECEIVED_DAMAGE) {
                        if (auto actor = hit.creatureRef.lock()) {
                            actor->toughness -= hit.damageDealt;
                        }
                    }
                    if (e.type() == game::CombatManager::PLAYER_RECEIVED_DAMAGE) {
                        playerDamage.push_back(hit.damageDealt);
                    }
                },
                scope);
        }
    }

    // A placed copy of the real creature record of that name, its top-left corner at the point.
    std::shared_ptr<game::ActorDef> record(const std::string& name, int x, int y,
                                           const std::string& instance = "creature") {
        return recordFrom(*hub->creatureData(), "creature", name, x, y, instance);
    }

    // The creature built by the factory from the record and spawned at its tile.
    template <class T = game::Creature> T* spawn(const std::shared_ptr<game::ActorDef>& def) {
        return dynamic_cast<T*>(keep(grid.actors->spawnWorldActor(def)));
    }
    // The same with its picture centred on the tile (col, row).
    template <class T = game::Creature>
    T* spawnAt(const std::string& name, int col, int row, const std::string& instance = "c") {
        return spawn<T>(record(name, col * TILE, row * TILE, instance));
    }
};

} // namespace creaturestest

// The creatures' test dive: the real hub's profile services, a small real grid with its camera,
// turn engine and diver (the actor tests' world), the real bitmap cache over the installed art,
// the real combat service answered as the dive answers it (toughness lowered), a HUD, and the
// creature classes in the factory's slots. Creatures are built from the real creature records.
#pragma once

#include "game/actors/support/ActorWorld.h"
#include "game/creatures/Creature.h"
#include "game/creatures/CreatureFactory.h"
#include "game/data/ActorData.h"
#include "game/dive/CombatEvent.h"
#include "game/dive/CombatManager.h"
#include "support/DiveHarness.h"
#include "utils/BitmapDataManager.h"

#include <memory>
#include <string>
#include <vector>

namespace creaturestest {

using actorstest::TILE;

// The actor tests' grid, run by hand inside the hub's fixture.
struct Grid : actorstest::ActorWorld {
    void TestBody() override {}
};

struct CreatureWorld : divetest::DiveHarness {
    Grid grid;
    std::unique_ptr<utils::BitmapDataManager> cache;
    std::unique_ptr<game::CombatManager> combat;
    platform::ListenerScope scope;
    std::vector<std::string> combatEvents;
    std::vector<int> playerDamage;

    void SetUp() override {
        DiveHarness::SetUp();
        startHub();
        ownHudLayer = platform::make<platform::Sprite>();
        ownPathLayer = platform::make<platform::Sprite>();
        ownHud = std::make_unique<game::HUDManager>(ownHudLayer, ownPathLayer);
        Main::hudMan = ownHud.get();
        grid.SetUp();
        cache = std::make_unique<utils::BitmapDataManager>();
        game::Game::bitmapDataMan = cache.get();
        game::CreatureFactory::install();
    }

    void TearDown() override {
        grid.TearDown();
        game::CreatureFactory::uninstall();
        if (combat) {
            combat->dispose();
        }
        game::Game::combatMan = nullptr;
        game::Game::actorMan = nullptr;
        cache.reset();
        game::Game::bitmapDataMan = nullptr;
        ownHud->dispose();
        ownHud.reset();
        Main::hudMan = nullptr;
        DiveHarness::TearDown();
    }

    // The grid (see the actor tests), with the combat service answered as the dive does.
    void build(const std::vector<std::string>& rows) {
        grid.build(rows);
        combat = std::make_unique<game::CombatManager>(grid.diver.get());
        game::Game::combatMan = combat.get();
        game::Game::actorMan = grid.actors.get();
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

    game::TileNode* at(int col, int row) { return grid.at(col, row); }

    // A placed copy of the real creature record of that name, its top-left corner at the point.
    std::shared_ptr<game::ActorDef> record(const std::string& name, int x, int y,
                                           const std::string& instance = "creature") {
        const game::DataRecord* source = hub->creatureData()->getParamsByName(name);
        EXPECT_NE(source, nullptr) << name;
        if (source == nullptr) {
            return nullptr;
        }
        auto properties = std::make_shared<game::TextMap>(source->properties ? *source->properties
                                                                             : game::TextMap{});
        auto def = std::make_shared<game::ActorDef>(
            x, y, 0.0, source->text("name"), "creature", source->text("asset"),
            source->text("behaviour"), source->text("type"), source->integer("toughness"),
            properties, game::ActorDef::LAYER_MIDGROUND, 0, false, false);
        def->instanceName = instance;
        return def;
    }

    // The creature built by the factory from the record and spawned at its tile.
    template <class T = game::Creature> T* spawn(const std::shared_ptr<game::ActorDef>& def) {
        return dynamic_cast<T*>(keep(grid.actors->spawnWorldActor(def)));
    }
    // The tests read a creature after its death: it is kept alive (not in play) until the end.
    game::Actor* keep(game::Actor* actor) {
        for (const auto& held : grid.actors->actors()) {
            if (held.get() == actor) {
                kept.push_back(held);
            }
        }
        return actor;
    }
    std::vector<std::shared_ptr<game::Actor>> kept;
    // The same with its picture centred on the tile (col, row).
    template <class T = game::Creature>
    T* spawnAt(const std::string& name, int col, int row, const std::string& instance = "c") {
        return spawn<T>(record(name, col * TILE, row * TILE, instance));
    }

    // Counts the creature's "complete" events from now on.
    std::shared_ptr<int> completes(game::Actor& actor) {
        auto count = std::make_shared<int>(0);
        actor.addEventListener(
            game::Actor::COMPLETE, [count](platform::Event&) { ++*count; }, scope);
        return count;
    }

    // Frame updates of the whole actor manager.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            grid.actors->update();
        }
    }

    bool traced(const std::string& fragment) const { return grid.quiet.contains(fragment); }
};

} // namespace creaturestest

// The actor tests' grid inside the real hub: the hub's profile services, data and art, a small
// real grid with its camera, turn engine and diver (see ActorWorld.h), the real bitmap cache over
// the installed art and the real combat service. Actors are built from copies of the real records.
#pragma once

#include "game/actors/support/ActorWorld.h"
#include "game/data/ActorData.h"
#include "game/dive/CombatManager.h"
#include "support/DiveHarness.h"
#include "utils/BitmapDataManager.h"

#include <memory>
#include <string>
#include <vector>

namespace actorstest {

// The actor tests' grid, run by hand inside the hub's fixture.
struct Grid : ActorWorld {
    void TestBody() override {}
};

struct GridDiveWorld : divetest::DiveHarness {
    Grid grid;
    std::unique_ptr<utils::BitmapDataManager> cache;
    std::unique_ptr<game::CombatManager> combat;
    platform::ListenerScope scope;
    // The tests read an actor after its end: it is kept alive (not in play) until the end.
    std::vector<std::shared_ptr<game::Actor>> kept;

    void SetUp() override {
        DiveHarness::SetUp();
        startHub();
        beforeTheGrid();
        grid.SetUp();
        cache = std::make_unique<utils::BitmapDataManager>();
        game::Game::bitmapDataMan = cache.get();
    }

    void TearDown() override {
        grid.TearDown();
        afterTheActors();
        if (combat) {
            combat->dispose();
        }
        game::Game::combatMan = nullptr;
        game::Game::actorMan = nullptr;
        cache.reset();
        game::Game::bitmapDataMan = nullptr;
        DiveHarness::TearDown();
    }

    // With the hub up, before the grid sets its own screen metrics.
    virtual void beforeTheGrid() {}
    // Once the grid's actors are gone, while the services they used still stand.
    virtual void afterTheActors() {}

    // The grid (see ActorWorld.h), with the combat service published; the test answers it.
    void buildGrid(const std::vector<std::string>& rows) {
        grid.build(rows);
        combat = std::make_unique<game::CombatManager>(grid.diver.get());
        game::Game::combatMan = combat.get();
        game::Game::actorMan = grid.actors.get();
    }

    game::TileNode* at(int col, int row) { return grid.at(col, row); }

    // A placed copy of the real record of that name, its top-left corner at the point.
    static std::shared_ptr<game::ActorDef> recordFrom(const game::ActorData& data,
                                                      const std::string& category,
                                                      const std::string& name, int x, int y,
                                                      const std::string& instance) {
        const game::DataRecord* source = data.getParamsByName(name);
        EXPECT_NE(source, nullptr) << name;
        if (source == nullptr) {
            return nullptr;
        }
        auto properties = std::make_shared<game::TextMap>(source->properties ? *source->properties
                                                                             : game::TextMap{});
        auto def = std::make_shared<game::ActorDef>(
            x, y, 0.0, source->text("name"), category, source->text("asset"),
            source->text("behaviour"), source->text("type"), source->integer("toughness"),
            properties, game::ActorDef::LAYER_MIDGROUND, 0, false, false);
        def->instanceName = instance;
        return def;
    }

    game::Actor* keep(game::Actor* actor) {
        for (const auto& held : grid.actors->actors()) {
            if (held.get() == actor) {
                kept.push_back(held);
            }
        }
        return actor;
    }

    // Counts the actor's "complete" events from now on.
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

} // namespace actorstest

// The mines' and lanterns' test dive: the real hub's profile services, data and sounds, a small
// real grid with its camera, turn engine and diver (the actor tests' world), the real bitmap
// cache over the installed art, the real effect registry, the real combat service answered as
// the dive answers it, and the mine and lantern in their factory slots. Mines and lanterns are
// built from the real actor records; a target actor stands in for whatever the blast or the
// light reaches.
#pragma once

#include "game/actors/Lantern.h"
#include "game/actors/Mine.h"
#include "game/actors/MineLanternMakers.h"
#include "game/actors/support/ActorWorld.h"
#include "game/data/ActorData.h"
#include "game/dive/CombatEvent.h"
#include "game/dive/CombatManager.h"
#include "game/dive/DiveSounds.h"
#include "game/effects/VisualEffectManager.h"
#include "platform/backend/sdlaudio/SdlAudioOutput.h"
#include "platform/display/BitmapData.h"
#include "support/DiveHarness.h"
#include "utils/BitmapDataManager.h"
#include "vorn/utils/AnimBitmap.h"
#include "vorn/utils/AudioChannel.h"
#include "vorn/utils/AudioEntry.h"
#include "vorn/utils/AudioManager.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace minestest {

using actorstest::TILE;

// The actor tests' grid, run by hand inside the hub's fixture.
struct Grid : actorstest::ActorWorld {
    void TestBody() override {}
};

// What a blast or a light reaches: it notes each blow and each world event in a shared log, and
// answers the light as the test tells it.
class Target : public actorstest::TestActor {
public:
    Target(const game::ActorParts& parts, std::vector<std::string>* log)
        : TestActor(parts, TILE), log(log) {}

    void damageResponse(std::int32_t strength, const std::string&) override {
        blows.push_back(strength);
        if (log != nullptr) {
            log->push_back("actor " + name.value_or(""));
        }
        if (onBlow) {
            onBlow(*this);
        }
    }
    void worldEvent(game::Actor* source, const std::string& eventType,
                    const std::optional<std::string>& param) override {
        events.push_back(eventType);
        params.push_back(param.value_or(""));
        if (onEvent) {
            onEvent(*this, source, param.value_or(""));
        }
    }

    std::vector<std::string>* log;
    std::vector<std::int32_t> blows;
    std::vector<std::string> params;
    std::function<void(Target&)> onBlow;
    std::function<void(Target&, game::Actor*, const std::string&)> onEvent;
};

struct MinesWorld : divetest::DiveHarness {
    static void SetUpTestSuite() {
        DiveHarness::SetUpTestSuite();
        // The real decoder, so that a played sound gets a channel (the test driver is silent).
        platform::SdlAudioOutput::installWavDecoder();
    }

    Grid grid;
    std::unique_ptr<utils::BitmapDataManager> cache;
    std::unique_ptr<game::VisualEffectManager> effects;
    std::unique_ptr<game::CombatManager> combat;
    platform::ListenerScope scope;
    // Blows, pictures and the diver's damage in the order they came.
    std::vector<std::string> log;
    std::vector<int> playerDamage;

    void SetUp() override {
        DiveHarness::SetUp();
        startHub();
        grid.SetUp();
        cache = std::make_unique<utils::BitmapDataManager>();
        game::Game::bitmapDataMan = cache.get();
        effects = std::make_unique<game::VisualEffectManager>();
        game::Game::vfxMan = effects.get();
        game::DiveSounds::registerSounds(*Main::audio);
        game::registerMineLanternMakers();
        game::ActorManager::setMaker(actorstest::TEST_BEHAVIOUR,
                                     [this](const game::ActorParts& parts) {
                                         return std::make_shared<Target>(parts, &log);
                                     });
    }

    void TearDown() override {
        grid.TearDown();
        game::ActorManager::clearMaker(game::ActorDef::BEHAVIOUR_MINE);
        game::ActorManager::clearMaker(game::ActorDef::BEHAVIOUR_LANTERN);
        if (combat) {
            combat->dispose();
        }
        game::Game::combatMan = nullptr;
        game::Game::actorMan = nullptr;
        effects->dispose();
        game::Game::vfxMan = nullptr;
        cache.reset();
        game::Game::bitmapDataMan = nullptr;
        game::DiveSounds::removeSounds(*Main::audio);
        DiveHarness::TearDown();
    }

    // The grid (see the actor tests), with the combat service answered as the dive does.
    void build(const std::vector<std::string>& rows) {
        grid.build(rows);
        combat = std::make_unique<game::CombatManager>(grid.diver.get());
        game::Game::combatMan = combat.get();
        game::Game::actorMan = grid.actors.get();
        combat->addEventListener(
            game::CombatManager::PLAYER_RECEIVED_DAMAGE,
            [this](platform::Event& e) {
                playerDamage.push_back(static_cast<game::CombatEvent&>(e).damageDealt);
                log.push_back("diver");
            },
            scope);
    }

    game::TileNode* at(int col, int row) { return grid.at(col, row); }

    // A placed copy of the real actor record of that name at the world point.
    std::shared_ptr<game::ActorDef> record(const std::string& name, int x, int y,
                                           const std::string& instance) {
        const game::DataRecord* source = Main::actorData->getParamsByName(name);
        EXPECT_NE(source, nullptr) << name;
        if (source == nullptr) {
            return nullptr;
        }
        auto properties = std::make_shared<game::TextMap>(source->properties ? *source->properties
                                                                             : game::TextMap{});
        auto def = std::make_shared<game::ActorDef>(
            x, y, 0.0, source->text("name"), "actor", source->text("asset"),
            source->text("behaviour"), source->text("type"), source->integer("toughness"),
            properties, game::ActorDef::LAYER_MIDGROUND, 0, false, false);
        def->instanceName = instance;
        return def;
    }

    // The record offered by its tile, as a tile coming into view offers it.
    template <class T> T* place(const std::shared_ptr<game::ActorDef>& def) {
        game::TileNode* tile = game::Game::getTileAt(def->x, def->y);
        if (tile != nullptr) {
            tile->addActor(def);
        }
        return dynamic_cast<T*>(keep(grid.actors->spawnWorldActor(def)));
    }
    // The tests read a mine after its blast: it is kept alive (not in play) until the end.
    game::Actor* keep(game::Actor* actor) {
        for (const auto& held : grid.actors->actors()) {
            if (held.get() == actor) {
                kept.push_back(held);
            }
        }
        return actor;
    }
    std::vector<std::shared_ptr<game::Actor>> kept;
    game::Mine* mineAt(int col, int row, const std::string& instance = "mine",
                       const std::string& name = "Mine_Length1") {
        return place<game::Mine>(record(name, col * TILE, row * TILE, instance));
    }

    // A target of those categories on the tile.
    Target* targetAt(int col, int row, const std::string& instance,
                     const std::string& type = "Fightable", int toughness = 5) {
        auto def = grid.record(col * TILE, row * TILE, type, instance);
        def->toughness = toughness;
        return dynamic_cast<Target*>(keep(grid.actors->spawnWorldActor(def)));
    }

    // Counts the actor's "complete" events from now on, noting each in the log.
    std::shared_ptr<int> completes(game::Actor& actor) {
        auto count = std::make_shared<int>(0);
        actor.addEventListener(
            game::Actor::COMPLETE,
            [this, count](platform::Event&) {
                ++*count;
                log.push_back("complete");
            },
            scope);
        return count;
    }

    // Frame updates of the whole actor manager.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            grid.actors->update();
        }
    }

    // How many channels play the sound now.
    static int playing(const std::string& id) {
        int n = 0;
        for (const auto& channel : Main::audio->activeChannels()) {
            if (channel->audioEntryRef && channel->audioEntryRef->id == id) {
                ++n;
            }
        }
        return n;
    }

    // Whether the bitmap shows exactly that cell of its sheet (cells counted in reading order).
    static bool showsCell(const vorn::utils::AnimBitmap& bitmap, int cell, int columns) {
        const auto& sheet = bitmap.spriteSheetBitmapData();
        const auto& canvas = bitmap.bitmapData();
        if (!sheet || !canvas) {
            return false;
        }
        const int ox = (cell % columns) * canvas->width();
        const int oy = (cell / columns) * canvas->height();
        for (int y = 0; y < canvas->height(); ++y) {
            for (int x = 0; x < canvas->width(); ++x) {
                if (canvas->getPixel32(x, y) != sheet->getPixel32(ox + x, oy + y)) {
                    return false;
                }
            }
        }
        return true;
    }

    bool traced(const std::string& fragment) const { return grid.quiet.contains(fragment); }
};

} // namespace minestest

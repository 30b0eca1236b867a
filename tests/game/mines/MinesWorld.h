// The mines' and lanterns' test dive: the actor tests' grid inside the real hub
// (GridDiveWorld.h), the hub's sounds, the real effect registry, the real combat service answered
// as the dive answers it, and the mine and lantern in their factory slots. Mines and lanterns are
// built from the real actor records; a target actor stands in for whatever the blast or the
// light reaches.
#pragma once

#include "game/actors/Lantern.h"
#include "game/actors/Mine.h"
#include "game/actors/MineLanternMakers.h"
#include "game/actors/support/GridDiveWorld.h"
#include "game/data/ActorData.h"
#include "game/dive/CombatEvent.h"
#include "game/dive/CombatManager.h"
#include "game/dive/DiveSounds.h"
#include "game/effects/VisualEffectManager.h"
#include "platform/backend/sdlaudio/SdlAudioOutput.h"
#include "platform/display/BitmapData.h"
#include "vorn/utils/AnimBitmap.h"
#include "vorn/utils/AudioChannel.h"
#include "vorn/utils/AudioEntry.h"
#include "vorn/utils/AudioManager.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace minestest {

using actorstest::Grid;
using actorstest::TILE;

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

struct MinesWorld : actorstest::GridDiveWorld {
    static void SetUpTestSuite() {
        GridDiveWorld::SetUpTestSuite();
        // The real decoder, so that a played sound gets a channel (the test driver is silent).
        platform::SdlAudioOutput::installWavDecoder();
    }

    std::unique_ptr<game::VisualEffectManager> effects;
    // Blows, pictures and the diver's damage in the order they came.
    std::vector<std::string> log;
    std::vector<int> playerDamage;

    void SetUp() override {
        GridDiveWorld::SetUp();
        effects = std::make_unique<game::VisualEffectManager>();
        game::Game::vfxMan = effects.get();
        game::DiveSounds::registerSounds(*Main::audio);
        game::registerMineLanternMakers();
        game::ActorManager::setMaker(actorstest::TEST_BEHAVIOUR,
                                     [this](const game::ActorParts& parts) {
                                         return std::make_shared<Target>(parts, &log);
                                     });
    }

    void afterTheActors() override {
        game::ActorManager::clearMaker(game::ActorDef::BEHAVIOUR_MINE);
        game::ActorManager::clearMaker(game::ActorDef::BEHAVIOUR_LANTERN);
        effects->dispose();
        game::Game::vfxMan = nullptr;
        game::DiveSounds::removeSounds(*Main::audio);
    }

    // The grid, with the combat service answered as the dive does.
    void build(const std::vector<std::string>& rows) {
        buildGrid(rows);
        combat->addEventListener(
            game::CombatManager::PLAYER_RECEIVED_DAMAGE,
            [this](platform::Event& e) {
                playerDamage.push_back(static_cast<game::CombatEvent&>(e).damageDealt);
                log.push_back("diver");
            },
            scope);
    }

    // A placed copy of the real actor record of that name at the world point.
    std::shared_ptr<game::ActorDef> record(const std::string& name, int x, int y,
                                           const std::string& instance) {
        return recordFrom(*Main::actorData, "actor", name, x, y, instance);
    }

    // The record offered by its tile, as a tile coming into view offers it.
    template <class T> T* place(const std::shared_ptr<game::ActorDef>& def) {
        game::TileNode* tile = game::Game::getTileAt(def->x, def->y);
        if (tile != nullptr) {
            tile->addActor(def);
        }
        return dynamic_cast<T*>(keep(grid.actors->spawnWorldActor(def)));
    }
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
        auto count = GridDiveWorld::completes(actor);
        actor.addEventListener(
            game::Actor::COMPLETE, [this](platform::Event&) { log.push_back("complete"); }, scope);
        return count;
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
};

} // namespace minestest

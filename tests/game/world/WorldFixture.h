// What the world tests share: a fixed tile size, small tables from XML text, the real
// tables, recording stand-ins for the actor and loot managers, and a graph checker.
#pragma once

#include "Main.h"
#include "game/actors/ActorDef.h"
#include "game/actors/ActorManager.h"
#include "game/actors/FloatingLoot.h"
#include "game/actors/LootManager.h"
#include "game/data/ActorData.h"
#include "game/data/FiFixture.h"
#include "game/data/GenParamsData.h"
#include "game/data/PrefabData.h"
#include "game/data/TileData.h"
#include "game/dive/Game.h"
#include "game/world/TileLayer.h"
#include "game/world/TileNode.h"
#include "platform/files/AppFiles.h"
#include "platform/random/Random.h"
#include "platform/trace/Trace.h"
#include "utils/XMLManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace worldtest {

// Tiles of 31 pixels (a scale of 1) unless a test sets another size.
inline void setTileSize(int size) {
    Main::tileWidth = Main::tileHeight = size;
    Main::bitmapScaler = size / 31 > 0 ? size / 31 : 1;
}

// Scripted draws come first; whatever is left is dropped when the scope ends.
struct ScriptedDraws {
    explicit ScriptedDraws(const std::vector<double>& values) {
        platform::random().gameplay().clearScript();
        platform::random().gameplay().script(values);
    }
    ~ScriptedDraws() { platform::random().gameplay().clearScript(); }
    size_t left() const { return platform::random().gameplay().scriptedLeft(); }
};

inline std::shared_ptr<game::ActorDef> lootDef(const std::string& name) {
    return std::make_shared<game::ActorDef>(0, 0, 0.0, name, "lootItem", "Loot_" + name,
                                            "FloatingLoot", "Collidable", 1, nullptr,
                                            game::ActorDef::LAYER_FOREGROUND, 0, false, false);
}

// Gives one template per request while it has some (none when `give` is false).
class RecordingLootManager : public game::LootManager {
public:
    bool give = true;
    std::vector<std::pair<std::string, std::int32_t>> requests;
    std::shared_ptr<game::ActorDef> generate(const std::string& type, std::int32_t depth,
                                             bool) override {
        requests.emplace_back(type, depth);
        return give ? lootDef(type) : nullptr;
    }
};

class RecordingLoot : public game::FloatingLoot {
public:
    std::vector<std::pair<double, double>> impulses;
    void impulse(double x, double y) override { impulses.emplace_back(x, y); }
};

// Spawns a recording loot item for every record and keeps where each was placed.
class RecordingActorManager : public game::ActorManager {
public:
    bool spawn = true;
    std::vector<std::pair<std::int32_t, std::int32_t>> spawnedAt;
    std::vector<std::unique_ptr<RecordingLoot>> actors;
    game::Actor* spawnAutoActor(const std::shared_ptr<game::ActorDef>& record) override {
        spawnedAt.emplace_back(record->x, record->y);
        if (!spawn) {
            return nullptr;
        }
        actors.push_back(std::make_unique<RecordingLoot>());
        return actors.back().get();
    }
};

// Publishes the doubles as the dive's managers for the scope.
struct DiveServices {
    RecordingLootManager loot;
    RecordingActorManager actors;
    DiveServices() {
        game::Game::lootMan = &loot;
        game::Game::actorMan = &actors;
    }
    ~DiveServices() {
        game::Game::lootMan = nullptr;
        game::Game::actorMan = nullptr;
    }
};

// Small tables from XML text (the fixture encoder leaves the document open, which the reader
// notes; the tables are whole).
inline std::unique_ptr<game::TileData> tileTable(const std::string& tiles) {
    platform::TraceCapture quiet;
    return std::make_unique<game::TileData>(
        fixtures::encodeXml("<tiletypes>" + tiles + "</tiletypes>"));
}
inline std::unique_ptr<game::GenParamsData> genTable(const std::string& body) {
    platform::TraceCapture quiet;
    return std::make_unique<game::GenParamsData>(
        fixtures::encodeXml("<genparams>" + body + "</genparams>"));
}

// The game's own tile types, generation parameters and actor tables from the installation
// folder; the prefab sets are read per screen size, since placements scale with the tiles.
struct RealTables {
    std::unique_ptr<game::TileData> tiles;
    std::unique_ptr<game::GenParamsData> genParams;
    std::unique_ptr<game::ActorData> actors;
    std::unique_ptr<game::ActorData> creatures;
    std::unique_ptr<game::ActorData> loot;
    std::vector<std::uint8_t> templateBytes;
    std::vector<std::uint8_t> locationBytes;
    RealTables() {
        platform::setInstallDir(SALTVANE_RUNTIME_DIR);
        auto read = [](const std::string& file) {
            std::vector<std::uint8_t> bytes;
            EXPECT_TRUE(utils::XMLManager::getBinaryXML(file, bytes)) << file;
            return bytes;
        };
        tiles = std::make_unique<game::TileData>(read(utils::XMLManager::TILE_TYPES));
        genParams = std::make_unique<game::GenParamsData>(read(utils::XMLManager::GEN_PARAMS));
        actors = std::make_unique<game::ActorData>(read(utils::XMLManager::ACTORS));
        creatures = std::make_unique<game::ActorData>(read(utils::XMLManager::CREATURES));
        loot = std::make_unique<game::ActorData>(read(utils::XMLManager::LOOT));
        templateBytes = read(utils::XMLManager::TEMPLATES);
        locationBytes = read(utils::XMLManager::LOCATIONS);
    }
    // The two prefab sets at the current screen metrics.
    std::unique_ptr<game::PrefabData> templates() const {
        return std::make_unique<game::PrefabData>(templateBytes, *actors, *creatures, *loot,
                                                  Main::bitmapScaler, Main::tileWidth,
                                                  Main::tileHeight);
    }
    std::unique_ptr<game::PrefabData> locations() const {
        return std::make_unique<game::PrefabData>(locationBytes, *actors, *creatures, *loot,
                                                  Main::bitmapScaler, Main::tileWidth,
                                                  Main::tileHeight);
    }
};

// Every tile reachable from `root` through the links.
inline std::vector<const game::TileNode*> reachable(const game::TileNode* root) {
    std::vector<const game::TileNode*> found;
    if (!root) {
        return found;
    }
    std::set<const game::TileNode*> seen{root};
    std::vector<const game::TileNode*> pending{root};
    while (!pending.empty()) {
        const game::TileNode* tile = pending.back();
        pending.pop_back();
        found.push_back(tile);
        for (const game::TileNode* next : tile->leaves) {
            if (next && seen.insert(next).second) {
                pending.push_back(next);
            }
        }
    }
    return found;
}

} // namespace worldtest

// The actor world with the program's real services behind it, for the chest, loot and scenery
// tests: the hub started over a store in a temporary folder (profile, statistics, hints, sound,
// collections and the tables), a HUD, an unstarted dive answering pause and resume, the bitmap
// cache, the effects, the combat rules and a loot picker that hands out the real loot table's
// templates in the order the test names them. Clips play on a stage of their own.
#pragma once

#include "ActorWorld.h"

#include "Main.h"
#include "game/actors/ActorDef.h"
#include "game/actors/LootAndSceneryMakers.h"
#include "game/actors/LootManager.h"
#include "game/data/ActorData.h"
#include "game/dive/CombatManager.h"
#include "game/dive/Game.h"
#include "game/effects/VisualEffectManager.h"
#include "game/hud/HUDManager.h"
#include "platform/TempFolder.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/audio/SoundMixer.h"
#include "platform/device/Device.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Stage.h"
#include "platform/gameservice/FakeGameService.h"
#include "platform/render/Install.h"
#include "platform/store/LocalStore.h"
#include "platform/time/Clock.h"
#include "utils/BitmapDataManager.h"
#include "utils/InventoryManager.h"
#include "utils/PlayerStats.h"
#include "utils/TutorialManager.h"
#include "vorn/framework/SaveSettings.h"
#include "vorn/framework/ScreenMetrics.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace actorstest {

// Art for the tests: a chest and a clam with the labels, parts and frame scripts the chests
// drive (the "Closed" frame is not the first, so its parts arrive after the chest listens), a
// loot picture and a scenery clip.
inline const char* TEST_ART = R"({
  "symbols": {
    "TestBox": {"kind": "shape", "draw": [["fill", "#C08040"], ["rect", 0, 0, 124, 100]]},
    "TestMark": {"kind": "shape", "draw": [["fill", "#FFFFFF", 0], ["rect", -2, -2, 4, 4]]},
    "TestTapArea": {"kind": "shape", "draw": [["fill", "#FFFFFF", 0], ["rect", 0, 0, 100, 80]]},
    "TestSparkle": {"kind": "clip", "frames": 10},
    "TestHolder": {"kind": "clip", "frames": 2, "labels": {"Plain": 1, "Gold": 2},
      "scripts": {"1": ["stop"], "2": ["stop"]}},
    "TestChest": {"kind": "clip", "frames": 120,
      "labels": {"Closed": 2, "PopOpen": 40, "Open": 100, "Bash": 111},
      "scripts": {"59": ["event:Spawn loot", "event:Spawn bubbles"],
                  "72": ["stop", "event:Opened"], "110": ["stop"],
                  "120": ["stop", "event:Bash anim done"]},
      "children": [
        {"name": "Body", "symbol": "TestBox"},
        {"name": "OpenAnim", "symbol": "TestSparkle", "frames": [60, 110]},
        {"name": "SpawnPoint", "symbol": "TestMark", "x": 62, "y": 40},
        {"name": "TapBounds", "symbol": "TestTapArea", "x": 12, "y": 20}
      ]},
    "TestClam": {"kind": "clip", "frames": 120,
      "labels": {"Closed": 2, "PopOpen": 40, "Open": 100, "Bash": 111},
      "scripts": {"59": ["event:Spawn bubbles"],
                  "72": ["stop", "event:Opened", "event:Spawn loot"], "110": ["stop"],
                  "120": ["stop", "event:Bash anim done"]},
      "children": [
        {"name": "Body", "symbol": "TestBox"},
        {"name": "PearlHolder", "symbol": "TestHolder", "frames": [2, 120], "x": 62, "y": 40},
        {"name": "SpawnPoint", "symbol": "TestMark", "x": 62, "y": 40},
        {"name": "TapBounds", "symbol": "TestTapArea", "x": 12, "y": 20}
      ]},
    "TestLootArt": {"kind": "shape", "draw": [["fill", "#FFD23F"], ["rect", 0, 0, 40, 40]]},
    "TestSceneryClip": {"kind": "clip", "frames": 8, "children": [{"name": "Body", "symbol": "TestBox"}]}
  }
})";

// The real loot table's templates, handed out in the order the test queued their names ("" for
// no record); every request is noted.
class QueuedLoot : public game::LootManager {
public:
    using LootManager::LootManager;
    std::deque<std::string> queue;
    std::vector<std::tuple<std::string, std::int32_t, bool>> requests;

    std::shared_ptr<game::ActorDef> byName(const std::string& name) const {
        for (const auto& entry : templates().entries()) {
            if (entry.def && entry.def->defName == name) {
                // Pictures that the art does not hold yet are stood in for.
                if (!platform::assets().has(entry.def->assetClass)) {
                    entry.def->assetClass = "TestLootArt";
                }
                return entry.def;
            }
        }
        return nullptr;
    }

    std::shared_ptr<game::ActorDef> generate(const std::string& type, std::int32_t depth,
                                             bool ignoreGenChance) override {
        requests.emplace_back(type, depth, ignoreGenChance);
        if (queue.empty()) {
            return nullptr;
        }
        const std::string name = queue.front();
        queue.pop_front();
        return name.empty() ? nullptr : byName(name);
    }
};

struct LootWorld : ActorWorld {
    testing_support::TempFolder dir;
    platform::ManualClock clock;
    std::unique_ptr<platform::ClockScope> useClock;
    std::shared_ptr<platform::Stage> hubStage;
    std::shared_ptr<platform::Stage> clipStage;
    std::shared_ptr<Main> hub;
    std::unique_ptr<platform::FakeGameService> service =
        std::make_unique<platform::FakeGameService>();
    std::shared_ptr<platform::Sprite> hudLayer;
    std::shared_ptr<platform::Sprite> pathLayer;
    std::unique_ptr<game::HUDManager> hud;
    std::shared_ptr<game::Game> dive;
    std::unique_ptr<utils::BitmapDataManager> bitmaps;
    std::unique_ptr<game::VisualEffectManager> effects;
    std::unique_ptr<game::CombatManager> combat;
    std::unique_ptr<QueuedLoot> loot;

    static void SetUpTestSuite() {
        platform::render::install();
        if (!platform::assets().loaded()) {
            platform::assets().loadInstalled();
        }
        if (!platform::assets().has("TestChest")) {
            platform::assets().loadText(TEST_ART, "loot-test.json");
        }
        // Until the loot art lands, the banana is a stand-in too.
        if (!platform::assets().has("Loot_Banana")) {
            platform::assets().loadText(
                R"({"symbols": {"Loot_Banana": {"kind": "shape",
                   "draw": [["fill", "#FFE27A"], ["rect", 0, 0, 40, 20]]}}})",
                "loot-test-banana.json");
        }
    }

    void SetUp() override {
        useClock = std::make_unique<platform::ClockScope>(clock);
        platform::random().seed(1);
        platform::device().reset();
        platform::device().setScreenSize(960, 640);
        platform::device().setFullScreenSize(960, 640);
        platform::device().setDensity(160);
        platform::device().setActive(true);
        hubStage = platform::make<platform::Stage>(960, 640);
        hub = platform::make<Main>(std::make_unique<vorn::framework::SaveSettings>(
                                       platform::LocalStore::openAt(dir.path(), "Settings"),
                                       "Settings", [this] { return clock.millis(); }),
                                   service.get());
        hubStage->addChild(hub);
        ASSERT_NE(Main::inventory, nullptr);
        // A new profile's hints would stop the dives these tests drive.
        Main::tutorialMan->setDiveLink(nullptr);
        // The start-up set the device's metrics; the small grid wants its own.
        ActorWorld::SetUp();
        Main::mcScaler = Main::bitmapScaler / 4.0;
        hudLayer = platform::make<platform::Sprite>();
        pathLayer = platform::make<platform::Sprite>();
        hud = std::make_unique<game::HUDManager>(hudLayer, pathLayer);
        Main::hudMan = hud.get();
        dive = platform::make<game::Game>(*Main::tileTypes, *Main::genParams, hub->templateData(),
                                          hub->locationData(), Main::actorData, Main::upgrades,
                                          hub->lootData(), hub->creatureData(), hub->coral(),
                                          game::Game::NO_BOOST);
        Main::gameModule = dive.get();
        bitmaps = std::make_unique<utils::BitmapDataManager>();
        effects = std::make_unique<game::VisualEffectManager>();
        loot = std::make_unique<QueuedLoot>(hub->lootData());
        game::Game::bitmapDataMan = bitmaps.get();
        game::Game::vfxMan = effects.get();
        game::Game::lootMan = loot.get();
        game::installLootAndSceneryMakers();
    }

    void TearDown() override {
        ActorWorld::TearDown();
        game::Game::actorMan = nullptr;
        game::Game::lootMan = nullptr;
        game::Game::vfxMan = nullptr;
        game::Game::bitmapDataMan = nullptr;
        game::Game::combatMan = nullptr;
        Main::gameModule = nullptr;
        dive.reset();
        if (hud) {
            hud->dispose();
        }
        Main::hudMan = nullptr;
        hud.reset();
        effects.reset();
        bitmaps.reset();
        if (hub) {
            hub->dispose();
            hub.reset();
        }
        if (clipStage) {
            clipStage->dispose();
        }
        hubStage->dispose();
        service->dispose();
        // Nothing pulls the shared mixer here: a sound left playing would hold its channel into
        // the next test.
        platform::SoundMixer::shared().stopAll();
        platform::device().reset();
        vorn::framework::ScreenMetrics::reset();
        useClock.reset();
    }

    // The grid of ActorWorld, published as the dive's, with the clips on a stage that ticks.
    void buildWorld(const std::vector<std::string>& rows) {
        build(rows);
        clipStage = platform::make<platform::Stage>(Main::screenWidth, Main::screenHeight);
        clipStage->addChild(stage);
        game::Game::actorMan = actors.get();
        combat = std::make_unique<game::CombatManager>(diver.get());
        game::Game::combatMan = combat.get();
    }

    // A frame of the dive: the clips' timelines, then the actors; the clock moves a frame on.
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) {
            clipStage->tick();
            actors->update();
            clock.advance(1000.0 / 30.0);
        }
    }

    // A placed record of the actors table, as the tiles hold it.
    std::shared_ptr<game::ActorDef> placed(const std::string& tableName, int x, int y,
                                           const std::string& instance,
                                           const std::string& art = "") {
        const game::DataRecord* entry = Main::actorData->getParamsByName(tableName);
        EXPECT_NE(entry, nullptr) << tableName;
        auto props = std::make_shared<game::TextMap>();
        if (entry != nullptr && entry->properties) {
            *props = *entry->properties;
        }
        const auto field = [&](const char* key) {
            auto it = entry ? entry->fields.find(key) : game::TextMap::const_iterator{};
            return entry && it != entry->fields.end() ? it->second : std::string();
        };
        auto def = std::make_shared<game::ActorDef>(
            x, y, 0.0, tableName, "actor", art.empty() ? field("asset") : art, field("behaviour"),
            field("type"), std::stoi(field("toughness").empty() ? "1" : field("toughness")), props,
            game::ActorDef::LAYER_FOREGROUND, 0, false, false);
        def->instanceName = instance;
        return def;
    }

    // A loot template of the real table copied to a point, as a placement or a tile holds it.
    std::shared_ptr<game::ActorDef> lootAt(const std::string& tableName, int x, int y,
                                           const std::string& instance) {
        auto t = loot->byName(tableName);
        EXPECT_NE(t, nullptr) << tableName;
        return t ? t->instantiateAt(x, y, instance) : nullptr;
    }

    // Equips the ship (by its icon name) that carries the perk, awarded so that it is owned.
    void usePerk(const std::string& perk) {
        static const std::map<std::string, std::string> ships = {
            {"SkeletonKey", "Galleon"}, {"LootMagnet", "Yacht"}, {"Bananas", "Party"}};
        const std::string& ship = ships.at(perk);
        inventory().unlockShip(ship);
        inventory().buyShip(ship, true);
        ASSERT_TRUE(inventory().equipShip(ship)) << ship;
        ASSERT_EQ(inventory().activeShipPerk(), perk)
            << ship << " equipped " << inventory().equippedShip().value_or("none");
    }

    utils::PlayerStats& stats() { return *Main::playerStats; }
    utils::InventoryManager& inventory() { return *Main::inventory; }
    std::int32_t diveCount(utils::PlayerStats::Counter c) { return stats().thisDive(c); }
};

} // namespace actorstest

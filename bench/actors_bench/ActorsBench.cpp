// The dive's actors over the game's own data: a chest's loot drawn by the loot manager from a
// list of three loot types, as every chest and shark asks for it; and a frame of the actor
// manager with a hundred floating loot items falling onto rock.
#include "Main.h"
#include "game/actors/ActorDef.h"
#include "game/actors/ActorManager.h"
#include "game/actors/FloatingLoot.h"
#include "game/actors/LootAndSceneryMakers.h"
#include "game/actors/LootManager.h"
#include "game/data/ActorData.h"
#include "game/dive/Game.h"
#include "game/dive/Viewport.h"
#include "game/world/TileLayer.h"
#include "game/world/TileNode.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/files/AppFiles.h"
#include "platform/random/Random.h"
#include "platform/render/Install.h"
#include "support/FrameShare.h"
#include "utils/BitmapDataManager.h"
#include "utils/XMLManager.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

const game::ActorData& lootTable() {
    static const std::unique_ptr<game::ActorData> table = [] {
        platform::setInstallDir(SALTVANE_RUNTIME_DIR);
        std::vector<std::uint8_t> bytes;
        utils::XMLManager::getBinaryXML(utils::XMLManager::LOOT, bytes);
        return std::make_unique<game::ActorData>(bytes);
    }();
    return *table;
}

// Three words, the largest list among them: each draw walks the bands, one chance draw per
// candidate, and the pick. Rows go down the dive so every band is visited.
void BM_LootGenerateThreeWords(benchmark::State& state) {
    game::LootManager loot(&lootTable());
    platform::random().seed(7);
    std::int32_t row = 0;
    std::int64_t found = 0;
    for (auto _ : state) {
        auto def = loot.generate("Standard,Pearl,CollectionSmall", row);
        found += def ? 1 : 0;
        benchmark::DoNotOptimize(def);
        row = (row + 7) % 400;
    }
    state.counters["found"] = benchmark::Counter(double(found), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LootGenerateThreeWords)->Unit(benchmark::kMicrosecond);

// A dive-sized grid at the usual art scale (3): open water over two rows of rock and a few
// rock pillars, all in view so nothing sleeps, with the dive's layers, camera and bitmap cache.
struct LootFall {
    static constexpr int COLS = 12;
    static constexpr int ROWS = 9;
    std::deque<game::TileNode> nodes;
    std::vector<std::vector<game::TileNode*>> grid;
    std::unique_ptr<game::Viewport> camera;
    std::shared_ptr<platform::Sprite> stage;
    std::shared_ptr<platform::Sprite> front;
    std::unique_ptr<game::TileLayer> layer;
    std::unique_ptr<utils::BitmapDataManager> bitmaps;
    std::unique_ptr<game::ActorManager> actors;
    std::vector<game::FloatingLoot*> loot;

    LootFall() {
        platform::render::install();
        Main::bitmapScaler = 3;
        Main::mcScaler = 0.75;
        Main::tileWidth = Main::tileHeight = 31 * Main::bitmapScaler;
        const int tile = Main::tileWidth;
        Main::screenWidth = COLS * tile;
        Main::screenHeight = ROWS * tile;
        for (int r = 0; r < ROWS; ++r) {
            grid.emplace_back();
            for (int c = 0; c < COLS; ++c) {
                const bool rock = r >= ROWS - 2 || (r == ROWS - 3 && c % 4 == 1);
                nodes.emplace_back(rock ? 1 : game::TileNode::EMPTY_TILE, 0, 0u, rock ? 2 : 0,
                                   rock ? 1 : 0, double(c * tile), double(r * tile));
                nodes.back().isSolid = rock;
                grid.back().push_back(&nodes.back());
            }
        }
        for (int r = 0; r < ROWS; ++r) {
            for (int c = 0; c < COLS; ++c) {
                if (c + 1 < COLS) {
                    grid[r][c]->leaves[game::TileNode::EAST] = grid[r][c + 1];
                    grid[r][c + 1]->leaves[game::TileNode::WEST] = grid[r][c];
                }
                if (r + 1 < ROWS) {
                    grid[r][c]->leaves[game::TileNode::SOUTH] = grid[r + 1][c];
                    grid[r + 1][c]->leaves[game::TileNode::NORTH] = grid[r][c];
                }
            }
        }
        camera = std::make_unique<game::Viewport>(0, 0, Main::screenWidth, Main::screenHeight);
        stage = platform::make<platform::Sprite>();
        front = platform::make<platform::Sprite>();
        stage->addChild(front);
        layer = std::make_unique<game::TileLayer>(nullptr, stage, camera.get(), nullptr, nullptr,
                                                  tile, tile, 0);
        layer->topLeftNode = grid[0][0];
        game::Game::tileLayer1 = layer.get();
        game::Game::viewPort = camera.get();
        game::Game::foreground = front.get();
        bitmaps = std::make_unique<utils::BitmapDataManager>();
        game::Game::bitmapDataMan = bitmaps.get();
        platform::assets().registerClass("BenchLoot", [](const platform::Symbol*) {
            return platform::make<platform::Bitmap>(
                std::make_shared<platform::BitmapData>(40, 40, true, 0xFFFFD23F));
        });
        game::installLootAndSceneryMakers();
        actors = std::make_unique<game::ActorManager>(nullptr, camera.get(), nullptr);
        game::Game::actorMan = actors.get();
        auto props = std::make_shared<game::TextMap>(
            game::TextMap{{"lootType", "Standard"}, {"coinValue", "5"}});
        auto record = std::make_shared<game::ActorDef>(
            0, 0, 0.0, "Coin_Bench", "lootItem", "BenchLoot", "FloatingLoot",
            "Updateable,Tappable,Collidable", 1, props, "", 0, false, false);
        platform::random().seed(3);
        for (int i = 0; i < 100; ++i) {
            const int x = tile / 2 + (i * 37) % ((COLS - 1) * tile);
            const int y = tile / 2 + (i * 53) % ((ROWS - 4) * tile);
            auto copy = record->instantiateAt(x, y, game::FloatingLoot::uniqueInstanceName("B"));
            loot.push_back(dynamic_cast<game::FloatingLoot*>(actors->spawnAutoActor(copy)));
        }
        throwAll();
    }

    // As a chest throws its spill.
    void throwAll() {
        for (game::FloatingLoot* l : loot) {
            if (l != nullptr) {
                l->impulse(std::floor(platform::random().uniform() * 20 + 0.5) - 10,
                           -2 - std::floor(platform::random().uniform() * 4 + 0.5));
            }
        }
    }
};

// One frame of the actor manager with 100 floating loot items: screen positions, the motion
// with gravity, drag and the rock, the sleep test. Every 90 frames the items are thrown again,
// so the run mixes flight, landing and lying on rock.
void BM_FloatingLootFallingOnRock(benchmark::State& state) {
    static LootFall world;
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 90 == 0) {
            world.throwAll();
        }
        world.actors->update();
    }
    state.counters["items"] = double(world.actors->actors().size());
}
BENCHMARK(BM_FloatingLootFallingOnRock)->Unit(benchmark::kMillisecond);

} // namespace

SALTVANE_BENCHMARK_MAIN()

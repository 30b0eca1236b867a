// The dive's actors over the game's own data: a chest's loot drawn by the loot manager from a
// list of three loot types, as every chest and shark asks for it; a frame of the actor manager
// with a hundred floating loot items falling onto rock; and a crowd of 200 sheet-drawn actors at
// the largest art scale: the manager's frame, a ray across a dozen tiles and a tap picked among
// 150 of them. `--png FILE` writes the crowd's scene as a picture to look at.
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
#include "platform/display/Stage.h"
#include "platform/files/AppFiles.h"
#include "platform/random/Random.h"
#include "platform/render/BackBuffer.h"
#include "platform/render/Install.h"
#include "platform/render/TreeRenderer.h"
#include "support/FrameShare.h"
#include "utils/BitmapDataManager.h"
#include "utils/XMLManager.h"
#include "vorn/utils/AnimBitmap.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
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

// An actor drawn from one cell of a shared sheet, looping over the sheet's twelve cells with each
// held three steps, as the creatures' loops are; actors start at different steps.
class CrowdActor : public game::Actor {
public:
    CrowdActor(const game::ActorParts& parts, std::shared_ptr<vorn::utils::AnimBitmap> cells,
               int firstStep)
        : Actor(parts.def->x, parts.def->y, parts.def->rotation, parts.def->flipHoriz,
                parts.def->flipVert, parts.def->zOrder, parts.def->instanceName,
                parts.def->toughness, cells, parts.originTile, parts.def),
          cells(std::move(cells)) {
        std::vector<std::int32_t> loop;
        for (int i = 0; i < 36; ++i) {
            loop.push_back(i / 3);
        }
        this->cells->addLoop(1, loop, true);
        this->cells->play(1);
        this->cells->setStep(firstStep % 36);
    }
    bool isTapResponse() const override { return true; }
    void update() override {
        cells->update();
        Actor::update();
    }

private:
    std::shared_ptr<vorn::utils::AnimBitmap> cells;
};

// A screen of water at art scale 6 (186-pixel tiles) with a rock row at the bottom and 200
// crowd actors over it, every one in view, updated and tappable.
struct Crowd {
    static constexpr int SCALE = 6;
    static constexpr int CELL = 31 * SCALE;
    static constexpr int COLS = 14;
    static constexpr int ROWS = 7;
    std::deque<game::TileNode> nodes;
    std::vector<std::vector<game::TileNode*>> grid;
    std::unique_ptr<game::Viewport> camera;
    std::shared_ptr<platform::Stage> stage;
    std::shared_ptr<platform::Sprite> world;
    std::shared_ptr<platform::Sprite> front;
    std::unique_ptr<game::TileLayer> layer;
    std::unique_ptr<game::ActorManager> actors;
    std::shared_ptr<platform::BitmapData> sheet;
    int spawned = 0;

    Crowd() {
        platform::render::install();
        Main::bitmapScaler = SCALE;
        Main::tileWidth = Main::tileHeight = CELL;
        Main::screenWidth = COLS * CELL;
        Main::screenHeight = ROWS * CELL;
        for (int r = 0; r < ROWS; ++r) {
            grid.emplace_back();
            for (int c = 0; c < COLS; ++c) {
                const bool rock = r == ROWS - 1;
                nodes.emplace_back(rock ? 1 : game::TileNode::EMPTY_TILE, 0, 0u, rock ? 2 : 0,
                                   rock ? 1 : 0, double(c * CELL), double(r * CELL));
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
        // The last tile of the ray's row is rock, so the ray runs the row's length.
        grid[2][COLS - 1]->isSolid = true;
        // Six cells a row, two rows, each a colour of its own between one-cell grid lines.
        sheet = std::make_shared<platform::BitmapData>(6 * (CELL + SCALE) + SCALE,
                                                       2 * (CELL + SCALE) + SCALE, true, 0);
        for (int n = 0; n < 12; ++n) {
            const int x = SCALE + (n % 6) * (CELL + SCALE);
            const int y = SCALE + (n / 6) * (CELL + SCALE);
            sheet->fillRect({double(x + CELL / 4), double(y + CELL / 4), CELL / 2.0, CELL / 2.0},
                            0xFF000000u | (0x30u + 0x12u * n) << 16 | (0xC0u - 0x0Cu * n) << 8 |
                                0x90u);
        }
        camera = std::make_unique<game::Viewport>(0, 0, Main::screenWidth, Main::screenHeight);
        stage = platform::make<platform::Stage>(Main::screenWidth, Main::screenHeight);
        stage->setColor(0x4799E5);
        world = platform::make<platform::Sprite>();
        front = platform::make<platform::Sprite>();
        stage->addChild(world);
        world->addChild(front);
        layer = std::make_unique<game::TileLayer>(nullptr, world, camera.get(), nullptr, nullptr,
                                                  CELL, CELL, 0);
        layer->topLeftNode = grid[0][0];
        game::Game::tileLayer1 = layer.get();
        game::Game::viewPort = camera.get();
        game::Game::foreground = game::Game::midground = game::Game::background = front.get();
        game::ActorManager::setMaker(WORD, [this](const game::ActorParts& parts) {
            return std::make_shared<CrowdActor>(
                parts, platform::make<vorn::utils::AnimBitmap>(sheet, CELL, CELL, 6, 2, SCALE),
                spawned++ * 7);
        });
        actors = std::make_unique<game::ActorManager>(nullptr, camera.get(), nullptr);
        game::Game::actorMan = actors.get();
        for (int i = 0; i < 200; ++i) {
            const int x = (i * 97) % ((COLS - 1) * CELL);
            const int y = (i * 61) % ((ROWS - 2) * CELL);
            auto record = std::make_shared<game::ActorDef>(
                x, y, 0.0, "Crowd", "actor", "Crowd_Art", WORD,
                i < 150 ? "Updateable,Tappable" : "Updateable", 1, nullptr,
                game::ActorDef::LAYER_FOREGROUND, i % 5, false, false);
            record->instanceName = "crowd" + std::to_string(i);
            actors->spawnWorldActor(record);
        }
    }

    // A word whose slot is free in a bench: its own class is not linked in.
    static inline const std::string WORD = game::ActorDef::BEHAVIOUR_BUBBLESPAWNER;
};

Crowd& crowd() {
    static Crowd c;
    return c;
}

void BM_ActorManagerUpdate200(benchmark::State& state) {
    Crowd& c = crowd();
    for (auto _ : state) {
        c.actors->update();
    }
    state.counters["actors"] = double(c.actors->actors().size());
}
BENCHMARK(BM_ActorManagerUpdate200)->Unit(benchmark::kMillisecond);

// From the first tile's centre to the twelfth's along a row of water.
void BM_CastRayTwelveTiles(benchmark::State& state) {
    Crowd& c = crowd();
    const int y = 2 * Crowd::CELL + Crowd::CELL / 2;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            c.actors->castRay(Crowd::CELL / 2, y, 12 * Crowd::CELL + Crowd::CELL / 2, y));
    }
}
BENCHMARK(BM_CastRayTwelveTiles)->Unit(benchmark::kMicrosecond);

// A tap on open water with none of the 150 tappable actors under it: every one is tried.
void BM_TapAt150(benchmark::State& state) {
    Crowd& c = crowd();
    for (auto _ : state) {
        benchmark::DoNotOptimize(c.actors->tapAt(Main::screenWidth - 5.0, 5.0));
    }
}
BENCHMARK(BM_TapAt150)->Unit(benchmark::kMicrosecond);

// The crowd after a few frames, drawn as a dive frame is.
bool writeCrowd(const std::string& path) {
    Crowd& c = crowd();
    for (int i = 0; i < 4; ++i) {
        c.actors->update();
    }
    platform::render::TreeRenderer renderer;
    platform::render::BackBuffer buffer(1, 1);
    renderer.renderStage(*c.stage, buffer);
    return buffer.writePng(path);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc) {
            if (!writeCrowd(argv[++i])) {
                std::fprintf(stderr, "actors-bench: the picture could not be written\n");
                return 1;
            }
            continue;
        }
        rest.push_back(argv[i]);
    }
    int count = static_cast<int>(rest.size());
    return benchsupport::runBenchmarks(count, rest.data());
}

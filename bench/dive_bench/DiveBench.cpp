// One dive over the real hub, tables and art: a still and a scrolling frame of logic at
// 1920x1080 and on a 1921-wide screen (whose camera reports a move every frame), the ocean
// backdrop's update, and the rendered frame; the frame with the HUD, a held path preview and pop
// texts, the making of one pop text, and the HUD's update with ten coin labels and a toast.
#include "Main.h"
#include "game/actors/ActorDef.h"
#include "game/actors/ActorManager.h"
#include "game/data/ActorData.h"
#include "game/dive/Game.h"
#include "game/dive/Player.h"
#include "game/dive/TurnManager.h"
#include "game/dive/Viewport.h"
#include "game/effects/BubbleEffect.h"
#include "game/effects/SparkEffect.h"
#include "game/effects/VisualEffectManager.h"
#include "game/hud/HUDManager.h"
#include "game/hud/PopTextManager.h"
#include "game/world/OceanBackground.h"
#include "game/world/PathFinder.h"
#include "game/world/TileLayer.h"
#include "game/world/TileNode.h"
#include "platform/display/Stage.h"
#include "platform/input/Keyboard.h"
#include "platform/render/BackBuffer.h"
#include "platform/render/TreeRenderer.h"
#include "platform/trace/Trace.h"
#include "support/BenchDive.h"
#include "support/FrameClock.h"
#include "support/FrameShare.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <fstream>
#include <memory>
#include <random>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// The hub started on a stage of that size, a plain dive running past its fade-in.
struct Dive : benchsupport::BenchDive {
    Dive(int width, int height, const std::string& boost = "No boost")
        : BenchDive("dive-bench", width, height, boost, 101) {}
    // Holds an arrow key; the key goes in with the next tick.
    void hold(std::uint32_t key, bool down) { stage->queueKey(down, key); }
};

void stillFrame(benchmark::State& state, int width) {
    Dive dive(width, 1080);
    dive.ticks(2);
    for (auto _ : state) {
        dive.ticks(1);
    }
}

void BM_StillFrame(benchmark::State& state) {
    stillFrame(state, 1920);
}
BENCHMARK(BM_StillFrame)->Unit(benchmark::kMicrosecond);

// The camera on a half pixel reports a move every frame: the world refreshes each time.
void BM_StillFrameOddWidth(benchmark::State& state) {
    stillFrame(state, 1921);
}
BENCHMARK(BM_StillFrameOddWidth)->Unit(benchmark::kMicrosecond);

// Arrow keys held: the camera moves 10 pixels a frame, back and forth over fresh ground.
void BM_ScrollingFrame(benchmark::State& state) {
    Dive dive(1920, 1080);
    std::uint32_t key = platform::Keyboard::RIGHT;
    dive.hold(key, true);
    int frames = 0;
    for (auto _ : state) {
        if (++frames % 300 == 0) {
            dive.hold(key, false);
            key = key == platform::Keyboard::RIGHT ? platform::Keyboard::DOWN
                                                   : platform::Keyboard::RIGHT;
            dive.hold(key, true);
        }
        dive.ticks(1);
    }
}
BENCHMARK(BM_ScrollingFrame)->Unit(benchmark::kMicrosecond);

// The backdrop alone, the camera moving as when scrolling.
void BM_OceanBackgroundUpdate(benchmark::State& state) {
    Dive dive(1920, 1080);
    game::OceanBackground* ocean = Main::gameModule->farBackground();
    game::Viewport* view = game::Game::viewPort;
    double step = 10;
    int frames = 0;
    for (auto _ : state) {
        if (++frames % 500 == 0) {
            step = -step;
        }
        view->x += step;
        view->y += step / 2;
        benchmark::DoNotOptimize(ocean->update());
    }
}
BENCHMARK(BM_OceanBackgroundUpdate)->Unit(benchmark::kMicrosecond);

using benchsupport::FrameTimes;

// What the renderer lays its frames with, for the figures' context.
void noteBands(benchmark::State& state, const platform::render::TreeRenderer& renderer) {
    state.counters["bands"] = renderer.bands();
}

// One frame drawn into the back buffer, the world scrolling: near the surface with the light
// shafts, and deep down without them. The time is the tick and the drawing; `median_ms` is the
// drawing alone in wall time (the renderer's bands draw on several threads), `cpu_ms` the
// process's CPU time for it.
void renderedScrollingFrame(benchmark::State& state, const std::string& boost,
                            std::uint32_t key = platform::Keyboard::RIGHT) {
    Dive dive(1920, 1080, boost);
    platform::render::BackBuffer buffer(1920, 1080);
    platform::render::TreeRenderer& renderer = platform::render::sharedRenderer();
    dive.hold(key, true);
    dive.ticks(1);
    FrameTimes times;
    for (auto _ : state) {
        dive.ticks(1);
        const auto started = FrameTimes::start();
        renderer.renderStage(*dive.stage, buffer);
        times.stop(started);
    }
    state.counters["median_ms"] = FrameTimes::median(times.wall);
    state.counters["cpu_ms"] = FrameTimes::median(times.cpu);
    noteBands(state, renderer);
    // What the renderer's caches hold at the end (as of its last sweep).
    state.counters["cached_MB"] = static_cast<double>(renderer.stats().cachedBytes) / 1e6;
}
void BM_RenderedScrollingFrame(benchmark::State& state) {
    renderedScrollingFrame(state, "No boost");
}
BENCHMARK(BM_RenderedScrollingFrame)->Unit(benchmark::kMillisecond);

void BM_RenderedScrollingFrameDeep(benchmark::State& state) {
    renderedScrollingFrame(state, "Turbo boost");
}
BENCHMARK(BM_RenderedScrollingFrameDeep)->Unit(benchmark::kMillisecond);

// Going down from the surface: the water colour, the texture's opacity and the rock layer's
// tint change every frame.
void BM_RenderedDescendingFrame(benchmark::State& state) {
    renderedScrollingFrame(state, "No boost", platform::Keyboard::DOWN);
}
BENCHMARK(BM_RenderedDescendingFrame)->Unit(benchmark::kMillisecond);

// --- the HUD over the dive ------------------------------------------------------------------

// The dive at 1920x1080 with a press held on the world: the ripple at the press and a 20-tile
// path preview from the diver (ten tiles east, then ten down), and 10 pop texts kept rising.
struct BusyDive : Dive {
    static constexpr int PATH_TILES = 20;
    static constexpr std::size_t POP_TEXTS = 10;
    int popCount = 0;

    BusyDive() : Dive(1920, 1080) {
        ticks(60);
        // A snake over the screen's tiles from the diver's: along its row to the right edge,
        // down a row, back to the left edge, and so on (the tiles are large at this size).
        std::vector<game::TileNode*> path;
        const game::TileNode* start = Main::gameModule->player()->mapNode();
        const game::Viewport& view = *game::Game::viewPort;
        const int w = Main::tileWidth;
        const int h = Main::tileHeight;
        const int firstCol = static_cast<int>(std::ceil(view.x / w));
        const int lastCol = static_cast<int>(std::floor((view.x + view.width) / w)) - 1;
        int col = start ? static_cast<int>(std::floor(start->pos.x / w)) : firstCol;
        int row = start ? static_cast<int>(std::floor(start->pos.y / h)) : 0;
        int step = 1;
        for (int guard = 0; path.size() < PATH_TILES && guard < 200; ++guard) {
            if (game::TileNode* tile = game::Game::getTileAt(col * w + 1, row * h + 1)) {
                path.push_back(tile);
            }
            if (col + step > lastCol || col + step < firstCol) {
                ++row;
                step = -step;
            } else {
                col += step;
            }
        }
        game::HUDManager& hud = *Main::hudMan;
        hud.showTap(1400, 800);
        hud.showPlayerPath(path);
        if (hud.pathShown() + 1 != path.size() || path.size() != PATH_TILES) {
            platform::trace("The bench's path preview is short:", path.size(), hud.pathShown());
        }
        topUp();
    }
    // New texts replace those that have risen away, as hits in a fight would.
    void topUp() {
        game::PopTextManager& pops = *Main::gameModule->popTextMan();
        const game::Player& diver = *Main::gameModule->player();
        while (pops.items().size() < POP_TEXTS) {
            ++popCount;
            pops.addItem(diver.worldX() + (popCount % 5) * 40, diver.worldY() - 60,
                         "-" + std::to_string(popCount % 17), 0x2CA9AE);
        }
    }
};

// Logic only: the tick with the HUD's update, the preview following the camera and the texts.
void BM_HudFrame(benchmark::State& state) {
    BusyDive dive;
    for (auto _ : state) {
        dive.topUp();
        dive.ticks(1);
    }
    state.counters["path_segments"] = static_cast<double>(Main::hudMan->pathShown());
    state.counters["pop_texts"] =
        static_cast<double>(Main::gameModule->popTextMan()->items().size());
}
BENCHMARK(BM_HudFrame)->Unit(benchmark::kMicrosecond);

// The same frame drawn; `median_ms` is the drawing alone in wall time, `cpu_ms` the process's
// CPU time for it.
void BM_RenderedHudFrame(benchmark::State& state) {
    BusyDive dive;
    platform::render::BackBuffer buffer(1920, 1080);
    platform::render::TreeRenderer& renderer = platform::render::sharedRenderer();
    FrameTimes times;
    for (auto _ : state) {
        dive.topUp();
        dive.ticks(1);
        const auto started = FrameTimes::start();
        renderer.renderStage(*dive.stage, buffer);
        times.stop(started);
    }
    state.counters["median_ms"] = FrameTimes::median(times.wall);
    state.counters["cpu_ms"] = FrameTimes::median(times.cpu);
    noteBands(state, renderer);
}
BENCHMARK(BM_RenderedHudFrame)->Unit(benchmark::kMillisecond);

constexpr std::size_t COIN_LABELS = 10;

// One pop text made: its label drawn through the glow into its own image. The list is emptied
// outside the timing every ten texts.
void BM_PopTextAddItem(benchmark::State& state) {
    BusyDive dive;
    game::PopTextManager& pops = *Main::gameModule->popTextMan();
    int n = 0;
    for (auto _ : state) {
        pops.addItem(500 + n % 7, 400, "CRITICAL! -" + std::to_string(n % 23), 0xD40C0C);
        if (++n % 10 == 0) {
            state.PauseTiming();
            for (int i = 0; i < 50 && !pops.items().empty(); ++i) {
                pops.update();
            }
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_PopTextAddItem)->Unit(benchmark::kMicrosecond);

// The HUD's update alone with ten coin labels in flight and an achievement toast on show at
// 1920x1080, new finds replacing the labels that land and a new toast the one that ends. The
// dive is paused so that only the timed call moves the labels; the untimed tick between calls
// plays their clips and the toast's.
void BM_HudUpdateCoinLabels(benchmark::State& state) {
    Dive dive(1920, 1080);
    dive.ticks(60);
    game::HUDManager& hud = *Main::hudMan;
    const game::Player& diver = *Main::gameModule->player();
    Main::gameModule->pause();
    int finds = 0;
    std::size_t flying = 0;
    for (auto _ : state) {
        if (!hud.toastClip()) {
            hud.showAchievementPopUp(1 + finds % 40);
        }
        while (hud.coinLabels().size() < COIN_LABELS) {
            ++finds;
            hud.triggerCollectAnim(diver.worldX() + (finds % 7) * 60,
                                   diver.worldY() + (finds % 3) * 40, 10 + finds % 90);
        }
        const auto start = std::chrono::steady_clock::now();
        hud.update();
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        flying += hud.coinLabels().size();
        dive.ticks(1);
    }
    state.counters["labels"] =
        state.iterations() > 0 ? static_cast<double>(flying) / state.iterations() : 0;
}
BENCHMARK(BM_HudUpdateCoinLabels)->Unit(benchmark::kMicrosecond)->UseManualTime();

// --- the busy dive ---------------------------------------------------------------------------

// The dive at that size with everything a busy moment shows: a cave broken open beside and above
// the diver, every third rock left standing (so tiles, their shadows and open water share the
// screen; the floor under him stays, so the camera is still), 24 creatures and chests in it, the
// diver's bubbles and a spark or bubble burst every few frames, and the HUD with a held path
// preview and ten pop texts rising.
struct BusyScene : Dive {
    static constexpr int ACTORS = 24;
    static constexpr std::size_t POP_TEXTS = 10;
    int frame = 0;
    int popCount = 0;
    int placed = 0;

    BusyScene(int width, int height) : Dive(width, height) {
        ticks(60);
        game::Player& diver = *Main::gameModule->player();
        std::vector<game::TileNode*> cave = openCave(diver.mapNode(), 5, 3, 0);
        const char* const kinds[] = {"Shark_Reef",   "Puffer_Spotted",   "Crab_Sand",
                                     "Mutoid_Green", "Jelly_Small_Glow", "Crab_Spikey"};
        for (game::TileNode* tile : cave) {
            if (placed >= ACTORS) {
                break;
            }
            if (tile == diver.mapNode()) {
                continue;
            }
            if (placed % 4 == 3) {
                placeChest(tile);
            } else {
                placeCreature(kinds[placed % std::size(kinds)], tile);
            }
        }
        if (placed < ACTORS) {
            platform::trace("The busy dive placed only", placed, "actors");
        }
        std::vector<game::TileNode*> path(cave.begin(),
                                          cave.begin() + std::min<std::size_t>(cave.size(), 20));
        Main::hudMan->showTap(width * 0.7, height * 0.7);
        Main::hudMan->showPlayerPath(path);
        topUp();
        ticks(2);
    }

    // Breaks every rock `across` columns either side and `up`/`down` rows around the tile.
    static std::vector<game::TileNode*> openCave(game::TileNode* centre, int across, int up,
                                                 int down) {
        std::vector<game::TileNode*> tiles;
        game::TileNode* row = centre;
        for (int i = 0; i < up && row && row->leaves[game::TileNode::NORTH]; ++i) {
            row = row->leaves[game::TileNode::NORTH];
        }
        for (int r = 0; r < up + down + 1 && row != nullptr; ++r) {
            game::TileNode* t = row;
            for (int i = 0; i < across && t->leaves[game::TileNode::WEST]; ++i) {
                t = t->leaves[game::TileNode::WEST];
            }
            for (int c = 0; c < 2 * across + 1 && t != nullptr; ++c) {
                // Every other rock stays, so that tiles and shadows stay in the picture.
                if (t->isSolid && (r + c) % 3 != 0) {
                    t->destroy(false);
                }
                if (!t->isSolid) {
                    tiles.push_back(t);
                }
                t = t->leaves[game::TileNode::EAST];
            }
            row = row->leaves[game::TileNode::SOUTH];
        }
        game::Game::tileLayer1->viewportMoved();
        return tiles;
    }

    void placeCreature(const std::string& name, game::TileNode* tile) {
        const game::DataRecord* source = hub->creatureData()->getParamsByName(name);
        if (source == nullptr) {
            return;
        }
        auto def = std::make_shared<game::ActorDef>(
            static_cast<int>(tile->pos.x), static_cast<int>(tile->pos.y), 0.0, source->text("name"),
            "creature", source->text("asset"), source->text("behaviour"), source->text("type"),
            source->integer("toughness"), source->properties, game::ActorDef::LAYER_MIDGROUND, 0,
            false, false);
        def->instanceName = "Bench_Creature_" + std::to_string(++placed);
        if (game::Game::actorMan->spawnAutoActor(def) == nullptr) {
            --placed;
        }
    }

    void placeChest(game::TileNode* tile) {
        const game::DataRecord* entry = Main::actorData->getParamsByName("PirateChest");
        if (entry == nullptr) {
            return;
        }
        auto props = std::make_shared<game::TextMap>();
        if (entry->properties) {
            *props = *entry->properties;
        }
        auto def = std::make_shared<game::ActorDef>(
            static_cast<std::int32_t>(tile->pos.x + Main::tileWidth * 0.1),
            static_cast<std::int32_t>(tile->pos.y + Main::tileHeight * 0.35), 0.0, "PirateChest",
            "actor", entry->fields.at("asset"), entry->fields.at("behaviour"),
            entry->fields.at("type"), std::stoi(entry->fields.at("toughness")), props,
            game::ActorDef::LAYER_FOREGROUND, 0, false, false);
        def->instanceName = "Bench_Chest_" + std::to_string(++placed);
        tile->addActor(def);
        if (game::Game::actorMan->spawnWorldActor(def) == nullptr) {
            --placed;
        }
    }

    void topUp() {
        game::PopTextManager& pops = *Main::gameModule->popTextMan();
        const game::Player& diver = *Main::gameModule->player();
        while (pops.items().size() < POP_TEXTS) {
            ++popCount;
            pops.addItem(diver.worldX() + (popCount % 5) * 40, diver.worldY() - 60,
                         "-" + std::to_string(popCount % 17), 0x2CA9AE);
        }
    }

    // One frame of the busy dive: new pop texts and, every eight frames, a burst over one of
    // the diver's neighbours.
    void step() {
        topUp();
        if (++frame % 8 == 0) {
            const game::Player& diver = *Main::gameModule->player();
            const std::int32_t x = diver.worldX() + (frame % 3 - 1) * Main::tileWidth;
            const std::int32_t y = diver.worldY() - Main::tileHeight / 2;
            if (frame % 16 == 0) {
                game::Game::vfxMan->spawnEffect<game::SparkEffect>(game::Game::foreground, x, y)
                    ->burst(x, y);
            } else {
                game::Game::vfxMan->spawnEffect<game::BubbleEffect>(game::Game::foreground, x, y)
                    ->burst(x, y);
            }
        }
        ticks(1);
    }
};

// The whole frame: the tick and the drawing. `median_ms` is the median frame in wall time (tick
// and drawing; the renderer's bands draw on several threads), `draw_median_ms` the drawing
// alone; `cpu_ms` and `draw_cpu_ms` the process's CPU time for them.
void BM_BusyDiveFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    BusyScene dive(width, height);
    platform::render::BackBuffer buffer(width, height);
    platform::render::TreeRenderer& renderer = platform::render::sharedRenderer();
    FrameTimes frames;
    FrameTimes draws;
    renderer.resetStats();
    for (auto _ : state) {
        const auto started = FrameTimes::start();
        dive.step();
        const auto drawn = FrameTimes::start();
        renderer.renderStage(*dive.stage, buffer);
        draws.stop(drawn);
        frames.stop(started);
    }
    state.counters["median_ms"] = FrameTimes::median(frames.wall);
    state.counters["draw_median_ms"] = FrameTimes::median(draws.wall);
    state.counters["p90_ms"] = FrameTimes::p90(frames.wall);
    state.counters["cpu_ms"] = FrameTimes::median(frames.cpu);
    state.counters["draw_cpu_ms"] = FrameTimes::median(draws.cpu);
    noteBands(state, renderer);
    // How often a frame's recorded writes were laid: each time cairo drew into the frame.
    const double n = std::max<double>(1, static_cast<double>(frames.wall.size()));
    state.counters["band_runs"] = static_cast<double>(renderer.stats().bandRuns) / n;
    state.counters["band_writes"] = static_cast<double>(renderer.stats().bandWrites) / n;
    state.counters["actors"] = static_cast<double>(game::Game::actorMan->actors().size());
    state.counters["effects"] = static_cast<double>(game::Game::vfxMan->activeEffects().size());
}
BENCHMARK(BM_BusyDiveFrame)->Args({960, 640})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

// The path search the press runs: from the diver to the farthest corner of the visible grid,
// through the busy dive's cave and rock (a drill strength of 1, so rock costs its strokes).
void BM_PathQueryOverTheView(benchmark::State& state) {
    BusyScene dive(1920, 1080);
    const game::Viewport& view = *game::Game::viewPort;
    game::TileNode* from = Main::gameModule->player()->mapNode();
    const std::int32_t corners[4][2] = {
        {static_cast<std::int32_t>(view.x) + 1, static_cast<std::int32_t>(view.y) + 1},
        {static_cast<std::int32_t>(view.x + view.width) - 1, static_cast<std::int32_t>(view.y) + 1},
        {static_cast<std::int32_t>(view.x) + 1,
         static_cast<std::int32_t>(view.y + view.height) - 1},
        {static_cast<std::int32_t>(view.x + view.width) - 1,
         static_cast<std::int32_t>(view.y + view.height) - 1}};
    std::vector<game::TileNode*> ends;
    for (const auto& c : corners) {
        if (game::TileNode* t = game::Game::getTileAt(c[0], c[1])) {
            ends.push_back(t);
        }
    }
    if (from == nullptr || ends.empty()) {
        state.SkipWithError("no tiles in view");
        return;
    }
    game::PathFinder& finder = game::Game::tileLayer1->pathFinder;
    std::size_t i = 0;
    std::size_t steps = 0;
    for (auto _ : state) {
        const auto path = finder.findPathToNode(from, ends[i++ % ends.size()], 1);
        steps += path.size();
        benchmark::DoNotOptimize(path.data());
    }
    state.counters["path_tiles"] =
        state.iterations() > 0 ? static_cast<double>(steps) / state.iterations() : 0;
}
BENCHMARK(BM_PathQueryOverTheView)->Unit(benchmark::kMicrosecond);

long residentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Ten minutes of play at 30 frames a second, each frame drawn at 1920x1080: a tap every 20
// frames on a random tile beside the diver (rock is drilled, water swum), the air topped up.
// `peak_rss_MB` is the process's peak resident memory (getrusage; run this benchmark alone for
// a figure of its own), `rss_start_MB` and `rss_end_MB` the resident memory before and after.
void BM_TenMinutesOfPlay(benchmark::State& state) {
    constexpr int FRAMES = 18000;
    for (auto _ : state) {
        Dive dive(1920, 1080);
        dive.ticks(60);
        platform::render::BackBuffer buffer(1920, 1080);
        platform::render::TreeRenderer& renderer = platform::render::sharedRenderer();
        const long startKb = residentKb();
        std::mt19937 pick(3);
        const int sides[] = {game::TileNode::EAST, game::TileNode::WEST, game::TileNode::SOUTH,
                             game::TileNode::NORTH};
        for (int f = 0; f < FRAMES; ++f) {
            if (f % 20 == 0 && Main::gameModule != nullptr) {
                game::TileNode* here = Main::gameModule->player()->mapNode();
                game::TileNode* next = here ? here->leaves[sides[pick() % 4]] : nullptr;
                if (next != nullptr && next->pos.y >= 11 * Main::tileHeight) {
                    const double x = next->pos.x + Main::tileWidth / 2.0 - game::Game::viewPort->x;
                    const double y = next->pos.y + Main::tileHeight / 2.0 - game::Game::viewPort->y;
                    dive.stage->queuePointer(platform::PointerKind::Down, x, y);
                    dive.stage->queuePointer(platform::PointerKind::Up, x, y);
                }
            }
            if (Main::hudMan != nullptr) {
                Main::hudMan->setCurrAir(Main::hudMan->maxAir());
            }
            dive.ticks(1);
            renderer.renderStage(*dive.stage, buffer);
        }
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        state.counters["peak_rss_MB"] = usage.ru_maxrss / 1024.0;
        state.counters["rss_start_MB"] = startKb / 1024.0;
        state.counters["rss_end_MB"] = residentKb() / 1024.0;
        state.counters["depth_rows"] =
            Main::gameModule != nullptr
                ? Main::gameModule->player()->mapNode()->pos.y / Main::tileHeight
                : 0;
    }
}
BENCHMARK(BM_TenMinutesOfPlay)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

// A seeded dive played by path steps, unrendered: each step a tap on an open neighbour of the
// diver (opened when it is rock, so that the walk never ends), run frame by frame until the turn
// is over; the air is topped up so that the dive never ends. 10,000 steps an iteration.
void BM_PathSteps(benchmark::State& state) {
    Dive dive(1920, 1080);
    dive.ticks(60);
    std::mt19937 pick(1);
    const int sides[] = {game::TileNode::EAST, game::TileNode::WEST, game::TileNode::SOUTH,
                         game::TileNode::NORTH};
    std::int64_t steps = 0;
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            game::Player* diver = Main::gameModule->player();
            game::TileNode* here = diver->mapNode();
            game::TileNode* next = nullptr;
            for (int tries = 0; tries < 8 && next == nullptr; ++tries) {
                next = here->leaves[sides[pick() % 4]];
                // Never up into the open row above the seabed.
                if (next != nullptr && next->pos.y < 11 * Main::tileHeight) {
                    next = nullptr;
                }
            }
            if (next == nullptr) {
                continue;
            }
            if (next->isSolid) {
                next->empty();
                next->hitPoints = 0;
            }
            Main::hudMan->setCurrAir(Main::hudMan->maxAir());
            game::Game::turnMan->reportUserAction(game::TurnManager::TAP_NONE, next);
            for (int f = 0; f < 40 && game::Game::turnMan->isProcessingTurn(); ++f) {
                dive.ticks(1);
            }
            ++steps;
        }
    }
    state.SetItemsProcessed(steps);
}
BENCHMARK(BM_PathSteps)->Unit(benchmark::kMillisecond)->Iterations(1);

SALTVANE_BENCHMARK_MAIN()

// Loading the asset library and making clips from it: the costs behind every screen change.
#include "platform/assets/AssetLibrary.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Stage.h"
#include "platform/trace/Trace.h"
#include "support/FrameShare.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>

using namespace platform;
namespace fs = std::filesystem;

namespace {
const fs::path LIBRARY = fs::path(SALTVANE_SOURCE_DIR) / "assets/library";
const fs::path BITMAPS = fs::path(SALTVANE_SOURCE_DIR) / "assets/bitmaps";

// A library the size the finished game needs: 40 design clips of 15 tweened children over
// 120 frames with scripts, plus 400 shapes.
std::string gameSizedLibrary() {
    std::ostringstream s;
    s << R"({"symbols": {)";
    for (int i = 0; i < 400; ++i) {
        s << "\"Art" << i
          << R"(": {"kind": "shape", "draw": [["fill", "#1C558F"], ["roundRect", 0, 0, 120, 60, 12], ["fill", "#FFD23F"], ["circle", 60, 30, 20]]},)";
    }
    for (int c = 0; c < 40; ++c) {
        s << "\"Screen" << c
          << R"(_design": {"kind": "clip", "frames": 120, "labels": {"rightIn": 2, "leftIn": 32, "leftOut": 48, "rightOut": 64},
            "scripts": {"1": ["stop"], "31": ["stop", "^screenEvent:Screen out:x"], "47": ["stop"], "63": ["stop", "event:done"]}, "children": [)";
        for (int k = 0; k < 15; ++k) {
            s << (k ? "," : "") << R"({"name": "Part)" << k << R"(", "symbol": "Art)"
              << (c * 10 + k) % 400 << R"(", "frames": [1, 120], "x": )" << k * 10
              << R"(, "tween": "easeOut", "keys": [{"frame": 31, "x": 400, "tween": "easeIn"}, {"frame": 63, "x": 0, "alpha": 0}]})";
        }
        s << "]}" << (c + 1 < 40 ? "," : "");
    }
    s << "}}";
    return s.str();
}
} // namespace

// What the game's start pays: every file read and checked whole, its symbols noted where they
// lie; no symbol is built.
static void BM_LoadInstalledLibrary(benchmark::State& state) {
    for (auto _ : state) {
        AssetLibrary library;
        benchmark::DoNotOptimize(library.loadFolder(LIBRARY, BITMAPS));
    }
}
BENCHMARK(BM_LoadInstalledLibrary)->Unit(benchmark::kMillisecond);

// The same and then every symbol built, as asset-check does: what a start cost when the whole
// library was built before the first frame.
static void BM_LoadAndBuildTheWholeLibrary(benchmark::State& state) {
    for (auto _ : state) {
        AssetLibrary library;
        library.loadFolder(LIBRARY, BITMAPS);
        benchmark::DoNotOptimize(library.buildAll());
    }
}
BENCHMARK(BM_LoadAndBuildTheWholeLibrary)->Unit(benchmark::kMillisecond);

static void BM_LoadGameSizedLibrary(benchmark::State& state) {
    const std::string json = gameSizedLibrary();
    for (auto _ : state) {
        AssetLibrary library;
        benchmark::DoNotOptimize(library.loadText(json, "big.json"));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(json.size()));
}
BENCHMARK(BM_LoadGameSizedLibrary)->Unit(benchmark::kMillisecond);

// 1,000 clips of one symbol, each with its frame 1 children built.
static void BM_Create1000Clips(benchmark::State& state, const char* name, bool gameSized) {
    AssetLibrary library;
    if (gameSized) {
        library.loadText(gameSizedLibrary(), "big.json");
    } else {
        library.loadFolder(LIBRARY, BITMAPS);
    }
    benchmark::DoNotOptimize(library.create(name)); // templates and pictures made once
    for (auto _ : state) {
        std::vector<std::shared_ptr<DisplayObject>> clips;
        clips.reserve(1000);
        for (int i = 0; i < 1000; ++i) {
            clips.push_back(library.create(name));
        }
        benchmark::DoNotOptimize(clips.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
}
BENCHMARK_CAPTURE(BM_Create1000Clips, jellyfish, "Example_Jellyfish", false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Create1000Clips, scene, "Example_Scene", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Create1000Clips, design15children, "Screen7_design", true)
    ->Unit(benchmark::kMillisecond);

// One tick of 1,000 playing clips on a stage: the timeline work of a busy frame.
static void BM_Tick1000PlayingClips(benchmark::State& state) {
    AssetLibrary library;
    library.loadFolder(LIBRARY, BITMAPS);
    auto stage = make<Stage>();
    for (int i = 0; i < 1000; ++i) {
        stage->addChild(library.create("Example_Jellyfish"));
    }
    for (auto _ : state) {
        stage->tick();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
    stage->dispose();
}
BENCHMARK(BM_Tick1000PlayingClips)->Unit(benchmark::kMicrosecond);

// The first use of a template name instantiates it; later ones hit the cache.
static void BM_TemplateInstance(benchmark::State& state) {
    AssetLibrary library;
    library.loadFolder(LIBRARY, BITMAPS);
    int n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(library.symbol("PolaroidSuit_Suit" + std::to_string(n++)));
    }
}
BENCHMARK(BM_TemplateInstance)->Unit(benchmark::kMicrosecond);

// The menu and the boost bell make divers on the fly: one `Diver_design` made (goal: 2 ms at
// most), then the same diver on a stage run for 100 frames through its swim loops, a stroke and a
// shot's draw-in, as a dive plays them.
static void BM_CreateDiver(benchmark::State& state) {
    AssetLibrary library;
    library.loadFolder(LIBRARY, BITMAPS);
    benchmark::DoNotOptimize(library.create("Diver_design"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(library.create("Diver_design"));
    }
}
BENCHMARK(BM_CreateDiver)->Unit(benchmark::kMicrosecond);

static void BM_CreateDiverAndRun100Frames(benchmark::State& state) {
    AssetLibrary library;
    library.loadFolder(LIBRARY, BITMAPS);
    auto stage = make<Stage>();
    const char* const segments[] = {"dive_swim_l_loop", "dive_drill_d_in", "dive_weapon_ur_in",
                                    "dive_swim_dr_loop"};
    for (auto _ : state) {
        auto diver = library.createAs<MovieClip>("Diver_design");
        stage->addChild(diver);
        for (int frame = 0; frame < 100; ++frame) {
            if (frame % 25 == 0) {
                diver->gotoAndPlay(segments[frame / 25]);
            }
            stage->tick();
        }
        diver->dispose();
    }
}
BENCHMARK(BM_CreateDiverAndRun100Frames)->Unit(benchmark::kMillisecond);

SALTVANE_BENCHMARK_MAIN()

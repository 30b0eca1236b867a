// Frame time of a busy dive-like scene: a gradient backdrop, about 120 tiles of 31x31 art at a
// whole-number scale, 80 rotated sprites swimming about (each turning to a new heading now and
// then), 10 glowing text fields (one changing every frame) and 200 moving, fading particles.
// Reports the median frame time in milliseconds (printed also as a share of the 33.3 ms frame).
// BM_DiveFrameAllTurning is the worst case in which every sprite turns every frame; the real
// title screen is in TitleFrame.cpp.
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/filters/GlowFilter.h"
#include "platform/render/BackBuffer.h"
#include "platform/render/Install.h"
#include "platform/render/TreeRenderer.h"
#include "support/FrameClock.h"
#include "support/FrameShare.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <vector>

using namespace platform;

namespace {
std::shared_ptr<BitmapData> tileArt(int variant) {
    auto art = std::make_shared<BitmapData>(31, 31, true, 0);
    for (int y = 0; y < 31; ++y) {
        for (int x = 0; x < 31; ++x) {
            const bool edge = variant % 3 == 0 && (x + y < 6 || x + y > 54);
            const std::uint32_t shade = 0x40 + ((x * 7 + y * 13 + variant * 29) % 64);
            art->setPixel32(x, y,
                            edge ? 0 : 0xFF000000 | (shade << 16) | ((shade / 2) << 8) | 0x30);
        }
    }
    return art;
}

std::shared_ptr<BitmapData> creatureArt() {
    auto art = std::make_shared<BitmapData>(40, 24, true, 0);
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 40; ++x) {
            const double dx = (x - 20) / 20.0, dy = (y - 12) / 12.0;
            if (dx * dx + dy * dy < 1) {
                art->setPixel32(x, y, 0xFFFF8000 | ((x * 6) & 0xFF));
            }
        }
    }
    return art;
}

struct DiveScene {
    std::shared_ptr<Stage> stage;
    std::shared_ptr<Sprite> world;
    std::vector<std::shared_ptr<Sprite>> sprites;
    std::vector<std::shared_ptr<Bitmap>> particles;
    std::vector<std::shared_ptr<TextField>> labels;
    int frame = 0;
    int scaler = 1;
    bool allTurning = false;

    DiveScene(int w, int h) : stage(make<Stage>(w, h)), world(make<Sprite>()) {
        render::install();
        stage->setColor(0x4799E5);
        // The integer tile scale that puts about 10 tiles across.
        scaler = std::max(1, static_cast<int>(std::lround(w / (31.0 * 10.5))));
        auto backdrop = make<Shape>();
        Matrix box;
        box.createGradientBox(w, h, M_PI / 2, 0, 0);
        backdrop->graphics().beginGradientFill(GradientType::Linear, {0x4799E5, 0x0B1F4A}, {1, 1},
                                               {0, 255}, &box);
        backdrop->graphics().drawRect(0, 0, w, h);
        stage->addChild(backdrop);
        stage->addChild(world);

        std::vector<std::shared_ptr<BitmapData>> arts;
        for (int i = 0; i < 6; ++i) {
            arts.push_back(tileArt(i));
        }
        const int tile = 31 * scaler;
        for (int i = 0; i < 120; ++i) {
            auto b = make<Bitmap>(arts[i % arts.size()]);
            b->setScaleX(scaler);
            b->setScaleY(scaler);
            b->setX((i % 12) * tile);
            b->setY(h / 3 + (i / 12) * tile);
            world->addChild(b);
        }
        auto creature = creatureArt();
        const double mc = scaler / 4.0 * 2;
        for (int i = 0; i < 80; ++i) {
            auto s = make<Sprite>();
            auto b = make<Bitmap>(creature, PixelSnapping::Auto, true);
            b->setX(-20);
            b->setY(-12);
            s->addChild(b);
            s->setScaleX(mc);
            s->setScaleY(mc);
            s->setX((i * 97) % w);
            s->setY((i * 61) % h);
            world->addChild(s);
            sprites.push_back(s);
        }
        auto dot = std::make_shared<BitmapData>(6, 6, true, 0);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x)
                dot->setPixel32(
                    x, y, ((x - 2.5) * (x - 2.5) + (y - 2.5) * (y - 2.5) < 8) ? 0xC0FFFFFF : 0);
        for (int i = 0; i < 200; ++i) {
            auto p = make<Bitmap>(dot);
            p->setScaleX(scaler / 2.0);
            p->setScaleY(scaler / 2.0);
            stage->addChild(p);
            particles.push_back(p);
        }
        for (int i = 0; i < 10; ++i) {
            auto t = make<TextField>();
            t->setDefaultTextFormat(TextFormat("_sans", 10.0 * scaler, 0xFFFFFF, true));
            t->setAutoSize(TextFieldAutoSize::Left);
            t->setText("Depth " + std::to_string(100 + i * 17) + " m");
            t->setFilters({std::make_shared<GlowFilter>(0x002244, 1, 6, 6, 4, 2)});
            t->setX(20 + (i % 2) * (w - 300));
            t->setY(20 + (i / 2) * 14.0 * scaler);
            stage->addChild(t);
            labels.push_back(t);
        }
    }

    // One frame of a dive: the camera scrolls, creatures turn, particles drift and fade, and the
    // air counter changes.
    void step() {
        ++frame;
        world->setY(-(frame % 200));
        const double w0 = stage->stageWidth(), h0 = stage->stageHeight();
        for (size_t i = 0; i < sprites.size(); ++i) {
            auto& s = *sprites[i];
            // A creature settles on a heading and holds it for a second before turning again.
            const int heading = allTurning ? frame : (frame + static_cast<int>(i)) / 30;
            s.setRotation(std::fmod(heading * 37.0 + i * 17.0, 360.0) - 180.0);
            // Scattered over the screen, drifting.
            const std::uint32_t spot = static_cast<std::uint32_t>(i) * 2654435761u;
            s.setX(std::fmod((spot % 10007) / 10007.0 * w0 + frame * 1.3, w0));
            s.setY(std::fmod((spot / 10007 % 10009) / 10009.0 * h0 + frame * 0.4, h0));
        }
        const double w = stage->stageWidth(), h = stage->stageHeight();
        for (size_t i = 0; i < particles.size(); ++i) {
            const double t = frame * 0.37 + i * 1.7;
            particles[i]->setX(std::fmod(i * 53.3 + t * 2.1, w));
            particles[i]->setY(std::fmod(h - std::fmod(t * 3.3 + i * 29.0, h), h));
            particles[i]->setAlpha(0.3 + 0.7 * std::fabs(std::sin(t * 0.1)));
        }
        labels[0]->setText("Air " + std::to_string(100 - frame % 100));
    }
};

void runFrames(benchmark::State& state, bool allTurning) {
    DiveScene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    scene.allTurning = allTurning;
    render::TreeRenderer renderer;
    if (state.range(2) != 0) {
        // Every frame over the bands, whatever its size: the other side of the sizing rule.
        renderer.setPixelsABand(0);
    }
    render::BackBuffer buffer(1, 1);
    for (int i = 0; i < 10; ++i) { // warm the caches as a running game has them
        scene.step();
        renderer.renderStage(*scene.stage, buffer);
    }
    benchsupport::FrameTimes times;
    for (auto _ : state) {
        scene.step();
        // Wall time, as the renderer's bands draw on several threads; the process's CPU time
        // beside it.
        const auto started = benchsupport::FrameTimes::start();
        renderer.renderStage(*scene.stage, buffer);
        times.stop(started);
        benchmark::DoNotOptimize(buffer.pixels().pixels);
    }
    state.counters["median_ms"] = benchsupport::FrameTimes::median(times.wall);
    state.counters["p90_ms"] = benchsupport::FrameTimes::p90(times.wall);
    state.counters["cpu_ms"] = benchsupport::FrameTimes::median(times.cpu);
    state.counters["bands"] =
        renderer.bandsFor(scene.stage->stageWidth(), scene.stage->stageHeight());
}

void BM_DiveFrame(benchmark::State& state) {
    runFrames(state, false);
}

void BM_DiveFrameAllTurning(benchmark::State& state) {
    runFrames(state, true);
}
} // namespace

// Width, height, and 1 to lay every frame over the bands (0: the renderer's own sizing rule);
// SALTVANE_RENDER_BANDS=1 gives the walk's thread alone.
BENCHMARK(BM_DiveFrame)
    ->ArgsProduct({{960}, {640}, {0, 1}})
    ->ArgsProduct({{1920}, {1080}, {0, 1}})
    ->ArgsProduct({{2560}, {1440}, {0, 1}})
    ->ArgsProduct({{3840}, {2160}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK(BM_DiveFrameAllTurning)
    ->Args({960, 640, 0})
    ->Args({1920, 1080, 0})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
SALTVANE_BENCHMARK_MAIN()

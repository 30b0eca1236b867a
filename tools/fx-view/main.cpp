// fx-view: bursts one particle effect at the centre of a stage and writes the frame after a
// number of updates, for looking at effects.
//
//   fx-view EFFECT TICKS out.png [--size WxH] [--kind KIND] [--seed S]
//
// EFFECT: Bubbles, Breath, Vent, Spark, Skull, Star, MineExplode, DiveBell, SupplyTorpedo,
// MenuConfetti, MenuStar. KIND: "small" or "large" (bubbles: a third or a full burst; stars),
// "super" or "turbo" (the bell), "Air", "Att" or "Def" (the torpedo). The dive's effects run with
// the screen metrics of the size and a camera at the world's origin over the stage; the menu's
// draw into a 960 x 640 layer scaled like the menus. The installed art is used.
#include "Main.h"
#include "game/dive/Game.h"
#include "game/dive/Viewport.h"
#include "game/effects/BubbleEffect.h"
#include "game/effects/DiveBellExplodeEffect.h"
#include "game/effects/MineExplodeEffect.h"
#include "game/effects/SkullEffect.h"
#include "game/effects/SparkEffect.h"
#include "game/effects/StarEffect.h"
#include "game/effects/SupplyTorpedoExplodeEffect.h"
#include "game/effects/VisualEffectManager.h"
#include "menu/main/MenuConfettiEffect.h"
#include "menu/main/MenuStarEffect.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/random/Random.h"
#include "platform/render/BackBuffer.h"
#include "platform/render/Install.h"
#include "platform/render/TreeRenderer.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {
// Returns 2 so that callers can write `return usage()`: 2 stands for a wrong command line, 1 for a
// run that failed (no art, or a picture that could not be written).
int usage() {
    std::fprintf(stderr,
                 "usage: fx-view EFFECT TICKS out.png [--size WxH] [--kind KIND] [--seed S]\n"
                 "  EFFECT: Bubbles Breath Vent Spark Skull Star MineExplode DiveBell "
                 "SupplyTorpedo MenuConfetti MenuStar\n");
    return 2;
}

// Takes a whole decimal number from 0 to 100000 and leaves `out` untouched when it returns false,
// so a default survives a bad argument.
bool parseInt(const std::string& s, int& out) {
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    // strtol stops at the first character it cannot use, so "12x" leaves `end` short of the
    // string's end and is refused. The empty string needs its own test, because there `end`
    // already is the end and the value is 0. A number too big for a long comes back clamped and
    // fails the range test.
    if (s.empty() || end != s.c_str() + s.size() || v < 0 || v > 100000) {
        return false;
    }
    out = int(v);
    return true;
}
} // namespace

int main(int argc, char** argv) {
    using namespace platform;
    if (argc < 4) {
        return usage();
    }
    const std::string effectName = argv[1];
    int ticks = 0;
    if (!parseInt(argv[2], ticks)) {
        std::fprintf(stderr, "fx-view: TICKS must be a whole number from 0\n");
        return 2;
    }
    const std::string out = argv[3];
    int width = 960, height = 640, seed = 1;
    std::string kind;
    // Options come in pairs. A name without a value ends in the usage text, whichever name it is,
    // and a repeated option overwrites the earlier one.
    for (int i = 4; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) {
            return usage();
        }
        const std::string value = argv[++i];
        if (arg == "--size") {
            // sscanf returns the number of fields it filled: "960" alone gives 1 and is refused,
            // "960x640" gives 2 and goes on to the range test.
            if (std::sscanf(value.c_str(), "%dx%d", &width, &height) != 2 || width < 64 ||
                height < 64 || width > 4096 || height > 4096) {
                std::fprintf(stderr, "fx-view: --size is WxH, 64 to 4096 a side\n");
                return 2;
            }
        } else if (arg == "--kind") {
            kind = value;
        } else if (arg == "--seed") {
            if (!parseInt(value, seed)) {
                return usage();
            }
        } else {
            return usage();
        }
    }

    render::install();
    // Seeded before any effect exists, so that what an effect draws from this generator starts
    // from the same point on every run. The seed is 0 to 100000 here, so the cast changes nothing.
    platform::random().seed(std::uint64_t(seed));
    // Has to come before the effects: the tile size, the menu offsets and the menu scale used
    // below are static members of Main.
    Main::computeScreenMetrics(width, height, std::nullopt);
    // The installed art is loaded only when no library is loaded yet.
    if (!assets().loaded() && !assets().loadInstalled()) {
        std::fprintf(stderr, "fx-view: no installed asset library\n");
        return 1;
    }
    auto stage = make<Stage>(width, height);
    stage->setColor(0x1C558F);
    auto layer = make<Sprite>();
    stage->addChild(layer);
    // With the camera at 0,0 a world point and a stage pixel have the same numbers, so cx and cy
    // serve as both. viewPort is a plain pointer to this local object and is cleared before main
    // returns.
    game::Viewport camera(0, 0, width, height);
    game::Game::viewPort = &camera;

    const int cx = width / 2;
    const int cy = height / 2;
    game::VisualEffectManager registry;
    std::unique_ptr<vorn::bitmapparticle::ParticleManager> menuEffect;
    // The dive's effects belong to the registry and are updated through it. The menu branch
    // replaces this step, since its effect is held by menuEffect and the registry does not know
    // it.
    std::function<void()> step = [&]() { registry.update(); };
    if (effectName == "Bubbles") {
        // Whole-number division, so a third is rounded down.
        const int w = kind == "small" ? game::BubbleEffect::BASIC_BURST_SIZE / 3
                                      : game::BubbleEffect::BASIC_BURST_SIZE;
        registry.spawnEffect<game::BubbleEffect>(layer.get(), cx, cy)->burst(cx, cy, w);
    } else if (effectName == "Breath" || effectName == "Vent") {
        auto* flow = registry.spawnEffect<game::BubbleEffect>(layer.get(), cx, cy);
        // Breath and Vent are the same effect class and differ only in the flow type passed here.
        flow->startFlow(effectName == "Vent" ? game::BubbleEffect::FLOW_TYPE_SCENERY
                                             : game::BubbleEffect::FLOW_TYPE_PLAYER);
    } else if (effectName == "Spark") {
        registry.spawnEffect<game::SparkEffect>(layer.get(), cx, cy)->burst(cx, cy);
    } else if (effectName == "Skull") {
        registry.spawnEffect<game::SkullEffect>(layer.get(), cx, cy)->burst(cx, cy);
    } else if (effectName == "Star") {
        // Without --kind the large burst is used; any other text is handed to the effect as it was
        // typed.
        registry.spawnEffect<game::StarEffect>(layer.get(), cx, cy)
            ->burst(cx, cy, kind.empty() ? game::StarEffect::TYPE_LARGE : kind);
    } else if (effectName == "MineExplode") {
        // The blast's centre tile has its top-left corner at the world point.
        const int x = cx - Main::tileWidth / 2;
        const int y = cy - Main::tileHeight / 2;
        registry.spawnEffect<game::MineExplodeEffect>(layer.get(), x, y)->burst(x, y);
    } else if (effectName == "DiveBell") {
        // A quarter of the height below the centre: on a 640 high stage 320 + 160 = 480. Any kind
        // but "super", none included, passes true.
        const int y = cy + height / 4;
        registry
            .addEffect(
                std::make_unique<game::DiveBellExplodeEffect>(layer.get(), cx, y, kind != "super"))
            ->trigger(cx, y);
    } else if (effectName == "SupplyTorpedo") {
        const int y = cy + height / 4;
        registry
            .addEffect(std::make_unique<game::SupplyTorpedoExplodeEffect>(
                layer.get(), cx, y, kind.empty() ? "Air" : kind))
            ->trigger(cx, y);
    } else if (effectName == "MenuConfetti" || effectName == "MenuStar") {
        // The layer carries the menu's offset and scale, so the effect below is placed in the
        // menu's own units and not in stage pixels.
        layer->setX(Main::menuOffsetX);
        layer->setY(Main::menuOffsetY);
        layer->setScaleX(Main::menuScaler);
        layer->setScaleY(Main::menuScaler);
        const int mx = Main::NATIVE_H_RES / 2;
        // Multiplied before dividing, to keep the precision: for a height of 640 this is 1280 / 3
        // = 426.
        const int my = Main::NATIVE_V_RES * 2 / 3;
        if (effectName == "MenuConfetti") {
            auto confetti = std::make_unique<menu::MenuConfettiEffect>(layer.get(), mx, my);
            // The burst is started through the concrete type, before the move leaves this pointer
            // empty.
            confetti->burst(mx, my);
            menuEffect = std::move(confetti);
        } else {
            auto stars = std::make_unique<menu::MenuStarEffect>(layer.get(), mx, my);
            stars->burst(mx, my, kind.empty() ? menu::MenuStarEffect::TYPE_LARGE : kind);
            menuEffect = std::move(stars);
        }
        // Set after both branches have filled menuEffect, because the step calls through it
        // without a null test.
        step = [&]() { menuEffect->update(); };
    } else {
        return usage();
    }
    // With TICKS 0 no update runs and the picture shows the effect as its burst left it.
    for (int i = 0; i < ticks; ++i) {
        step();
    }

    render::BackBuffer buffer(width, height);
    // Drawn once, after the last update; the frames in between are not rendered.
    render::sharedRenderer().renderStage(*stage, buffer);
    if (!buffer.writePng(out)) {
        std::fprintf(stderr, "fx-view: cannot write %s\n", out.c_str());
        return 1;
    }
    // The child count is read before anything is disposed. It tells an effect that has left
    // nothing on the layer from one whose sprites are merely out of sight.
    std::printf("fx-view: %s after %d updates, %d x %d, %d on the layer -> %s\n",
                effectName.c_str(), ticks, width, height, layer->numChildren(), out.c_str());
    // The effects go first, while the layer they were given as a plain pointer still exists, and
    // the stage goes last. menuEffect is null for the dive's effects.
    if (menuEffect) {
        menuEffect->dispose();
    }
    registry.dispose();
    game::Game::viewPort = nullptr;
    stage->dispose();
    return 0;
}

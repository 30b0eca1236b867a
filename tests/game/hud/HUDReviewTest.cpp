// A real dive, headless, at 960x640 and 1920x1080: coins land with a collectable's name on the
// banner, a defeated creature's copy pops off, then an emergency torpedo is launched as the hub
// does it (white-out, freeze, resume, the cut-scene's end) and delivered over the diver, and the
// toast of the longest achievement name shows. The frames
// are written for review to build/tests/hud-review/WxH/, and the test checks what they show.
#include "game/dive/Player.h"
#include "game/hud/HUDCoinAnimEntry.h"
#include "game/hud/HUDManager.h"
#include "game/hud/HUDTools.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/render/BackBuffer.h"
#include "platform/render/TreeRenderer.h"
#include "support/DiveHarness.h"
#include "utils/InventoryManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using game::HUDManager;

struct HUDReview : divetest::DiveHarness {
    std::filesystem::path outDir;
    std::unique_ptr<platform::render::BackBuffer> frame;

    void shot(const std::string& name) {
        frame = std::make_unique<platform::render::BackBuffer>(stage->stageWidth(),
                                                               stage->stageHeight());
        platform::render::sharedRenderer().renderStage(*stage, *frame);
        const auto file = outDir / (name + ".png");
        EXPECT_TRUE(frame->writePng(file.string())) << file;
    }

    // How much of the frame is near white, as a fraction of a sample grid.
    double whiteShare() const {
        int white = 0;
        int all = 0;
        for (int y = 4; y < frame->height(); y += 16) {
            for (int x = 4; x < frame->width(); x += 16) {
                const std::uint32_t p = frame->pixel(x, y);
                ++all;
                if (((p >> 16) & 0xFF) > 245 && ((p >> 8) & 0xFF) > 245 && (p & 0xFF) > 245) {
                    ++white;
                }
            }
        }
        return all > 0 ? double(white) / all : 0;
    }

    void run(int width, int height) {
        outDir = std::filesystem::path(SALTVANE_RUNTIME_DIR).parent_path() / "tests" /
                 "hud-review" / (std::to_string(width) + "x" + std::to_string(height));
        std::filesystem::create_directories(outDir);
        startHub(width, height);
        startDive();
        ticks(120);
        auto& h = hud();
        const auto* diver = game().player();
        const double x = diver->worldX();
        const double y = diver->worldY();

        // Three finds at once, one a collectable; the coins are the inventory's already.
        Main::inventory->addCoins(250 + 1200 + 35);
        h.triggerCollectAnim(x + Main::tileWidth, y - Main::tileHeight / 2, 250,
                             std::string("Brass Sextant"));
        h.triggerCollectAnim(x + 2 * Main::tileWidth, y, 1200);
        h.triggerCollectAnim(x - Main::tileWidth, y, 35);
        ticks(6);
        shot("coins-drift");
        ticks(16);
        shot("coins-fly");
        EXPECT_TRUE(h.isCollectNameShowing());
        ticks(120);
        shot("coins-landed");
        EXPECT_TRUE(h.coinLabels().empty());
        EXPECT_EQ(h.coinText(), Main::formatCoinCount(Main::inventory->coinTotal()));

        // A creature's copy thrown off the screen.
        auto copy = platform::make<platform::Sprite>();
        copy->graphics().beginFill(0xFF6F59);
        copy->graphics().drawEllipse(0, 0, 2.2 * Main::tileWidth, 1.2 * Main::tileHeight);
        copy->graphics().endFill();
        h.triggerPopOffAnim(copy, x - 2 * Main::tileWidth, y - Main::tileHeight);
        ticks(8);
        shot("pop-off");

        // The emergency torpedo.
        h.triggerWhiteOut();
        h.freeze();
        game().freezeControls();
        shot("white-out-solid");
        EXPECT_GT(whiteShare(), 0.99);
        ticks(25);
        shot("white-out-half");
        EXPECT_LT(whiteShare(), 0.5);
        ticks(25);
        game().launchSupplyTorpedo(HUDManager::SUPPLY_ATT);
        ticks(6);
        shot("delivery-whitening");
        ASSERT_NE(h.supplyPicture(), nullptr);
        ticks(8);
        shot("delivery-burst");
        EXPECT_EQ(h.supplyFadeState(), -1);
        ticks(12);
        shot("delivery-fading");
        ticks(13);
        shot("delivery-done");
        EXPECT_EQ(h.supplyFadeState(), 0);
        EXPECT_FALSE(h.isFrozen());
        EXPECT_TRUE(h.tools()->isAttBuffActive());

        // The toast with the longest name of all ("We're Gonna Need a Bigger Boat"), set small
        // enough to fit beside its points.
        h.showAchievementPopUp(14);
        ticks(20);
        shot("toast-long-name");
        EXPECT_NE(h.toastClip(), nullptr);
    }
};

TEST_F(HUDReview, CoinsAPopOffTheWhiteOutAndADeliveryAt960x640) {
    run(960, 640);
}

TEST_F(HUDReview, CoinsAPopOffTheWhiteOutAndADeliveryAt1920x1080) {
    run(1920, 1080);
}

} // namespace

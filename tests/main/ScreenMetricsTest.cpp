// Screen metrics for the screens the game is laid out for, where they are kept, the density
// text and coin counts.
#include "HubWorld.h"

#include "Main.h"
#include "platform/device/Device.h"
#include "platform/display/Stage.h"
#include "platform/files/AppConfig.h"
#include "platform/trace/Trace.h"
#include "vorn/framework/ScreenMetrics.h"

#include <gtest/gtest.h>

using hubtest::HubWorld;
using vorn::framework::ScreenMetrics;

TEST(ScreenMetrics, EveryListedScreenGetsItsScalesOffsetsAndTileSize) {
    struct Case {
        int w, h;
        double dpi;
        double menuScaler;
        int offX, offY;
        double vPos;
        int bitmapScaler;
        bool highQuality;
    };
    const Case cases[] = {
        {960, 640, 72, 1, 0, 0, 1, 3, true},
        {1280, 800, 160, 1.25, 40, 0, 1, 4, true},
        {1920, 1080, 480, 1.6875, 150, 0, 1, 6, true},
        {2048, 1536, 264, 2048.0 / 960, 0, 85, 1.125, 6, true},
        {800, 480, 240, 0.75, 40, 0, 1, 3, true},
        {480, 320, 160, 0.5, 0, 0, 1, 2, false},
        {2400, 1080, 400, 1.6875, 390, 0, 1, 5, true},
        {960, 540, 500, 0.84375, 75, 0, 1, 4, true},
        {699, 400, 160, 0.625, 49, 0, 1, 2, false},
    };
    for (const Case& c : cases) {
        platform::TraceCapture capture;
        Main::computeScreenMetrics(c.w, c.h, c.dpi);
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_DOUBLE_EQ(Main::menuScaler, c.menuScaler);
        EXPECT_EQ(Main::menuOffsetX, c.offX);
        EXPECT_EQ(Main::menuOffsetY, c.offY);
        EXPECT_NEAR(Main::vPosScaler, c.vPos, 1e-12);
        EXPECT_EQ(Main::bitmapScaler, c.bitmapScaler);
        EXPECT_EQ(Main::tileWidth, 31 * c.bitmapScaler);
        EXPECT_EQ(Main::tileHeight, Main::tileWidth);
        EXPECT_DOUBLE_EQ(Main::mcScaler, c.bitmapScaler / 4.0);
        EXPECT_EQ(Main::isHighQuality, c.highQuality);
        EXPECT_TRUE(capture.contains("bitmapScaler " + std::to_string(c.bitmapScaler)));
    }
}

TEST(ScreenMetrics, DensityRuleNeedsADensityAndWideScreensKeepSixTilesDown) {
    Main::computeScreenMetrics(960, 540, std::nullopt);
    EXPECT_EQ(Main::bitmapScaler, 3); // no density: no step up for tiny tiles
    Main::computeScreenMetrics(960, 540, 0.0);
    EXPECT_EQ(Main::bitmapScaler, 3);
    Main::computeScreenMetrics(1280, 640, std::nullopt); // exactly 2:1 is not wide
    EXPECT_EQ(Main::bitmapScaler, 4);
    Main::computeScreenMetrics(100, 60, std::nullopt); // tiny: never a scale of 0
    EXPECT_GE(Main::bitmapScaler, 1);
}

// The hub's names and the framework's are one storage: whichever is written, both read it, and
// the framework's screens see exactly what the hub computed or a test set by hand.
TEST(ScreenMetrics, EitherNameWritesTheOneStoreTheOtherReads) {
    struct IntCase {
        const char* name;
        int& viaHub;
        int& viaFramework;
    };
    const IntCase ints[] = {
        {"screenWidth", Main::screenWidth, ScreenMetrics::screenWidth},
        {"screenHeight", Main::screenHeight, ScreenMetrics::screenHeight},
        {"menuOffsetX", Main::menuOffsetX, ScreenMetrics::menuOffsetX},
        {"menuOffsetY", Main::menuOffsetY, ScreenMetrics::menuOffsetY},
        {"bitmapScaler", Main::bitmapScaler, ScreenMetrics::bitmapScaler},
        {"tileWidth", Main::tileWidth, ScreenMetrics::tileWidth},
        {"tileHeight", Main::tileHeight, ScreenMetrics::tileHeight},
    };
    for (const IntCase& c : ints) {
        SCOPED_TRACE(c.name);
        c.viaHub = 417;
        EXPECT_EQ(c.viaFramework, 417);
        c.viaFramework = -3;
        EXPECT_EQ(c.viaHub, -3);
    }
    struct RealCase {
        const char* name;
        double& viaHub;
        double& viaFramework;
    };
    const RealCase reals[] = {
        {"menuScaler", Main::menuScaler, ScreenMetrics::menuScaler},
        {"vPosScaler", Main::vPosScaler, ScreenMetrics::vPosScaler},
        {"mcScaler", Main::mcScaler, ScreenMetrics::mcScaler},
    };
    for (const RealCase& c : reals) {
        SCOPED_TRACE(c.name);
        c.viaHub = 2.5;
        EXPECT_EQ(c.viaFramework, 2.5);
        c.viaFramework = 0.75;
        EXPECT_EQ(c.viaHub, 0.75);
    }
    Main::isHighQuality = false;
    EXPECT_FALSE(ScreenMetrics::isHighQuality);
    ScreenMetrics::isHighQuality = true;
    EXPECT_TRUE(Main::isHighQuality);

    // The computation fills the store the framework reads: no copy step is left to forget.
    Main::computeScreenMetrics(2048, 1536, 264.0);
    EXPECT_DOUBLE_EQ(ScreenMetrics::menuScaler, 2048.0 / 960);
    EXPECT_EQ(ScreenMetrics::menuOffsetX, 0);
    EXPECT_EQ(ScreenMetrics::menuOffsetY, 85);
    EXPECT_DOUBLE_EQ(ScreenMetrics::vPosScaler, 1.125);
    EXPECT_EQ(ScreenMetrics::screenWidth, 2048);
    EXPECT_EQ(ScreenMetrics::tileWidth, 186);

    // Back to the values before any start-up, through both names.
    ScreenMetrics::reset();
    EXPECT_EQ(Main::screenWidth, 0);
    EXPECT_EQ(Main::screenHeight, 0);
    EXPECT_EQ(Main::menuScaler, 1);
    EXPECT_EQ(Main::menuOffsetX, 0);
    EXPECT_EQ(Main::menuOffsetY, 0);
    EXPECT_EQ(Main::vPosScaler, 1);
    EXPECT_EQ(Main::bitmapScaler, 1);
    EXPECT_EQ(Main::mcScaler, 0.25);
    EXPECT_EQ(Main::tileWidth, Main::TILE_ASSET_SIZE);
    EXPECT_EQ(Main::tileHeight, Main::TILE_ASSET_SIZE);
    EXPECT_TRUE(Main::isHighQuality);
}

// A resize changes the screen size in the one store, seen the same through both names; the
// scales keep their start-up values.
TEST_F(HubWorld, AResizeRefreshesTheScreenSizeThatBothNamesRead) {
    start(1280, 800, 160);
    ASSERT_EQ(ScreenMetrics::screenWidth, 1280);

    // With the device layer, its size as reported (here turned upright).
    platform::device().setScreenSize(800, 1280);
    platform::device().setFullScreenSize(800, 1280);
    stage->setStageSize(800, 1280);
    EXPECT_EQ(Main::screenWidth, 800);
    EXPECT_EQ(Main::screenHeight, 1280);
    EXPECT_EQ(ScreenMetrics::screenWidth, 800);
    EXPECT_EQ(ScreenMetrics::screenHeight, 1280);

    // Without it, the full-screen size with the longer side across.
    platform::AppConfig::setCurrent({{"device", {{"deviceExtension", false}}}});
    platform::device().setFullScreenSize(1080, 1920);
    stage->setStageSize(1080, 1920);
    platform::AppConfig::reload();
    EXPECT_EQ(Main::screenWidth, 1920);
    EXPECT_EQ(Main::screenHeight, 1080);
    EXPECT_EQ(ScreenMetrics::screenWidth, 1920);
    EXPECT_EQ(ScreenMetrics::screenHeight, 1080);

    for (double scaler : {Main::menuScaler, ScreenMetrics::menuScaler}) {
        EXPECT_EQ(scaler, 1.25);
    }
    EXPECT_EQ(ScreenMetrics::menuOffsetX, 40);
    EXPECT_EQ(ScreenMetrics::bitmapScaler, 4);
    EXPECT_EQ(Main::tileWidth, 124);
}

TEST(ScreenMetrics, DensityIsReadFromTheCapabilityText) {
    struct Case {
        const char* text;
        std::optional<double> density;
    };
    const Case cases[] = {
        {"A=t&SA=t&DP=264", 264.0},
        {"A=t%26DP%3D160", 160.0},
        {"A=t&DP=", 0.0},
        {"A=t&DP=72&L=en", std::nullopt},
        {"A=t&SA=t", std::nullopt},
        {"&DP=326.5", 326.5},
        // A "+" is a sign, not an encoded space.
        {"A=t&DP=+160", 160.0},
        {"A=t&DP=%2B160", 160.0},
        {"A=t&DP=+", std::nullopt},
        {"A=t&DP= 160", std::nullopt},
        {"A=t&DP=.", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Main::parseDensity(c.text), c.density) << c.text;
    }
}

TEST(FormatCoinCount, CommasBeforeEveryGroupOfThree) {
    const std::pair<int, const char*> cases[] = {{0, "0"},
                                                 {999, "999"},
                                                 {1000, "1,000"},
                                                 {100000, "100,000"},
                                                 {1234567, "1,234,567"},
                                                 {2147483647, "2,147,483,647"}};
    for (auto [count, text] : cases) {
        EXPECT_EQ(Main::formatCoinCount(count), text);
    }
}

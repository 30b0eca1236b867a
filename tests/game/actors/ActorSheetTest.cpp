// Actors whose art is a cell of a shared sprite sheet: the factory takes the sheet from the dive's
// bitmap cache, scaled once by the bitmap scale, and a sheet stepper over it shows the cells the
// actor's loop names. The sheet is a numbered fixture, loaded by the real asset library beside the
// installed art.
#include "support/ActorWorld.h"

#include "platform/assets/AssetLibrary.h"
#include "platform/render/Install.h"
#include "utils/BitmapDataManager.h"
#include "vorn/utils/AnimBitmap.h"
#include "vorn/utils/ScaledSheet.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using actorstest::ActorWorld;
using actorstest::TILE;

constexpr int CELL = 31;
constexpr int GRID_LINE = 1;
constexpr int COLUMNS = 4;
const std::string SHEET = "Test_NumberedSheet";
// A sheet-drawn word whose own class is not in its slot during these tests.
const std::string SHEET_BEHAVIOUR = game::ActorDef::BEHAVIOUR_MINE;

// The colour of cell n of tests/fixtures/png/numbered-sheet.png (tools/fixtures/numbered_sheet.py).
std::uint32_t cellColour(int n) {
    return (std::uint32_t(40 + n * 25) << 16) | (std::uint32_t(200 - n * 20) << 8) |
           std::uint32_t(60 + n * 10);
}

// An actor drawn by a stepper over the sheet it was given.
class SheetActor : public game::Actor {
public:
    SheetActor(const game::ActorParts& parts, std::shared_ptr<vorn::utils::AnimBitmap> cells)
        : Actor(parts.def->x, parts.def->y, parts.def->rotation, parts.def->flipHoriz,
                parts.def->flipVert, parts.def->zOrder, parts.def->instanceName,
                parts.def->toughness, cells, parts.originTile, parts.def),
          cells(std::move(cells)) {
        this->cells->addLoop(1, {5, 6, 7}, true);
        this->cells->play(1);
    }
    void update() override {
        cells->update();
        Actor::update();
    }
    std::shared_ptr<vorn::utils::AnimBitmap> cells;
};

struct SheetWorld : ActorWorld {
    utils::BitmapDataManager cache;
    std::shared_ptr<vorn::utils::ScaledSheet> givenSheet;

    void SetUp() override {
        ActorWorld::SetUp();
        // The cache scales sheets by drawing them.
        platform::render::install();
        // Next to the installed art, once for the test program.
        static const bool loaded =
            platform::assets().loadFolder(fs::path(SALTVANE_FIXTURES_DIR) / "sheet-library",
                                          fs::path(SALTVANE_FIXTURES_DIR) / "png");
        ASSERT_TRUE(loaded);
        game::Game::bitmapDataMan = &cache;
        game::ActorManager::setMaker(SHEET_BEHAVIOUR, [this](const game::ActorParts& parts) {
            givenSheet = parts.sheet;
            return std::make_shared<SheetActor>(parts, platform::make<vorn::utils::AnimBitmap>(
                                                           givenSheet, CELL * Main::bitmapScaler,
                                                           CELL * Main::bitmapScaler, COLUMNS, 2,
                                                           GRID_LINE * Main::bitmapScaler));
        });
    }
    void TearDown() override {
        ActorWorld::TearDown();
        game::ActorManager::clearMaker(SHEET_BEHAVIOUR);
        game::Game::bitmapDataMan = nullptr;
        cache.dispose();
    }

    SheetActor* spawnSheetActor(const std::string& name) {
        auto def = record(TILE, TILE, "Updateable", name);
        def->behaviour = SHEET_BEHAVIOUR;
        def->assetClass = SHEET;
        return static_cast<SheetActor*>(actors->spawnWorldActor(def));
    }

    // The colour in the middle of the top-left dot row of the cell the actor shows.
    static std::uint32_t shownColour(const SheetActor& actor) {
        return actor.cells->bitmapData()->getPixel(2 * Main::bitmapScaler, 2 * Main::bitmapScaler);
    }
};

TEST_F(SheetWorld, TheActorStepsThroughItsLoopsCellsOnTheCachedSheet) {
    build({"....", "....", "...."});
    SheetActor* actor = spawnSheetActor("sheet");
    ASSERT_NE(actor, nullptr);
    ASSERT_NE(givenSheet, nullptr);
    EXPECT_EQ(givenSheet->width(), 1 + COLUMNS * (CELL + GRID_LINE));

    // Play puts the loop on its first cell without drawing; each update draws the next.
    std::vector<std::uint32_t> shown;
    for (int i = 0; i < 4; ++i) {
        actors->update();
        shown.push_back(shownColour(*actor));
    }
    EXPECT_EQ(shown, (std::vector<std::uint32_t>{cellColour(6), cellColour(7), cellColour(5),
                                                 cellColour(6)}));
}

TEST_F(SheetWorld, ActorsOfOneArtShareOneScaledSheet) {
    Main::bitmapScaler = 2;
    build({"....", "....", "...."});
    SheetActor* first = spawnSheetActor("first");
    ASSERT_NE(first, nullptr);
    const auto sheet = givenSheet;
    SheetActor* second = spawnSheetActor("second");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(givenSheet, sheet);
    // Scaled once at the cache, to the bitmap scale.
    EXPECT_EQ(sheet->width(), 2 * (1 + COLUMNS * (CELL + GRID_LINE)));
    actors->update();
    EXPECT_EQ(shownColour(*first), cellColour(6));
    EXPECT_EQ(shownColour(*second), cellColour(6));
}

TEST_F(SheetWorld, AnArtClassTheLibraryLacksGivesNoActorAndSaysWhich) {
    build({"....", "....", "...."});
    platform::TraceCapture capture;
    auto def = record(TILE, TILE, "Test", "lost");
    def->behaviour = SHEET_BEHAVIOUR;
    def->assetClass = "Test_NoSuchSheet";
    EXPECT_EQ(actors->spawnWorldActor(def), nullptr);
    EXPECT_TRUE(capture.contains("Test_NoSuchSheet"));
    EXPECT_EQ(givenSheet, nullptr);
}

} // namespace

// The sprite-sheet bitmaps over a numbered sheet: when each redraws, the events they pass on,
// the two-grid switch and what disposing does to the shared sheet.
#include "vorn/utils/AnimBitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/trace/Trace.h"
#include "vorn/utils/AnimBitmapDual.h"
#include "vorn/utils/AnimEvent.h"
#include "vorn/utils/ScaledSheet.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using vorn::utils::AnimBitmap;
using vorn::utils::AnimBitmapDual;
using vorn::utils::AnimEvent;

namespace {

// Side of a small cell in pixels; the tests build sheets, canvases and offsets from it, so
// numberedSheet(4, 3) is 16 x 12.
constexpr int CELL = 4;

// Cells of CELL pixels, `across` to a row, each filled with the colour of its number + 1.
std::shared_ptr<platform::BitmapData> numberedSheet(int across, int rows) {
    auto sheet = std::make_shared<platform::BitmapData>(across * CELL, rows * CELL, true, 0);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < across; ++c) {
            // Column 1 of row 1 on a sheet 4 across gets 1 * 4 + 1 + 1 = 6, which shownAt turns
            // back into cell 5. The full alpha is what tells a drawn cell from a clear pixel.
            sheet->fillRect(platform::Rectangle(c * CELL, r * CELL, CELL, CELL),
                            0xFF000000u | static_cast<std::uint32_t>(r * across + c + 1));
        }
    }
    return sheet;
}

// The cell number shown at a canvas point, -1 where it is clear.
int shownAt(const platform::Bitmap& bitmap, int x = 0, int y = 0) {
    // Only the alpha byte decides whether the point is clear, so the canvas must keep its
    // transparency for -1 to appear. One pixel stands for its whole cell because each cell has a
    // single colour.
    const std::uint32_t argb = bitmap.bitmapData()->getPixel32(x, y);
    return (argb >> 24) == 0 ? -1 : static_cast<int>(argb & 0xFFFFFF) - 1;
}

// A flat copy of an event, kept after the dispatch is over. The defaulted comparison lets a test
// compare a whole list at once, order included.
struct Recorded {
    std::string type;
    int loopId;
    int sheetId;
    bool operator==(const Recorded&) const = default;
};

// A template because both bitmap classes are recorded the same way. The listeners hold `into` by
// reference, so the vector has to outlive them; the fixtures keep it as a member beside the scope.
template <class B>
std::vector<Recorded>& record(B& bitmap, std::vector<Recorded>& into,
                              platform::ListenerScope& scope) {
    for (const auto& type : {AnimEvent::LOOP_COMPLETE, AnimEvent::LOOP_INTERRUPTED}) {
        bitmap.addEventListener(
            type,
            [&into](platform::Event& e) {
                // The cast is unchecked: it relies on both subscribed types being dispatched as
                // AnimEvent, so adding a type of another class here would break it.
                auto& a = static_cast<AnimEvent&>(e);
                into.push_back({e.type(), a.loopId, a.sheetId});
            },
            scope);
    }
    return into;
}

struct OneGrid : ::testing::Test {
    std::shared_ptr<platform::BitmapData> sheet = numberedSheet(4, 3);
    std::shared_ptr<AnimBitmap> bitmap = platform::make<AnimBitmap>(sheet, CELL, CELL, 4, 3);
    std::vector<Recorded> events;
    platform::ListenerScope scope;
    // GoogleTest builds a new fixture for each test, so the recorded list starts empty and no loop
    // carries over.
    void SetUp() override { record(*bitmap, events, scope); }
};

TEST_F(OneGrid, ShowsCellZeroAndAFrameSetAtOnce) {
    EXPECT_EQ(shownAt(*bitmap), 0);
    EXPECT_EQ(bitmap->bitmapData()->width(), CELL);
    bitmap->setFrame(5);
    EXPECT_EQ(shownAt(*bitmap), 5);
    // The opposite corner shows that the whole cell was copied, not just its first pixel.
    EXPECT_EQ(shownAt(*bitmap, CELL - 1, CELL - 1), 5);
    // Setting a frame starts no loop, and -1 is what loop() gives while none runs.
    EXPECT_EQ(bitmap->loop(), -1);
}

TEST_F(OneGrid, DrawsOnlyWhenAnUpdateMovesTheFrame) {
    struct Case {
        int shownBefore;
        std::vector<int> frames;
        bool repeat;
        std::vector<int> shownAfterEachUpdate;
        int completes;
    } cases[] = {
        // The one-shot 7, 7, 8 from frame 2: 7 is never drawn; completion at the third update.
        {2, {7, 7, 8}, false, {2, 8, 8}, 1},
        // The repeating 0, 0, 0, 1, 1, 1 from frame 0: three updates of each, then round again.
        {0, {0, 0, 0, 1, 1, 1}, true, {0, 0, 1, 1, 1, 0, 0, 0, 1}, 0},
    };
    // Play already stands on element 0. For 7, 7, 8 the first update goes to the second 7, which
    // is no change, so 2 stays; the next draws 8; the third runs past the end and completes with 8
    // still shown. In the repeating case the first 0 likewise lasts only two updates, and the
    // sixth update wraps round.
    for (const auto& c : cases) {
        events.clear();
        bitmap->setFrame(c.shownBefore);
        // Both cases register under id 1, so the second relies on addLoop replacing the frames and
        // the repeat flag of the first.
        bitmap->addLoop(1, c.frames, c.repeat);
        bitmap->play(1);
        EXPECT_EQ(shownAt(*bitmap), c.shownBefore) << "play draws nothing";
        std::vector<int> shown;
        for (size_t i = 0; i < c.shownAfterEachUpdate.size(); ++i) {
            bitmap->update();
            shown.push_back(shownAt(*bitmap));
        }
        EXPECT_EQ(shown, c.shownAfterEachUpdate);
        EXPECT_EQ(events.size(), static_cast<size_t>(c.completes));
    }
}

TEST_F(OneGrid, PassesTheSteppersEventsOnWithSheetZero) {
    bitmap->addLoop(1, {3});
    bitmap->addLoop(2, {4, 5}, true);
    bitmap->play(2);
    // The interruption is raised inside play and carries the id of the loop cut off, not of the
    // new one. Loop 1 has a single element, so the next update already completes it.
    bitmap->play(1);
    bitmap->update();
    EXPECT_EQ(events, (std::vector<Recorded>{{AnimEvent::LOOP_INTERRUPTED, 2, 0},
                                             {AnimEvent::LOOP_COMPLETE, 1, 0}}));
}

TEST_F(OneGrid, AFrameBeyondTheSheetLeavesThePicture) {
    bitmap->setFrame(6);
    // The sheet has 4 x 3 cells, numbered 0 to 11. Frame 40 would start at row 10, y = 40, below
    // the 12 pixel height, so nothing is drawn and cell 6 remains.
    bitmap->setFrame(40);
    EXPECT_EQ(shownAt(*bitmap), 6);
}

TEST_F(OneGrid, DisposingWithoutTheSheetKeepsItForItsSharers) {
    bitmap->dispose(false);
    EXPECT_FALSE(sheet->isDisposed());
    // The sheet is still usable for a new bitmap after the first one's disposal; only passing true
    // takes the sheet down with the bitmap.
    auto other = platform::make<AnimBitmap>(sheet, CELL, CELL, 4, 3);
    other->dispose(true);
    EXPECT_TRUE(sheet->isDisposed());
}

TEST_F(OneGrid, BitmapsOfOneSheetShareEachCellUntilTheSheetChanges) {
    auto other = platform::make<AnimBitmap>(sheet, CELL, CELL, 4, 3);
    bitmap->setFrame(5);
    other->setFrame(5);
    // This compares the pointers, not the pixels: equal copies would fail.
    EXPECT_EQ(bitmap->bitmapData(), other->bitmapData()) << "one picture, not two copies";
    other->setFrame(6);
    EXPECT_EQ(shownAt(*bitmap), 5) << "moving one leaves the other";
    EXPECT_EQ(shownAt(*other), 6);

    // Drawn on again, the sheet's cells are cut afresh.
    sheet->fillRect(platform::Rectangle(CELL, CELL, CELL, CELL), 0xFF000000u | 77u);
    // The filled square is cell 5, column 1 of row 1, and its colour 77 reads as 76. The other
    // bitmap stood on frame 6, so this call has to fetch cell 5 again, while the first bitmap is
    // not touched and keeps its old picture.
    other->setFrame(5);
    EXPECT_NE(bitmap->bitmapData(), other->bitmapData());
    EXPECT_EQ(shownAt(*other), 76);
    EXPECT_EQ(shownAt(*bitmap), 5) << "a picture already shown keeps its pixels";
}

TEST_F(OneGrid, ACellReachingPastTheSheetKeepsWhatWasShownBeyondIt) {
    // A 6-pixel grid on the 16 x 12 sheet: its third cell of a row runs 4 pixels past the edge.
    auto wide = platform::make<AnimBitmap>(sheet, CELL + 2, CELL, 3, 3);
    wide->setFrame(1);
    const auto frameOne = wide->bitmapData();
    // Cell 2 covers x = 12 to 17 and the sheet ends at 16. Canvas columns 0 to 3 therefore come
    // from small cell 3, while columns 4 and 5 keep frame 1, whose last column was x = 11, in
    // small cell 2.
    wide->setFrame(2);
    EXPECT_EQ(shownAt(*wide, 0, 0), 3) << "the part inside the sheet";
    EXPECT_EQ(shownAt(*wide, CELL + 1, 0), 2) << "beyond it, the cell shown before";
    // The mixed picture depends on what was shown before, so it needs a bitmap of its own; drawing
    // into the shared cell would change frame 1 for its other users.
    EXPECT_NE(wide->bitmapData(), frameOne);
    EXPECT_EQ(static_cast<int>(frameOne->getPixel32(0, 0) & 0xFFFFFF) - 1, 1)
        << "the shared cell was left untouched";
    wide->setFrame(1);
    EXPECT_EQ(wide->bitmapData(), frameOne);
}

TEST(ScaledSheet, BitmapsOfOnePictureShareOneSheetAndItsCells) {
    auto sheet = numberedSheet(4, 3);
    auto first = platform::make<AnimBitmap>(sheet, CELL, CELL, 4, 3);
    auto second = platform::make<AnimBitmap>(sheet, CELL, CELL, 4, 3);
    EXPECT_EQ(first->spriteSheetBitmapData(), second->spriteSheetBitmapData());
    first->setFrame(5);
    // Taken after the first bitmap has cut cell 5. If the count is unchanged once the second asks
    // for the same cell, that cell was reused and not drawn again.
    const long drawn = first->spriteSheetBitmapData()->drawn();
    second->setFrame(5);
    EXPECT_EQ(second->bitmapData(), first->bitmapData()) << "one picture for both";
    EXPECT_EQ(first->spriteSheetBitmapData()->drawn(), drawn);
    // Drawn on again, the picture's cells are cut anew.
    sheet->fillRect(platform::Rectangle(CELL, CELL, CELL, CELL), 0xFF000063);
    // Going to cell 0 and back makes the second bitmap ask for cell 5 afresh. The new colour 0x63
    // reads as 0x62, and the first bitmap still holds the earlier picture.
    second->setFrame(0);
    second->setFrame(5);
    EXPECT_EQ(shownAt(*second), 0x62);
    EXPECT_NE(second->bitmapData(), first->bitmapData());
}

TEST(ScaledSheet, ASheetFreedOrDisposedLetsItsPictureAndCellsGo) {
    std::weak_ptr<vorn::utils::ScaledSheet> gone;
    {
        auto sheet = numberedSheet(4, 3);
        auto bitmap = platform::make<AnimBitmap>(sheet, CELL, CELL, 4, 3);
        // A weak pointer watches the scaled sheet without keeping it alive, so it expires only if
        // nothing else holds on to it once the block ends.
        gone = bitmap->spriteSheetBitmapData();
    }
    EXPECT_TRUE(gone.expired()) << "freed with the last bitmap";
    auto sheet = numberedSheet(4, 3);
    auto bitmap = platform::make<AnimBitmap>(sheet, CELL, CELL, 4, 3);
    bitmap->dispose(true);
    EXPECT_TRUE(sheet->isDisposed());
    // The scaled sheet can still be reached through the disposed bitmap, but it reports itself
    // disposed and holds no bytes.
    EXPECT_TRUE(bitmap->spriteSheetBitmapData()->isDisposed());
    EXPECT_EQ(bitmap->spriteSheetBitmapData()->bytes(), 0u);
}

TEST(OneGridTree, ATreeTakenDownKeepsTheSharedSheet) {
    auto sheet = numberedSheet(4, 3);
    auto holder = platform::make<platform::Sprite>();
    holder->addChild(platform::make<AnimBitmap>(sheet, CELL, CELL, 4, 3));
    // Disposing the parent reaches the bitmap with no flag to say what becomes of the sheet; the
    // sheet must survive, as it does after dispose(false).
    holder->dispose();
    EXPECT_FALSE(sheet->isDisposed());
}

// A 4 x 4 sheet of small cells: grid 1 cuts it in 2 x 2 big cells of 8 pixels, grid 2 in the
// small ones, drawn at (4, 4) inside the big picture.
struct TwoGrids : ::testing::Test {
    std::shared_ptr<platform::BitmapData> sheet = numberedSheet(4, 4);
    std::shared_ptr<AnimBitmapDual> bitmap = platform::make<AnimBitmapDual>(
        sheet, 2 * CELL, 2 * CELL, 2, 2, CELL, CELL, 4, 4, 0, 0, CELL, CELL);
    std::vector<Recorded> events;
    platform::ListenerScope scope;
    void SetUp() override { record(*bitmap, events, scope); }
    // The small cell at the canvas's top-left of each quarter.
    std::vector<int> quarters() const {
        // Big cell 1 spans columns 2 and 3 of rows 0 and 1, so it reads 2, 3, 6, 7. A small cell
        // drawn at (4, 4) fills only the last quarter.
        return {shownAt(*bitmap, 0, 0), shownAt(*bitmap, CELL, 0), shownAt(*bitmap, 0, CELL),
                shownAt(*bitmap, CELL, CELL)};
    }
};

TEST_F(TwoGrids, StartsOnGridOneAndPlayDrawsTheSecondElement) {
    EXPECT_EQ(bitmap->bitmapData()->width(), 2 * CELL);
    EXPECT_EQ(quarters(), (std::vector<int>{0, 1, 4, 5}));
    bitmap->addLoop(1, 1, {2, 1, 3});
    // Unlike AnimBitmap, play here also takes the first update: the loop 2, 1, 3 shows frame 1 at
    // once and frame 2 is never seen.
    bitmap->play(1);
    EXPECT_EQ(quarters(), (std::vector<int>{2, 3, 6, 7})) << "big cell 1";
    EXPECT_EQ(bitmap->frame(), 1);
}

TEST_F(TwoGrids, AOneElementLoopCompletesInsidePlay) {
    bitmap->addLoop(1, 4, {3});
    // The update inside play already runs past the only element, so the completion arrives before
    // play returns. Big cell 3 is drawn all the same.
    bitmap->play(4);
    EXPECT_EQ(events, (std::vector<Recorded>{{AnimEvent::LOOP_COMPLETE, 4, 1}}));
    EXPECT_EQ(quarters(), (std::vector<int>{10, 11, 14, 15}));
}

TEST_F(TwoGrids, AGridSwitchClearsAndTheSmallCellStandsAtItsPoint) {
    bitmap->setSheet(1);
    EXPECT_EQ(quarters(), (std::vector<int>{0, 1, 4, 5})) << "the same grid changes nothing";
    bitmap->setSheet(2);
    EXPECT_EQ(quarters(), (std::vector<int>{-1, -1, -1, -1}));
    bitmap->addLoop(2, 1, {9, 7}, true);
    // Play steps on from 9 to 7. The other three quarters stay clear because the switch wiped the
    // canvas and small cells are drawn only at their point.
    bitmap->play(1);
    EXPECT_EQ(quarters(), (std::vector<int>{-1, -1, -1, 7}));
    bitmap->addLoop(2, 2, {8});
    // One call raises both events in this order: loop 1 is cut off, then the one-element loop 2
    // completes. Both carry sheet id 2, the grid in use.
    bitmap->play(2);
    EXPECT_EQ(events, (std::vector<Recorded>{{AnimEvent::LOOP_INTERRUPTED, 1, 2},
                                             {AnimEvent::LOOP_COMPLETE, 2, 2}}));
}

TEST_F(TwoGrids, TheGridLeftBehindResumesWhereItStood) {
    bitmap->addLoop(1, 1, {0, 1, 2, 3}, true);
    bitmap->play(1);
    bitmap->setSheet(2);
    // Each grid keeps its own loop and step. Setting a frame ends a running loop, so finding loop
    // 1 still at step 1 afterwards shows that this call reached grid 2 only. The next update goes
    // to big cell 2.
    bitmap->setFrame(5);
    bitmap->setSheet(1);
    EXPECT_EQ(bitmap->loop(), 1);
    EXPECT_EQ(bitmap->step(), 1);
    bitmap->update();
    EXPECT_EQ(quarters(), (std::vector<int>{8, 9, 12, 13}));
}

TEST_F(TwoGrids, LoopsForAnUnknownGridAreIgnoredAndDisposeKeepsTheSheet) {
    // There is no grid 3, so the loop is registered nowhere and play(1) finds nothing on grid 1:
    // no loop starts and the picture stays.
    bitmap->addLoop(3, 1, {1});
    platform::TraceCapture quiet;
    bitmap->play(1);
    EXPECT_EQ(bitmap->loop(), -1);
    EXPECT_EQ(quarters(), (std::vector<int>{0, 1, 4, 5}));
    bitmap->dispose(false);
    EXPECT_FALSE(sheet->isDisposed());
}

} // namespace

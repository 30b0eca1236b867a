// Scroll bar sizes, positions and pointer input, on clips built from the asset library.
#include "vorn/ui/ScrollBar.h"
#include "vorn/ui/ScrollThumb.h"

#include "platform/assets/AssetLibrary.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"

#include <gtest/gtest.h>

using namespace platform;
using vorn::ui::ScrollBar;
using vorn::ui::ScrollThumb;
using vorn::ui::ScrollThumb3Slice;

namespace {
// The tests' numbers come from these sizes: a track 200 long, a plain thumb 50 long, and a
// three-part thumb with ends of 10 and a middle of 30. The bars' children must be named Track and
// Thumb, and the slices Top, Middle and Bottom, because the tests look some of them up by name.
const char* LIBRARY = R"({"symbols": {
  "TestThumb": {"kind": "clip", "children": [
    {"name": "Body", "symbol": {"kind": "shape", "draw": [["fill", 16777215], ["rect", 0, 0, 20, 50]]}}]},
  "TestThumb3": {"kind": "clip", "children": [
    {"name": "Top", "symbol": {"kind": "shape", "draw": [["fill", 255], ["rect", 0, 0, 20, 10]]}},
    {"name": "Middle", "y": 10, "symbol": {"kind": "shape", "draw": [["fill", 255], ["rect", 0, 0, 20, 30]]}},
    {"name": "Bottom", "y": 40, "symbol": {"kind": "shape", "draw": [["fill", 255], ["rect", 0, 0, 20, 10]]}}]},
  "TestTrack": {"kind": "clip", "children": [
    {"name": "Bg", "symbol": {"kind": "shape", "draw": [["fill", 0], ["rect", 0, 0, 20, 200]]}}]},
  "TestBar": {"kind": "clip", "children": [
    {"name": "Track", "symbol": "TestTrack", "x": 0, "y": 0},
    {"name": "Thumb", "symbol": "TestThumb", "x": 0, "y": 0}]},
  "TestBar3": {"kind": "clip", "children": [
    {"name": "Track", "symbol": "TestTrack"},
    {"name": "Thumb", "symbol": "TestThumb3"}]}
}})";

// Loads the clips and ties symbol names to the scroll bar classes, so that creating a bar by name
// also builds its thumb as the right class. The asset library is shared by the whole process, so
// TearDown removes both the registrations and the symbols to keep them from reaching the next
// test.
struct ScrollFixture : ::testing::Test {
    void SetUp() override {
        assets().clear();
        ASSERT_TRUE(assets().loadText(LIBRARY, "scroll-test"));
        ScrollThumb::registerSymbol("TestThumb");
        ScrollThumb3Slice::registerSymbol("TestThumb3");
        ScrollBar::registerSymbol("TestBar");
        ScrollBar::registerSymbol("TestBar3");
    }
    void TearDown() override {
        for (auto n : {"TestThumb", "TestThumb3", "TestBar", "TestBar3"}) {
            assets().unregisterClass(n);
        }
        assets().clear();
    }
    std::shared_ptr<ScrollBar> bar(const char* name = "TestBar") {
        auto b = assets().createAs<ScrollBar>(name);
        EXPECT_TRUE(b);
        return b;
    }
    double thumbY(ScrollBar& b) { return b.getChildByName("Thumb")->y(); }
    // Needs a thumb whose class is ScrollThumb or derives from it, since the result of the cast is
    // used directly.
    double thumbSize(ScrollBar& b) {
        return std::dynamic_pointer_cast<ScrollThumb>(b.getChildByName("Thumb"))->size();
    }
};
} // namespace

TEST_F(ScrollFixture, StartsAtATenthOfTheTrackAndSizesTheThumbFromTheLengths) {
    auto b = bar();
    EXPECT_DOUBLE_EQ(thumbSize(*b), 20); // 10 / 100 of a 200 track
    EXPECT_DOUBLE_EQ(thumbY(*b), 0);
    b->contentHeight(1000);
    b->windowHeight(500);
    // The thumb takes the window's share of the track: 500 / 1000 of 200 is 100. That leaves 100
    // of travel for a scroll range of 1000 - 500 = 500.
    EXPECT_DOUBLE_EQ(thumbSize(*b), 100);
    EXPECT_TRUE(b->isScrollPossible());
    b->pos(250);
    // 250 / 500 of the 100 travel.
    EXPECT_DOUBLE_EQ(thumbY(*b), 50);
    EXPECT_DOUBLE_EQ(b->pos(), 250);
    b->pos(900); // outside the range: the thumb goes beyond the track, uncapped
    // 900 / 500 of the 100 travel, so the thumb's lower edge is at 280 on a 200 track.
    EXPECT_DOUBLE_EQ(thumbY(*b), 180);
}

// Covers a range of zero, a negative range, no content, and both lengths zero, where a plain ratio
// would divide by zero. The position written is dropped and reads back as 0.
TEST_F(ScrollFixture, NoScrollableRangeKeepsTheThumbWholeAndAtTheStart) {
    struct Case {
        double content, window;
    };
    for (const Case& c : {Case{500, 500}, Case{300, 500}, Case{0, 500}, Case{0, 0}}) {
        auto b = bar();
        b->contentHeight(c.content);
        b->windowHeight(c.window);
        b->pos(100);
        EXPECT_FALSE(b->isScrollPossible());
        EXPECT_DOUBLE_EQ(thumbSize(*b), 200) << c.content << "/" << c.window;
        EXPECT_DOUBLE_EQ(thumbY(*b), 0);
        EXPECT_DOUBLE_EQ(b->pos(), 0);
    }
}

TEST_F(ScrollFixture, ThreeSliceThumbStretchesOnlyItsMiddle) {
    auto b = bar("TestBar3");
    auto thumb = std::dynamic_pointer_cast<ScrollThumb3Slice>(b->getChildByName("Thumb"));
    ASSERT_TRUE(thumb);
    thumb->setSize(100);
    auto middle = thumb->getChildByName("Middle");
    auto bottom = thumb->getChildByName("Bottom");
    // The two ends keep their 10 each, so the middle takes 100 - 20 = 80 and the bottom moves down
    // to follow it.
    EXPECT_DOUBLE_EQ(middle->height(), 80);
    EXPECT_DOUBLE_EQ(bottom->y(), middle->y() + 80);
    EXPECT_DOUBLE_EQ(thumb->size(), 100);
}

// The thumb is 100 long on a 200 track, so it can travel from 0 to 100. The bar sits at the
// stage's origin, so pointer and bar coordinates agree. Queued pointer input takes effect in
// stage->tick(), which is why each check follows a tick.
TEST_F(ScrollFixture, DraggingTheThumbAndReleasingAnywhere) {
    auto stage = make<Stage>(400, 400);
    auto b = bar();
    b->contentHeight(1000);
    b->windowHeight(500);
    stage->addChild(b);
    int changes = 0, releases = 0;
    b->addEventListener(
        ScrollBar::CHANGE, [&](Event&) { ++changes; }, ListenerOwner::strong());
    b->addEventListener(
        ScrollBar::SCROLL_RELEASED, [&](Event&) { ++releases; }, ListenerOwner::strong());

    stage->queuePointer(PointerKind::Down, 10, 30);
    stage->queuePointer(PointerKind::Move, 10, 70); // 40 pixels down
    stage->tick();
    EXPECT_DOUBLE_EQ(thumbY(*b), 40);
    EXPECT_EQ(changes, 1);
    // Uncapped, the drag from 30 to 500 would put the thumb at 470. It stops at 200 - 100 = 100,
    // which reads back as the end of the range, 500.
    stage->queuePointer(PointerKind::Move, 10, 500); // capped at the track's end
    stage->queuePointer(PointerKind::Up, 300, 300);  // released far off the bar
    stage->tick();
    EXPECT_DOUBLE_EQ(thumbY(*b), 100);
    EXPECT_EQ(releases, 1);
    EXPECT_DOUBLE_EQ(b->pos(), 500);

    // A release with the thumb never touched still reports.
    stage->queuePointer(PointerKind::Down, 300, 300);
    stage->queuePointer(PointerKind::Up, 300, 300);
    stage->tick();
    EXPECT_EQ(releases, 2);

    // With pointer input off the thumb does not follow.
    b->mouseActive(false);
    // The thumb now covers 100 to 200, so this press lands on it, and the move of 100 upwards
    // would take it back to 0 if input were still on.
    stage->queuePointer(PointerKind::Down, 10, 110);
    stage->queuePointer(PointerKind::Move, 10, 10);
    stage->tick();
    EXPECT_DOUBLE_EQ(thumbY(*b), 100);
}

namespace {
// Bars whose thumb and track lengths leave no room to move: a rounded thumb that cannot be made
// shorter than its short track, and a thumb with no art of its own, which no size stretches.
const char* SHORT_LIBRARY = R"({"symbols": {
  "ShortTrack": {"kind": "clip", "children": [
    {"name": "Bg", "symbol": {"kind": "shape", "draw": [["fill", 0], ["rect", 0, 0, 20, 20]]}}]},
  "ShortBar": {"kind": "clip", "children": [
    {"name": "Track", "symbol": "ShortTrack"},
    {"name": "Thumb", "symbol": "TestThumb3"}]},
  "BlankThumb": {"kind": "clip"},
  "BlankThumbBar": {"kind": "clip", "children": [
    {"name": "Track", "symbol": "TestTrack"},
    {"name": "Thumb", "symbol": "BlankThumb"}]}
}})";

// Adds bars to the base fixture's library. The base SetUp must run first: it clears the library,
// and the new bars use its TestThumb3 and TestTrack. TearDown goes the other way, dropping its own
// registrations before the base clears the symbols.
struct NoRoomFixture : ScrollFixture {
    void SetUp() override {
        ScrollFixture::SetUp();
        ASSERT_TRUE(assets().loadText(SHORT_LIBRARY, "scroll-test-no-room"));
        ScrollThumb::registerSymbol("BlankThumb");
        ScrollBar::registerSymbol("ShortBar");
        ScrollBar::registerSymbol("BlankThumbBar");
    }
    void TearDown() override {
        for (auto n : {"BlankThumb", "ShortBar", "BlankThumbBar"}) {
            assets().unregisterClass(n);
        }
        ScrollFixture::TearDown();
    }
};
} // namespace

// The scroll range is 500, but the thumb's travel is 20 - 20 = 0. The position is read back from
// where the thumb stands, so with no travel it must come out as 0, neither the 250 written nor the
// result of a division by zero.
TEST_F(NoRoomFixture, AThumbAsLongAsItsTrackReadsZeroThoughTheContentScrolls) {
    auto b = bar("ShortBar");
    b->contentHeight(1000);
    b->windowHeight(500);
    // Half of a 20 track asked for; the thumb's two ends alone are 20 long.
    EXPECT_DOUBLE_EQ(b->getChildByName("Thumb")->height(), 20);
    b->pos(250);
    EXPECT_DOUBLE_EQ(thumbY(*b), 0);
    EXPECT_DOUBLE_EQ(b->pos(), 0);
}

// Here the thumb does have room to move, so the lack of a scroll range alone must hold it at the
// start. The ranges are 500 - 500 = 0 and 300 - 500 = -200; used as divisors for position 100,
// they would give no finite place or one before the track's start.
TEST_F(NoRoomFixture, AWindowNoShorterThanTheContentKeepsAnUnstretchedThumbAtTheStart) {
    for (const double content : {500.0, 300.0}) {
        SCOPED_TRACE(content);
        auto b = bar("BlankThumbBar");
        b->contentHeight(content);
        b->windowHeight(500);
        // Guards the premise: with a thumb filling the track, the checks below would pass for lack
        // of travel and prove nothing about the range.
        ASSERT_LT(thumbSize(*b), 200) << "the thumb is shorter than the track";
        b->pos(100);
        EXPECT_DOUBLE_EQ(thumbY(*b), 0);
        EXPECT_DOUBLE_EQ(b->pos(), 0);
    }
}

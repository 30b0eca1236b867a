// The sprite-sheet stepper: frame rectangles, one-shot and repeating loops, the two events and
// the operations that end a loop quietly.
#include "vorn/utils/AnimSprite.h"
#include "platform/display/BitmapData.h"
#include "platform/trace/Trace.h"
#include "vorn/utils/AnimEvent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using vorn::utils::AnimEvent;
using vorn::utils::AnimSprite;

namespace {
struct Recorded {
    std::string type;
    int loopId;
};

struct StepperFixture : ::testing::Test {
    // 124 x 62 holds exactly 4 x 2 cells of 31 pixels when there are no grid lines.
    std::shared_ptr<platform::BitmapData> sheet =
        std::make_shared<platform::BitmapData>(124, 62, true, 0);
    std::shared_ptr<AnimSprite> sprite = std::make_shared<AnimSprite>(sheet, 31, 31, 4, 2);
    std::vector<Recorded> events;
    platform::ListenerScope scope;

    void SetUp() override {
        for (const auto& type : {AnimEvent::LOOP_COMPLETE, AnimEvent::LOOP_INTERRUPTED}) {
            sprite->addEventListener(
                type,
                [this](platform::Event& e) {
                    events.push_back({e.type(), static_cast<AnimEvent&>(e).loopId});
                },
                scope);
        }
    }
};
} // namespace

TEST_F(StepperFixture, FrameRectanglesCountCellsRowByRowWithGridLinesBeforeEachCell) {
    struct Case {
        int grid, frame;
        double x, y;
    };
    // A cell starts at grid + column * (31 + grid), and rows work the same way: with grid 1, frame
    // 5 is column 1 of row 1, so 1 + 32 = 33. Frame 9 lies in row 2 of a two-row sheet and still
    // gets y = 62, so the rectangle is not limited to the sheet.
    for (const Case& c : {Case{0, 0, 0, 0}, Case{0, 5, 31, 31}, Case{1, 0, 1, 1},
                          Case{1, 5, 33, 33}, Case{0, 9, 31, 62}}) {
        AnimSprite s(sheet, 31, 31, 4, 2, c.grid);
        s.setFrame(c.frame);
        SCOPED_TRACE(c.frame);
        EXPECT_EQ(s.rect.x, c.x);
        EXPECT_EQ(s.rect.y, c.y);
        EXPECT_EQ(s.rect.width, 31);
        EXPECT_EQ(s.rect.height, 31);
    }
}

TEST_F(StepperFixture, OneShotLoopsCompleteOneUpdateAfterTheirLastElement) {
    sprite->addLoop(1, {4});
    sprite->play(1);
    EXPECT_EQ(sprite->frame(), 4);
    // The result tells whether the frame changed, not whether a loop was running: the completing
    // update returns false because frame 4 stays.
    EXPECT_FALSE(sprite->update());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, AnimEvent::LOOP_COMPLETE);
    EXPECT_EQ(events[0].loopId, 1);
    EXPECT_EQ(sprite->loop(), -1);

    events.clear();
    sprite->addLoop(2, {0, 1, 1});
    sprite->play(2);
    EXPECT_EQ(sprite->frame(), 0);
    // For 0, 1, 1 the first update changes 0 to 1, the second moves to an equal element and
    // returns false, and the third runs past the end, completes the loop and leaves frame 1.
    EXPECT_TRUE(sprite->update());
    EXPECT_FALSE(sprite->update());
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(sprite->update());
    EXPECT_EQ(sprite->frame(), 1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].loopId, 2);
}

TEST_F(StepperFixture, RepeatingLoopsWrapInTheSameUpdateAndNeverComplete) {
    sprite->addLoop(3, {2, 3}, true);
    sprite->play(3);
    EXPECT_EQ(sprite->frame(), 2);
    // From the last element the next update goes straight to the first. A repeating loop has no
    // extra update at its end, as a one-shot has.
    for (int frame : {3, 2, 3, 2, 3}) {
        EXPECT_TRUE(sprite->update());
        EXPECT_EQ(sprite->frame(), frame);
    }
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(sprite->loop(), 3);
}

TEST_F(StepperFixture, PlayingOverARunningLoopInterruptsItEvenForTheSameId) {
    sprite->addLoop(2, {5, 6, 7});
    sprite->play(2);
    sprite->update();
    // Restarting the same id is treated like starting another loop: the old run is reported as
    // interrupted and the new one begins at element 0. The first play raised nothing, since no
    // loop was running.
    sprite->play(2);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, AnimEvent::LOOP_INTERRUPTED);
    EXPECT_EQ(events[0].loopId, 2);
    EXPECT_EQ(sprite->frame(), 5);
    EXPECT_EQ(sprite->step(), 0);
}

TEST_F(StepperFixture, StopFrameAndResetEndALoopWithoutAnEvent) {
    sprite->addLoop(1, {1, 2, 3}, true);
    // The order matters for the last check after the loop: reset comes last and leaves frame 0,
    // whereas setFrame(6) would leave 6.
    const std::vector<void (*)(AnimSprite&)> enders = {[](AnimSprite& s) { s.stop(); },
                                                       [](AnimSprite& s) { s.setFrame(6); },
                                                       [](AnimSprite& s) { s.reset(); }};
    for (auto end : enders) {
        sprite->play(1);
        sprite->update();
        // Cleared after play and update, so that whatever is recorded next can only come from the
        // ending call.
        events.clear();
        end(*sprite);
        EXPECT_TRUE(events.empty());
        EXPECT_EQ(sprite->loop(), -1);
        EXPECT_EQ(sprite->step(), -1);
        EXPECT_FALSE(sprite->update());
    }
    EXPECT_EQ(sprite->frame(), 0);
}

TEST_F(StepperFixture, StepIsTakenOnlyInsideTheRunningLoop) {
    // Without a running loop there is no step to set, so the call is ignored and step() stays -1.
    sprite->setStep(2);
    EXPECT_EQ(sprite->step(), -1);
    std::vector<int> frames;
    for (int i = 0; i < 36; ++i) {
        frames.push_back(i % 16);
    }
    sprite->addLoop(4, frames, true);
    sprite->play(4);
    // The loop has 36 elements, so steps 0 to 35 are valid; 36 is the first one too many. A
    // rejected value leaves the step where it was.
    for (int bad : {-1, 36, 37}) {
        sprite->setStep(bad);
        EXPECT_EQ(sprite->step(), 0);
    }
    // Setting the step does not change the frame by itself: element 20 is frame 4, yet frame 0
    // stays until the next update moves on to element 21, frame 5.
    sprite->setStep(20);
    EXPECT_EQ(sprite->frame(), 0);
    sprite->update();
    EXPECT_EQ(sprite->step(), 21);
    EXPECT_EQ(sprite->frame(), 21 % 16);
}

TEST_F(StepperFixture, ListenersMayPlayTheNextLoopFromLoopComplete) {
    sprite->addLoop(1, {3, 4});
    sprite->addLoop(2, {7, 7}, true);
    // The listener runs inside update, so the stepper must be done with loop 1 before it raises
    // the event; clearing its state afterwards would wipe out the loop started here. The update
    // returns true because the frame went from 4 to 7.
    sprite->addEventListener(
        AnimEvent::LOOP_COMPLETE, [this](platform::Event&) { sprite->play(2); }, scope);
    sprite->play(1);
    sprite->update();
    EXPECT_TRUE(sprite->update());
    EXPECT_EQ(sprite->frame(), 7);
    EXPECT_EQ(sprite->loop(), 2);
}

TEST_F(StepperFixture, UnknownLoopsAndDisposedSteppersLeaveTheStateAlone) {
    sprite->addLoop(1, {2, 3});
    sprite->play(1);
    {
        platform::TraceCapture trace;
        // The id is checked before the running loop is touched, so loop 1 keeps its frame and step
        // and no interruption is raised.
        sprite->play(9);
        EXPECT_EQ(trace.lines().size(), 1u) << "an unregistered id is named in a trace line";
        EXPECT_TRUE(trace.contains("9"));
    }
    EXPECT_EQ(sprite->loop(), 1);
    EXPECT_EQ(sprite->frame(), 2);
    EXPECT_EQ(sprite->step(), 0);
    EXPECT_TRUE(events.empty());
    sprite->dispose(false);
    EXPECT_FALSE(sheet->isDisposed());
    // Loop 1 was registered before the disposal, yet play no longer starts it, and update does
    // nothing but return false.
    sprite->play(1);
    EXPECT_EQ(sprite->loop(), -1);
    EXPECT_FALSE(sprite->update());
}

TEST_F(StepperFixture, TheDrawingPositionIsTheScreenPointLessTheOrigin) {
    sprite->setOrigin(10, 4);
    sprite->setX(50);
    sprite->setY(20);
    EXPECT_EQ(sprite->x(), 50);
    // 50 - 10 = 40 and 20 - 4 = 16. x() still returns the screen point, so the origin affects only
    // pos.
    EXPECT_EQ(sprite->pos.x, 40);
    EXPECT_EQ(sprite->pos.y, 16);
}

// The base actor's answers, wobble and flash, and the manager's broadcast and tap pick.
#include "game/actors/Actor.h"
#include "Main.h"
#include "game/actors/ActorDef.h"
#include "game/actors/ActorManager.h"
#include "game/dive/TurnManagerIntention.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/trace/Trace.h"

#include <gtest/gtest.h>

namespace {

// The square bitmap gives the actor real art whose position and colour transform a test can read
// back. It has no origin tile and no record, so it suits only behaviour that needs neither.
std::shared_ptr<game::Actor> artActor(int width) {
    auto art = platform::make<platform::Bitmap>(
        std::make_shared<platform::BitmapData>(width, width, true, 0xFF000000));
    return std::make_shared<game::Actor>(0, 0, 0.0, false, false, 0, std::string("a"), 1, art,
                                         nullptr, nullptr);
}

TEST(ActorBase, AnswersNoneAndCompletesOnceBeforePerformReturns) {
    platform::TraceCapture quiet;
    game::Actor actor;
    int completes = 0;
    actor.addEventListener(
        game::Actor::COMPLETE, [&](platform::Event&) { ++completes; },
        platform::ListenerOwner::strong());
    auto intention = actor.queryIntention();
    EXPECT_EQ(intention->type, game::TurnManagerIntention::NONE);
    EXPECT_EQ(intention->sourceActor, &actor);
    // The listener is in place before this call because the event is sent while the call is still
    // running, and the count is read straight after it with no update between.
    actor.performIntention(intention);
    EXPECT_EQ(completes, 1);
}

TEST(ActorBase, WobbleHoldsEachOffsetThreeUpdatesAndRestarts) {
    auto actor = artActor(10);
    actor->setScreenX(100);
    actor->wobble();
    // Seven offsets held for three updates each take 21 updates, so the next one has to restore x.
    const int expected[] = {12, -12, 9, -6, 6, -3, 3};
    for (int step = 0; step < 7; ++step) {
        for (int k = 0; k < 3; ++k) {
            actor->update();
            EXPECT_EQ(actor->renderObject->x(), 100 + expected[step]) << step;
        }
    }
    actor->update();
    EXPECT_EQ(actor->renderObject->x(), 100) << "the 22nd update puts the art back";
    EXPECT_FALSE(actor->wobbling());
    // A second wobble begins again at the first offset, 12, which gives 112.
    actor->wobble();
    actor->update();
    EXPECT_EQ(actor->renderObject->x(), 112);
}

TEST(ActorBase, FlashFadesTheRedOffsetAndLeavesThePlainTransform) {
    auto actor = artActor(10);
    platform::ColorTransform tint;
    // The blue offset stands for a tint set before the flash. The flash does not save it, so it
    // must read 0 at the end.
    tint.blueOffset = 80;
    actor->renderObject->setColorTransform(tint);
    actor->flash();
    // Four steps of three updates make twelve, and the thirteenth update clears the red.
    const double red[] = {200, 150, 100, 50};
    for (int step = 0; step < 4; ++step) {
        for (int k = 0; k < 3; ++k) {
            actor->update();
            EXPECT_EQ(actor->renderObject->colorTransform().redOffset, red[step]);
        }
    }
    actor->update();
    EXPECT_EQ(actor->renderObject->colorTransform().redOffset, 0);
    EXPECT_EQ(actor->renderObject->colorTransform().blueOffset, 0) << "the tint is gone";
}

// Counts its sightings.
class Watcher : public game::Actor {
public:
    int views = 0;
    void viewed() override { ++views; }
};

TEST(ActorBase, ViewedOnceAndNeverFromTheFirstXStore) {
    Main::screenWidth = 960;
    Main::screenHeight = 640;
    Watcher actor;
    actor.setScreenX(480);
    EXPECT_EQ(actor.views, 0) << "y is still 0, outside the box";
    actor.setScreenY(320);
    EXPECT_EQ(actor.views, 1);
    // Leaving the view and coming back must not count a second sighting.
    actor.setScreenX(-500);
    actor.setScreenX(480);
    EXPECT_EQ(actor.views, 1);
}

TEST(ActorBase, UseCountAnswersWhetherUsesRemain) {
    game::Actor actor;
    actor.incUseCount();
    // One use was added, so the first call spends it and answers true, and the second finds none
    // left.
    EXPECT_TRUE(actor.decUseCount());
    EXPECT_FALSE(actor.decUseCount());
}

} // namespace

// Keys, focus, resize, activation, orientation and stage settings.
#include "platform/display/Stage.h"
#include "platform/display/Sprite.h"
#include "platform/input/Keyboard.h"
#include "platform/input/KeyboardEvent.h"
#include "platform/trace/Trace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

// Drives a stage through its queues and setters and checks what listeners hear and what the
// getters return. Key, resize and activation input is queued first and handed to listeners by
// tick(), so these tests register listeners, queue input, tick and then compare a log. Settings
// take effect at once and need no tick. Disposal is tested with input still waiting in the queue.
TEST(Stage, KeysGoToTheFocusAndBubbleToTheStage) {
    auto stage = make<Stage>();
    auto game = stage->addChild(make<Sprite>());
    std::vector<std::string> log;
    game->addEventListener(
        KeyboardEvent::KEY_DOWN,
        [&](Event& e) {
            log.push_back("game " + std::to_string(static_cast<KeyboardEvent&>(e).keyCode));
        },
        game);
    stage->addEventListener(
        KeyboardEvent::KEY_DOWN,
        [&](Event& e) {
            log.push_back("stage " + std::to_string(static_cast<KeyboardEvent&>(e).keyCode));
        },
        stage);
    stage->addEventListener(
        KeyboardEvent::KEY_UP, [&](Event&) { log.push_back("up"); }, stage);
    // Nothing has the focus yet, so the stage itself is the target and game hears nothing.
    stage->queueKey(true, Keyboard::LEFT);
    stage->tick();
    // From here keys are aimed at game and bubble up, which is why key 39 is logged twice, first
    // by game and then by the stage.
    stage->setFocus(game);
    stage->queueKey(true, Keyboard::RIGHT);
    stage->queueKey(false, Keyboard::RIGHT);
    stage->tick();
    EXPECT_EQ(log, (std::vector<std::string>{"stage 37", "game 39", "stage 39", "up"}));
    // A focus that left the stage no longer takes keys.
    stage->removeChild(game);
    EXPECT_EQ(stage->focus(), nullptr);
}

TEST(Stage, TheBackKeyCanBeConsumed) {
    auto stage = make<Stage>();
    std::vector<std::string> log;
    // The first listener consumes the key: no other listener hears it.
    stage->addEventListener(
        KeyboardEvent::KEY_DOWN,
        [&](Event& e) {
            auto& key = static_cast<KeyboardEvent&>(e);
            if (key.keyCode == Keyboard::BACK) {
                key.preventDefault();
                // Both listeners sit on the stage, so plain stopPropagation would still let the
                // second one run.
                key.stopImmediatePropagation();
                log.push_back("back consumed");
            }
        },
        stage);
    stage->addEventListener(
        KeyboardEvent::KEY_DOWN, [&](Event&) { log.push_back("other"); }, stage);
    stage->queueKey(true, Keyboard::BACK);
    // This key skips the consuming branch and reaches the second listener, which proves that the
    // listener works and that only the back key was held back.
    stage->queueKey(true, Keyboard::SPACE);
    stage->tick();
    EXPECT_EQ(log, (std::vector<std::string>{"back consumed", "other"}));
}

// The device acts on a back press nobody consumed, once per press, and never on other keys.
TEST(Stage, TheDeviceTakesOnlyABackPressNobodyConsumed) {
    auto stage = make<Stage>();
    int deviceBacks = 0;
    stage->backKeyDefault = [&] { ++deviceBacks; };
    // The listener captures this by reference, so changing it later switches the behaviour without
    // registering again.
    bool consume = true;
    stage->addEventListener(
        KeyboardEvent::KEY_DOWN,
        [&](Event& e) {
            if (consume) {
                // Propagation is not stopped here: the prevented default alone keeps the device
                // action from running.
                e.preventDefault();
            }
        },
        stage);
    stage->queueKey(true, Keyboard::BACK);
    stage->queueKey(false, Keyboard::BACK);
    stage->tick();
    EXPECT_EQ(deviceBacks, 0) << "consumed";
    consume = false;
    stage->queueKey(true, Keyboard::SPACE);
    stage->queueKey(true, Keyboard::BACK);
    stage->queueKey(false, Keyboard::BACK);
    stage->tick();
    EXPECT_EQ(deviceBacks, 1) << "the press, not its release or another key";
}

TEST(Stage, ResizeActivationAndOrientationArriveInStepOne) {
    auto stage = make<Stage>(960, 640);
    auto hub = make<Sprite>(); // not on the display list: activation is a broadcast
    std::vector<std::string> log;
    stage->addEventListener(
        Event::RESIZE,
        [&](Event&) {
            // The size is read inside the handler, so the stage must already hold the new size
            // when the event goes out.
            log.push_back("resize " + std::to_string(stage->stageWidth()) + "x" +
                          std::to_string(stage->stageHeight()));
        },
        stage);
    hub->addEventListener(
        Event::DEACTIVATE, [&](Event&) { log.push_back("deactivate"); }, hub);
    hub->addEventListener(
        Event::ACTIVATE, [&](Event&) { log.push_back("activate"); }, hub);
    stage->addEventListener(
        Stage::ORIENTATION_CHANGE,
        [&](Event&) { log.push_back("orientation " + stage->orientation()); }, stage);
    stage->queueResize(1920, 1080);
    // The two opposite changes are not merged into the final state; both arrive, in the order
    // queued.
    stage->queueActivation(false);
    stage->queueActivation(true);
    stage->setOrientation("rotatedLeft");
    EXPECT_TRUE(log.empty()); // nothing before the tick
    stage->tick();
    EXPECT_EQ(log, (std::vector<std::string>{"resize 1920x1080", "deactivate", "activate",
                                             "orientation rotatedLeft"}));
}

TEST(Stage, Settings) {
    TraceCapture capture;
    auto stage = make<Stage>();
    EXPECT_EQ(stage->frameRate(), 30);
    // A negative rate is clamped to 0 and not refused.
    stage->setFrameRate(-5);
    EXPECT_EQ(stage->frameRate(), 0);
    stage->setFrameRate(60);
    EXPECT_EQ(stage->frameRate(), 60);
    // Quality names are matched without regard to case and read back in lower case.
    stage->setQuality("MEDIUM");
    EXPECT_EQ(stage->quality(), "medium");
    stage->setQuality("low");
    EXPECT_EQ(stage->qualityLevel(), StageQuality::Low);
    // An unknown name leaves a trace line and keeps the previous setting, "low".
    stage->setQuality("ultra");
    EXPECT_EQ(stage->quality(), "low");
    EXPECT_TRUE(capture.contains("Stage: unknown quality ultra"));
    // Only the low 24 bits are kept, so the leading FF byte is dropped.
    stage->setColor(0xFF4799E5);
    EXPECT_EQ(stage->color(), 0x4799E5u);
    // The stage is never anybody's child.
    auto box = make<Sprite>();
    // The refusal is a null result, so a caller that chains on addChild must not assume a child
    // comes back.
    EXPECT_EQ(box->addChild(stage), nullptr);
}

TEST(Stage, DisposeTearsTheTreeDown) {
    auto stage = make<Stage>();
    auto screen = stage->addChild(make<Sprite>());
    bool removed = false;
    screen->addEventListener(
        Event::REMOVED_FROM_STAGE, [&](Event&) { removed = true; }, screen);
    // This sample is never ticked before disposal, so the final tick meets a stage that was torn
    // down with input pending.
    stage->queuePointer(PointerKind::Down, 1, 1);
    stage->dispose();
    // Disposing twice must be allowed, as the second call finds the tree already gone.
    stage->dispose();
    EXPECT_TRUE(removed);
    EXPECT_EQ(stage->numChildren(), 0);
    stage->tick(); // harmless
}

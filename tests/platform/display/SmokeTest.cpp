// The display tree builds and ticks.
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

using namespace platform;

// Shows that a new stage gets through one tick and that its child then points back to it.
TEST(DisplaySmoke, StageTicksWithAChild) {
    auto stage = make<Stage>(960, 640);
    auto s = stage->addChild(make<Sprite>());
    stage->tick();
    EXPECT_EQ(s->stage(), stage.get());
}

// The camera: its rectangle, its focus point on odd and even sizes, and the move report.
#include "game/dive/Viewport.h"
#include "game/dive/Game.h"

#include <gtest/gtest.h>

using game::Viewport;

namespace {

TEST(Viewport, RectangleAndFocusReadBackAsWritten) {
    struct Case {
        int width, height, focusX, focusY;
        double x, y;
    };
    const std::vector<Case> cases = {
        {960, 640, 500, 1500, 20, 1180},
        {961, 641, 500, 1500, 19.5, 1179.5}, // odd sizes leave a half
        {961, 641, -7, -3, -487.5, -323.5},
        {1, 1, 0, 0, -0.5, -0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Viewport camera(10, 20, c.width, c.height);
        EXPECT_EQ(camera.right(), 10 + c.width);
        EXPECT_EQ(camera.bottom(), 20 + c.height);
        camera.setFocusX(c.focusX);
        camera.setFocusY(c.focusY);
        EXPECT_DOUBLE_EQ(camera.x, c.x);
        EXPECT_DOUBLE_EQ(camera.y, c.y);
        EXPECT_EQ(camera.focusX(), c.focusX);
        EXPECT_EQ(camera.focusY(), c.focusY);
        EXPECT_DOUBLE_EQ(camera.right(), c.x + c.width);
    }
    // Reading truncates toward zero.
    Viewport camera(0, 0, 3, 3);
    camera.x = -4.25;
    EXPECT_EQ(camera.focusX(), -2);
}

TEST(Viewport, UpdateReportsMoves) {
    Viewport camera(100, 200, 960, 640);
    EXPECT_FALSE(camera.update()); // never moved
    EXPECT_FALSE(camera.update());
    camera.x = 101;
    EXPECT_TRUE(camera.update());
    EXPECT_FALSE(camera.update());
    // A change made before the first call is reported by it.
    Viewport moved(0, 0, 960, 640);
    moved.y = 30;
    EXPECT_TRUE(moved.update());
    EXPECT_EQ(moved.prevPosY, 30);
    // On a half pixel the remembered integer never matches: a move at every call.
    Viewport odd(0, 0, 961, 640);
    odd.setFocusX(480);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(odd.update());
    }
    EXPECT_EQ(odd.prevPosX, 0); // -0.5 truncates to 0
    odd.x = 0;
    EXPECT_FALSE(odd.update());
}

TEST(Game, NoDiveNoTile) {
    EXPECT_EQ(game::Game::tileLayer1, nullptr);
    EXPECT_EQ(game::Game::getTileAt(0, 400), nullptr);
}

} // namespace

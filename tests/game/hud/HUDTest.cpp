// The HUD over a real dive: its layers and placement, the air, texts and pause button, the press
// feedback on the path layer, the path segments and the pie of the tray's dials.
#include "game/hud/HUDManager.h"
#include "game/hud/HUDPathSegment.h"
#include "game/hud/HUDTools.h"
#include "game/world/TileNode.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Graphics.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Sprite.h"
#include "platform/input/MouseEvent.h"
#include "platform/trace/Trace.h"
#include "support/DiveHarness.h"
#include "utils/InventoryManager.h"
#include "vorn/utils/UICircleFill.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using divetest::DiveHarness;
using game::HUDManager;
using game::HUDPathSegment;

// Adds nothing to the harness; it gives the plain dive cases a suite name of their own.
struct HUDTest : DiveHarness {};

// Builds a tile whose last two constructor arguments are its world position. Solidity goes in
// twice, as the 1 or 0 of two constructor arguments and as the isSolid flag, which a test may
// later clear on its own.
game::TileNode tileAt(double x, double y, bool solid = false) {
    game::TileNode tile(solid ? 1 : 0, 0, 0, 0, solid ? 1 : 0, x, y);
    tile.isSolid = solid;
    return tile;
}

TEST_F(HUDTest, At1280x720TheLayerUnitsTheClipThePauseButtonAndTheTraySitWhereTheyShould) {
    // The window gives round figures to check by hand: 720 / 640 = 1.125 for the scale, and (1280
    // - 960 * 1.125) / 2 = 100 pixels of margin on each side.
    startDive(game::Game::NO_BOOST, 1280, 720);
    ASSERT_DOUBLE_EQ(Main::menuScaler, 1.125);
    ASSERT_EQ(Main::menuOffsetX, 100);
    // Screen to layer takes off the side margin and then divides by the scale: x is (100 - 100) /
    // 1.125 = 0 and y is 720 / 1.125 = 640. There is no margin on y.
    const auto p = HUDManager::screenToLayer(100, 720);
    EXPECT_DOUBLE_EQ(p.x, 0);
    EXPECT_DOUBLE_EQ(p.y, 640);
    // The layer's zero lies 100 pixels in from the window's edge, so the left edge is negative in
    // layer units, about -88.9, and the right edge is (1280 - 100) / 1.125.
    EXPECT_DOUBLE_EQ(HUDManager::screenLeft(), -100 / 1.125);
    EXPECT_DOUBLE_EQ(HUDManager::screenRight(), 1180 / 1.125);
    EXPECT_DOUBLE_EQ(HUDManager::screenBottom(), 640);

    auto& clip = *hud().hudClip();
    // The clip hangs from the real screen edge, 8 units in, and not from the layer's zero;
    // otherwise it would drift inwards on wide windows.
    EXPECT_DOUBLE_EQ(clip.x(), -100 / 1.125 + 8);
    EXPECT_DOUBLE_EQ(clip.y(), 15);
    auto pause = clip.getChildByName("PauseButton");
    ASSERT_NE(pause, nullptr);
    // In screen pixels the button's right edge stands 32 layer units from the screen's edge.
    EXPECT_NEAR(1280 - (pause->localToGlobal({pause->width(), 0}).x), 32 * 1.125, 0.5);
    // Bounds are taken in the stage's space, so they are screen pixels and can be compared with
    // the window's height of 720 directly.
    const auto tray = hud().tools()->getBounds(stage.get());
    EXPECT_NEAR(tray.y + tray.height, 720, 0.5);
    EXPECT_NEAR(hud().tools()->localToGlobal({0, 0}).x, 0, 0.5);
}

TEST_F(HUDTest, AirIsClampedTheLowAirWarningComesOnceAndTheTextsUpdateWhileHidden) {
    startDive();
    auto& h = hud();
    auto indicator = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(
        h.hudClip()->getChildByName("AirIndicator"));
    ASSERT_NE(indicator, nullptr);
    auto lowAir = indicator->getChildByName("LowAir");
    auto bar = indicator->getChildByName("Bar");
    h.setMaxAir(100);
    h.setCurrAir(100);
    // Full air must start without the warning, or the check at 5 would prove nothing.
    EXPECT_FALSE(lowAir->visible());
    h.setCurrAir(5);
    EXPECT_TRUE(lowAir->visible());
    // The bar's scale is the share of air left: 5 of 100 gives 0.05.
    EXPECT_DOUBLE_EQ(bar->scaleX(), 0.05);
    // Empty is a state of its own: the low-air sign goes away at 0 although 0 is below the low
    // mark.
    h.setCurrAir(0);
    EXPECT_FALSE(lowAir->visible());
    // Taking 10 from 3 stops at 0 instead of going to -7, and adding 500 then stops at the maximum
    // of 100.
    h.setCurrAir(3);
    h.decAir(10);
    EXPECT_EQ(h.currAir(), 0);
    h.incAir(500);
    EXPECT_EQ(h.currAir(), 100);

    // From here on the HUD is hidden. Its numbers must still follow the dive, so that they are
    // right when it is shown again, and no update may bring the HUD back into view.
    h.setVisible(false);
    h.setDepth(37);
    EXPECT_EQ(h.depthText(), "37M");
    // Adding the difference brings the total to exactly 1234567, whatever the harness left in the
    // purse.
    Main::inventory->addCoins(1234567 - Main::inventory->coinTotal());
    h.refreshCoins();
    EXPECT_EQ(h.coinText(), Main::formatCoinCount(1234567));
    // The comparison above would hold for whatever format formatCoinCount gives, so the thousands
    // separator is checked separately.
    EXPECT_NE(h.coinText().find(','), std::string::npos);
    // One off the 100 left by the clamped refill, this time while hidden.
    h.decAir(1);
    EXPECT_EQ(h.currAir(), 99);
    EXPECT_FALSE(h.hudClip()->visible());
    EXPECT_FALSE(h.tools()->visible());
}

TEST_F(HUDTest, PauseAfterTheDiveSendsOnlyTheReleaseAndFreezingDoesNotNest) {
    startDive();
    int pauses = 0;
    int ups = 0;
    // Declared after the counters that the listeners capture by reference, so it is destroyed
    // before them.
    platform::ListenerScope scope;
    hud().addEventListener(
        HUDManager::PAUSE_CLICKED, [&](platform::Event&) { ++pauses; }, scope);
    hud().addEventListener(
        HUDManager::HUD_BUTTON_UP, [&](platform::Event&) { ++ups; }, scope);
    auto pause = hud().hudClip()->getChildByName("PauseButton");
    pause->dispatchEvent(platform::MouseEvent::CLICK);
    // Establishes that the button works during the dive; without it the unchanged count after
    // endDive could also mean a dead button.
    EXPECT_EQ(pauses, 1);
    game().endDive();
    pause->dispatchEvent(platform::MouseEvent::CLICK);
    pause->dispatchEvent(platform::MouseEvent::MOUSE_UP);
    // After the dive the click is swallowed but the release still goes out. The count of one
    // release also shows that the clicks themselves sent none.
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(ups, 1);

    // Freezing is a flag and not a counter: two freezes are undone by one unfreeze, for the HUD
    // and for the tray that it freezes along with itself.
    hud().freeze();
    hud().freeze();
    hud().unfreeze();
    EXPECT_FALSE(hud().isFrozen());
    EXPECT_FALSE(hud().tools()->isFrozen());
}

// The press feedback's rules, each row on a fresh dive. The path runs from the diver's tile (a)
// one tile west (b) and then one south (c).
struct Press {
    // World x grows to the east and y to the south, so west is a negative tileWidth and south a
    // positive tileHeight. Only the last tile is solid, which makes the path end in something to
    // break.
    game::TileNode a = tileAt(0, 0);
    game::TileNode b = tileAt(-Main::tileWidth, 0);
    game::TileNode c = tileAt(-Main::tileWidth, Main::tileHeight, true);
    // The pointers lead into this object, so it must outlive their use. A case that changes a
    // tile, such as clearing c.isSolid, sees the change in the next path it asks for.
    std::vector<game::TileNode*> path() { return {&a, &b, &c}; }
};

// One row of the table. The check is a plain function pointer, so its lambda may not capture
// anything and gets all it needs as arguments. The name becomes part of the test's name, where
// GoogleTest accepts only letters, digits and underscores and wants no duplicates.
struct PressCase {
    const char* name;
    void (*check)(HUDManager& h, DiveHarness& dive, Press& p);
};

const PressCase PRESS_CASES[] = {
    {"AReleaseBeforeAnyPathLeavesTheRippleWhereItIs",
     [](HUDManager& h, DiveHarness& dive, Press&) {
         // No path has been shown on this fresh dive, so the release has no target to glide to. A
         // ripple that glided anyway would have left its start within the three ticks.
         h.showTap(200, 300);
         EXPECT_TRUE(h.isTapShown());
         const auto start = h.tapWorld();
         h.releaseTap(true);
         dive.ticks(3);
         EXPECT_DOUBLE_EQ(h.tapWorld().x, start.x);
         EXPECT_DOUBLE_EQ(h.tapWorld().y, start.y);
     }},
    {"WestThenSouthGivesACornerAndAnEndWithTheBreakOnTheSolidTile",
     [](HUDManager& h, DiveHarness&, Press& p) {
         // Three tiles give two segments. Tile b is entered from a on its east and left to the
         // south, hence "corner e-s"; c is entered from b on its north, hence "end n", with "
         // break" added because it is solid.
         h.showPlayerPath(p.path());
         ASSERT_EQ(h.pathShown(), 2u) << "none on the diver's own tile";
         EXPECT_EQ(h.pathSegments()[0]->type(), "corner e-s");
         EXPECT_EQ(h.pathSegments()[1]->type(), "end n break");
         // Same route, but c is now open: only the break mark may go, and the new path must
         // replace the old segments instead of adding to them.
         p.c.isSolid = false;
         h.showPlayerPath(p.path());
         ASSERT_EQ(h.pathShown(), 2u);
         EXPECT_EQ(h.pathSegments()[1]->type(), "end n");
     }},
    {"ASingleTilePathDrawsNothingAndKeepsThePreviewAndItsTarget",
     [](HUDManager& h, DiveHarness&, Press& p) {
         h.showPlayerPath(p.path());
         // A path holding just the diver's tile has no step to draw. It is ignored as a whole, so
         // the two segments and the glide target of the earlier path both survive.
         h.showPlayerPath({&p.a});
         ASSERT_EQ(h.pathShown(), 2u);
         EXPECT_EQ(h.pathSegments()[1]->type(), "end n break");
         // The ripple still glides a fifth of the way to the middle of the last path's end.
         h.showTap(200, 300);
         const auto start = h.tapWorld();
         h.releaseTap(true);
         // One update covers 0.2 of the distance still left. The target is the middle of tile c,
         // half a tile in from its corner on both axes, and not the corner held in pos.
         h.update();
         const double toX = p.c.pos.x + Main::tileWidth / 2.0;
         const double toY = p.c.pos.y + Main::tileHeight / 2.0;
         EXPECT_DOUBLE_EQ(h.tapWorld().x, start.x + (toX - start.x) * 0.2);
         EXPECT_DOUBLE_EQ(h.tapWorld().y, start.y + (toY - start.y) * 0.2);
     }},
    {"TheSameTipAgainStaysAnotherReplacesItAndAnUnknownOneChangesNothing",
     [](HUDManager& h, DiveHarness&, Press&) {
         h.showTap(200, 300);
         h.showTip(HUDManager::TIP_TYPE_ATTACK);
         const auto first = h.tipClip();
         ASSERT_NE(first, nullptr);
         h.updateTapPos(260, 320);
         EXPECT_EQ(first->x(), 260) << "it follows the finger";
         // 999 is a marker: had the repeated request placed the tip again or rebuilt it, this x
         // would be overwritten.
         first->setX(999);
         h.showTip(HUDManager::TIP_TYPE_ATTACK);
         EXPECT_EQ(h.tipClip(), first);
         EXPECT_EQ(h.tip(), HUDManager::TIP_TYPE_ATTACK);
         EXPECT_EQ(first->x(), 999) << "asked again, it is left where it is";
         h.showTip(HUDManager::TIP_TYPE_OPEN);
         EXPECT_EQ(h.tip(), HUDManager::TIP_TYPE_OPEN);
         EXPECT_NE(h.tipClip(), first);
         // The capture starts only now, so the trace it finds comes from the unknown type. That
         // request must leave the current tip standing instead of clearing it.
         platform::TraceCapture traces;
         h.showTip("dance");
         EXPECT_EQ(h.tip(), HUDManager::TIP_TYPE_OPEN);
         EXPECT_TRUE(traces.contains("Unknown tip type"));
         h.hideTip();
         EXPECT_EQ(h.tip(), "");
     }},
    {"AFadeRemovesThePathInItsSeventeenthUpdate",
     [](HUDManager& h, DiveHarness&, Press& p) {
         h.showPlayerPath(p.path());
         h.releaseTap(true);
         EXPECT_TRUE(h.isPathFading());
         // Sixteen updates bring the path down to an alpha of about 0.10 with both segments still
         // in place; the seventeenth takes them away and ends the fade. The tolerance absorbs
         // rounding.
         for (int i = 0; i < 16; ++i) {
             h.update();
         }
         EXPECT_EQ(h.pathShown(), 2u);
         EXPECT_NEAR(h.pathSegments()[0]->renderObj->alpha(), 0.10, 1e-9);
         h.update();
         EXPECT_EQ(h.pathShown(), 0u);
         EXPECT_FALSE(h.isPathFading());
     }},
    {"APathDrawnMidFadeStopsTheFadeAndShowsAtFullOpacity",
     [](HUDManager& h, DiveHarness&, Press& p) {
         h.showPlayerPath(p.path());
         h.releaseTap(true);
         // Five updates leave the old path partly faded, well short of the seventeenth that would
         // remove it.
         for (int i = 0; i < 5; ++i) {
             h.update();
         }
         h.showPlayerPath(p.path());
         EXPECT_FALSE(h.isPathFading());
         // An update runs before the opacity is read, so a fade still at work underneath would
         // show up as an alpha below 1.
         h.update();
         EXPECT_DOUBLE_EQ(h.pathSegments()[0]->renderObj->alpha(), 1);
         // Thirty updates outlast the seventeen a whole fade takes, so a leftover fade would have
         // removed the path by now.
         for (int i = 0; i < 30; ++i) {
             h.update();
         }
         EXPECT_EQ(h.pathShown(), 2u) << "it stays until a release fades it";
     }},
    {"WhileHiddenAPressShowsNoRippleTipOrPath",
     [](HUDManager& h, DiveHarness&, Press& p) {
         // Hiding comes before the press. The requests made meanwhile are dropped: they leave no
         // ripple, no segments and an empty tip name.
         h.setVisible(false);
         h.showTap(200, 300);
         EXPECT_FALSE(h.isTapShown());
         h.showPlayerPath(p.path());
         h.showTip(HUDManager::TIP_TYPE_BASH);
         EXPECT_EQ(h.pathShown(), 0u);
         EXPECT_EQ(h.tip(), "");
     }},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PressCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const PressCase& c, std::ostream* out) {
    *out << c.name;
}

// The harness already brings the test fixture, so only the parameter interface is added; deriving
// from TestWithParam would bring in a second fixture base.
class PressFeedback : public DiveHarness, public ::testing::WithParamInterface<PressCase> {};

// Each row gets its own dive and its own tiles, so a row may hide the HUD or change a tile without
// touching the next one.
TEST_P(PressFeedback, FollowsItsRule) {
    startDive();
    Press p;
    GetParam().check(hud(), *this, p);
}

// The generator puts the row's name in place of its index, so that a single rule can be picked out
// with a test filter.
INSTANTIATE_TEST_SUITE_P(HUDTest, PressFeedback, ::testing::ValuesIn(PRESS_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HUDTest, TheTwentySegmentTypesTurnAndShiftAndTheDotsScaleWithTheArt) {
    startHub();
    // One row per type without its break form. dx and dy are the shift from the tile's corner that
    // the rotation calls for, and dots is the number of children without the break mark.
    struct Case {
        std::string type;
        double rotation;
        double dx, dy;
        std::size_t dots;
    };
    // The art turns about its top left corner, which swings it off its tile. A turn of 90 puts it
    // to the left, so it moves right by w; -90 puts it above, so it moves down by t; 180 needs
    // both.
    const double w = Main::tileWidth;
    const double t = Main::tileHeight;
    const std::vector<Case> cases = {
        {"horiz line", 0, 0, 0, 5},  {"vert line", 90, w, 0, 5},   {"corner e-s", 0, 0, 0, 4},
        {"corner s-w", 90, w, 0, 4}, {"corner w-n", 180, w, t, 4}, {"corner n-e", -90, 0, t, 4},
        {"end w", 0, 0, 0, 3},       {"end n", 90, w, 0, 3},       {"end e", 180, w, t, 3},
        {"end s", -90, 0, t, 3},
    };
    for (const auto& c : cases) {
        // Ten base types, each with and without " break", make the twenty. The break adds one
        // child and must change neither the turn nor the shift.
        for (const bool isBreak : {false, true}) {
            HUDPathSegment s(10, 20, c.type + (isBreak ? " break" : ""));
            SCOPED_TRACE(s.type());
            EXPECT_DOUBLE_EQ(s.renderObj->rotation(), c.rotation);
            EXPECT_DOUBLE_EQ(s.worldX, 10 + c.dx);
            EXPECT_DOUBLE_EQ(s.worldY, 20 + c.dy);
            EXPECT_EQ(static_cast<std::size_t>(s.renderObj->numChildren()),
                      c.dots + (isBreak ? 1 : 0));
        }
    }
    // The points are laid out for a scaler of 3, so at 3 they are used as they stand and at 6 each
    // coordinate doubles. The dots must be children in the order of the points.
    for (const int scaler : {3, 6}) {
        const int saved = Main::bitmapScaler;
        Main::bitmapScaler = scaler;
        HUDPathSegment s(0, 0, "horiz line");
        for (std::size_t i = 0; i < HUDPathSegment::STRAIGHT_POINTS.size(); ++i) {
            const auto dot = s.renderObj->getChildAt(static_cast<int>(i));
            EXPECT_DOUBLE_EQ(dot->x(), HUDPathSegment::STRAIGHT_POINTS[i].first * scaler / 3);
            EXPECT_DOUBLE_EQ(dot->y(), HUDPathSegment::STRAIGHT_POINTS[i].second * scaler / 3);
        }
        // The scaler is shared by the whole program. The checks above are non-fatal, so a failed
        // one still reaches this line and later tests see the old value.
        Main::bitmapScaler = saved;
    }
}

// Picks one outline out of the recorded drawing commands: each MoveTo starts a new polygon,
// counted from 0, and the LineTo commands after it belong to it. Returns an empty list when there
// is no polygon with that number.
std::vector<std::pair<double, double>> polygonPoints(const platform::Graphics& g, int which) {
    std::vector<std::pair<double, double>> out;
    // Starts at -1 so that the first MoveTo makes it 0, and a LineTo before any MoveTo matches no
    // polygon.
    int n = -1;
    for (const auto& command : g.commands()) {
        if (const auto* m = std::get_if<platform::MoveTo>(&command)) {
            ++n;
            if (n == which) {
                out.emplace_back(m->x, m->y);
            }
        } else if (const auto* l = std::get_if<platform::LineTo>(&command); l && n == which) {
            out.emplace_back(l->x, l->y);
        }
    }
    if (!out.empty()) {
        out.pop_back(); // the closing line back to the first point
    }
    return out;
}

TEST(UICircleFillTest, PiesOfEachQuarterAndTheEdges) {
    const double r = 90;
    struct Case {
        double percent;
        std::vector<std::pair<double, double>> points;
    };
    // The pie is cut from a diamond and not a circle: corners at the quarters, joined by straight
    // lines, clockwise from the top, with y growing downwards. A part ends in the centre (0, 0),
    // so 25 % is top, right, centre. A full pie needs no centre point, and 150 is drawn as 100.
    const std::vector<Case> cases = {
        {25, {{0, -r}, {r, 0}, {0, 0}}},
        {50, {{0, -r}, {r, 0}, {0, r}, {0, 0}}},
        {100, {{0, -r}, {r, 0}, {0, r}, {-r, 0}}},
        {150, {{0, -r}, {r, 0}, {0, r}, {-r, 0}}},
    };
    for (const auto& c : cases) {
        platform::Graphics g;
        vorn::utils::UICircleFill::draw(g, 0xFF00FF, c.percent, r);
        const auto points = polygonPoints(g, 0);
        SCOPED_TRACE(c.percent);
        ASSERT_EQ(points.size(), c.points.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_NEAR(points[i].first, c.points[i].first, 1e-9);
            EXPECT_NEAR(points[i].second, c.points[i].second, 1e-9);
        }
    }
    // The same Graphics serves all the calls below. Zero and negative shares must record nothing
    // at all, so the next pie drawn becomes polygon 0.
    platform::Graphics g;
    vorn::utils::UICircleFill::draw(g, 0xFF00FF, 0, r);
    vorn::utils::UICircleFill::draw(g, 0xFF00FF, -5, r);
    EXPECT_TRUE(g.empty());
    vorn::utils::UICircleFill::draw(g, 0xFF00FF, 99.9, r);
    // Just short of full there are the four corners, then the point on the edge where the pie
    // stops, then the centre: six points. The one at index 4 lies on the last side, between left
    // and top, so its x is negative.
    EXPECT_EQ(polygonPoints(g, 0).size(), 6u);
    EXPECT_LT(polygonPoints(g, 0)[4].first, 0);
    vorn::utils::UICircleFill::draw(g, 0xFF00FF, 25, r);
    // Drawing adds to the Graphics without clearing it: this pie is polygon 1 and the one before
    // is still there.
    EXPECT_EQ(polygonPoints(g, 1).size(), 3u);
}

} // namespace

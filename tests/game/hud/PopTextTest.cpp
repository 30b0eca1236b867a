// Pop texts with the real art and renderer: the image's layout with and without an icon, the
// timeline of one item, and removal in the very update that marks an item.
#include "Main.h"
#include "game/dive/Viewport.h"
#include "game/hud/PopTextItem.h"
#include "game/hud/PopTextManager.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/render/Install.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

namespace {

using game::PopTextItem;
using game::PopTextManager;

// Opaque red in ARGB order, a colour that can be told apart from the label when single pixels are
// read back.
std::shared_ptr<platform::BitmapData> solidIcon(int w, int h) {
    return std::make_shared<platform::BitmapData>(w, h, true, 0xFFFF0000);
}

// The alpha is the top byte of the 32-bit pixel, 0 for clear and 255 for opaque.
std::uint32_t alphaAt(const platform::BitmapData& image, int x, int y) {
    return image.getPixel32(x, y) >> 24;
}

// The upper bounds are exclusive, and an empty range gives false. Any alpha above 0 counts, so
// soft glyph edges are found too.
bool anyOpaqueIn(const platform::BitmapData& image, int x0, int x1, int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (alphaAt(image, x, y) > 0) {
                return true;
            }
        }
    }
    return false;
}

struct PopTextTest : testing::Test {
    // The tests read real pixels, so the renderer is installed first. The assets are loaded only
    // if no earlier suite in this process has done so.
    static void SetUpTestSuite() {
        platform::render::install();
        if (!platform::assets().loaded()) {
            platform::assets().loadInstalled();
        }
    }
    // menuScaler is shared by the whole program and several tests change it. It is set to 1 before
    // each test and put back after it, even when the test fails.
    void SetUp() override {
        savedScaler = Main::menuScaler;
        Main::menuScaler = 1;
    }
    void TearDown() override { Main::menuScaler = savedScaler; }

    // The image of one item added alone.
    std::shared_ptr<platform::BitmapData>
    imageOf(const std::string& label, const std::shared_ptr<platform::BitmapData>& icon = nullptr) {
        // The manager ends with this call, but the returned pointer keeps the image alive. The
        // image is made for the menuScaler in force now, so set the scale before calling.
        PopTextManager pops(target.get(), &camera);
        pops.addItem(0, 0, label, PopTextManager::DEFAULT_COLOUR, icon);
        return pops.items().back()->bitmapData();
    }

    double savedScaler = 1;
    std::shared_ptr<platform::Sprite> target = platform::make<platform::Sprite>();
    game::Viewport camera{0, 0, 960, 640};
};

TEST_F(PopTextTest, AnEmptyLabelStillLeavesItsFieldAndOutlineRightOfTheIcon) {
    ASSERT_TRUE(platform::assets().has("HUD_CombatTemplate"));
    const auto key = platform::assets().bitmapData("SkeletonKeyIcon");
    ASSERT_NE(key, nullptr);
    const auto empty = imageOf("");
    ASSERT_NE(empty, nullptr);
    // The 4 pixels of field and the outline's reach on both sides.
    EXPECT_GT(empty->width(), 4);
    EXPECT_GT(empty->height(), 0);
    const auto text = imageOf("MISS");
    // Guards against a label that is not drawn at all, which would be as wide as the empty one.
    EXPECT_GT(text->width(), empty->width());

    // 1.125 gives sizes that are not whole, which shows that the icon's scaled width is rounded up
    // before it is added to the label's.
    for (const double s : {1.0, 1.125, 2.0}) {
        Main::menuScaler = s;
        const auto plain = imageOf("");
        const auto withKey = imageOf("", key);
        EXPECT_EQ(withKey->width(), plain->width() + static_cast<int>(std::ceil(key->width() * s)))
            << "scale " << s;
        // The key is drawn on the left, scaled.
        const int iconTop = withKey->height() > key->height() * s
                                ? static_cast<int>((withKey->height() - key->height() * s) / 2)
                                : 0;
        EXPECT_TRUE(anyOpaqueIn(*withKey, 0, static_cast<int>(key->width() * s), iconTop,
                                withKey->height()))
            << "scale " << s;
    }
}

TEST_F(PopTextTest, TheShorterOfLabelAndIconIsCentredOnTheTaller) {
    for (const double s : {1.0, 1.125}) {
        Main::menuScaler = s;
        const auto plain = imageOf("-12");
        // A tall icon: the image takes its height, rounded up; the label moves down to its middle.
        const auto tall = imageOf("-12", solidIcon(6, 80));
        // At 1.125 the 80 pixels become exactly 90, while the 6 become 6.75 and are rounded up to
        // 7.
        const int tallH = static_cast<int>(std::ceil(80 * s));
        const int tallW = static_cast<int>(std::ceil(6 * s));
        EXPECT_EQ(tall->height(), tallH) << "scale " << s;
        EXPECT_EQ(tall->width(), plain->width() + tallW) << "scale " << s;
        const int labelTop = (tallH - plain->height()) / 2;
        // The band above the label must be clear and the middle must hold text. The search starts
        // one column to the right of the icon and stops one row early, which leaves room for the
        // icon's soft edge and for rounding.
        EXPECT_FALSE(anyOpaqueIn(*tall, tallW + 1, tall->width(), 0, labelTop - 1))
            << "scale " << s;
        EXPECT_TRUE(anyOpaqueIn(*tall, tallW + 1, tall->width(), labelTop, tallH - labelTop))
            << "scale " << s;
        // A small icon: the label's height, the icon in its middle.
        const auto small = imageOf("-12", solidIcon(4, 4));
        EXPECT_EQ(small->height(), plain->height()) << "scale " << s;
        // The 4 pixel icon is 4.5 high at 1.125. Row 0 above it must be clear, and the sample is
        // taken one pixel inside, away from the blended edge, so that it has the pure colour.
        const int iconTop = static_cast<int>((plain->height() - 4 * s) / 2);
        EXPECT_EQ(alphaAt(*small, 1, 0), 0u) << "scale " << s;
        EXPECT_EQ(small->getPixel32(1, iconTop + 1), 0xFFFF0000u) << "scale " << s;
    }
}

TEST_F(PopTextTest, TheLabelTakesTheColourItIsGiven) {
    PopTextManager pops(target.get(), &camera);
    pops.addItem(0, 0, "MMMM", 0xFF0000);
    const auto& image = *pops.items().back()->bitmapData();
    bool red = false;
    // Stops at the first fully opaque pixel that is clearly red. Thresholds are used instead of an
    // exact match, so that some blending with the outline does no harm.
    for (int y = 0; y < image.height() && !red; ++y) {
        for (int x = 0; x < image.width() && !red; ++x) {
            const auto p = image.getPixel32(x, y);
            red = (p >> 24) == 0xFF && ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) < 60 &&
                  (p & 0xFF) < 60;
        }
    }
    EXPECT_TRUE(red);
}

TEST_F(PopTextTest, AnItemHidesFlashesRisesFadesAndIsGoneAtItsFortyThirdUpdate) {
    // A camera away from zero separates world from screen: x must come out as worldX - 100 and y
    // as worldY - 50.
    camera.x = 100;
    camera.y = 50;
    PopTextManager pops(target.get(), &camera);
    pops.addItem(400, 300, "-3");
    ASSERT_EQ(pops.items().size(), 1u);
    const auto item = pops.items().front();
    const auto& image = *item->bitmapData();
    // The given point is the middle of the text, so the corner lies half the image's size to the
    // left and above, in whole pixels.
    EXPECT_EQ(item->worldX, 400 - image.width() / 2);
    EXPECT_EQ(item->worldY, 300 - image.height() / 2);
    EXPECT_FALSE(item->visible());
    EXPECT_EQ(target->numChildren(), 1);
    const std::int32_t startY = item->worldY;

    // The state after a total number of updates. The item is hidden for three, appears at the
    // fourth with a flash of 255 that falls to 0 by the sixteenth, and starts to fade at the
    // twenty-fifth. It rises a pixel per update once shown, so risen is updates - 3: at 42 it is
    // 39.
    struct Expect {
        int updates;
        bool visible;
        double offset;
        double alpha;
        int risen;
    };
    const Expect rows[] = {
        {3, false, 0, 1, 0},    {4, true, 255, 1, 1},    {7, true, 192, 1, 4},
        {10, true, 128, 1, 7},  {13, true, 64, 1, 10},   {16, true, 0, 1, 13},
        {24, true, 0, 1, 21},   {25, true, 0, 0.8, 22},  {34, true, 0, 0.2, 31},
        {37, true, 0, 0.1, 34}, {40, true, 0, 0.06, 37}, {42, true, 0, 0.06, 39},
    };
    int done = 0;
    for (const auto& row : rows) {
        // done carries over from row to row, so the row for 7 runs only the three updates after 4.
        for (; done < row.updates; ++done) {
            pops.update();
        }
        SCOPED_TRACE(row.updates);
        EXPECT_EQ(item->visible(), row.visible);
        EXPECT_DOUBLE_EQ(item->colorTransform().redOffset, row.offset);
        EXPECT_DOUBLE_EQ(item->colorTransform().alphaOffset, row.offset);
        EXPECT_DOUBLE_EQ(item->colorTransform().redMultiplier, 1);
        EXPECT_DOUBLE_EQ(item->alpha(), row.alpha);
        EXPECT_EQ(item->worldY, startY - row.risen);
        EXPECT_DOUBLE_EQ(item->x(), item->worldX - 100);
        EXPECT_DOUBLE_EQ(item->y(), item->worldY - 50);
        EXPECT_FALSE(item->isRemove);
    }
    // Taken after update 42. The 43rd marks the item and takes it out of the list and off the
    // display in the same pass, without moving it once more.
    const double lastY = item->y();
    pops.update();
    EXPECT_TRUE(item->isRemove);
    EXPECT_TRUE(pops.items().empty());
    EXPECT_EQ(target->numChildren(), 0);
    EXPECT_EQ(item->parent(), nullptr);
    // Marked and removed in one update: never placed again.
    EXPECT_DOUBLE_EQ(item->y(), lastY);
}

TEST_F(PopTextTest, ItemsAnimateOnTheirOwnAndALeavingItemMakesRoomForTheLast) {
    PopTextManager pops(target.get(), &camera);
    pops.addItem(0, 0, "A");
    // Gives A a lead of 20 updates, so that the items can show they keep their own time.
    for (int i = 0; i < 20; ++i) {
        pops.update();
    }
    pops.addItem(0, 0, "B");
    pops.addItem(0, 0, "C");
    pops.update();
    ASSERT_EQ(pops.items().size(), 3u);
    const auto a = pops.items()[0];
    const auto b = pops.items()[1];
    const auto c = pops.items()[2];
    EXPECT_EQ(a->animProgress, 21);
    EXPECT_EQ(b->animProgress, 1);
    EXPECT_EQ(c->animProgress, 1);
    // The newest items lie on top.
    EXPECT_EQ(target->getChildIndex(c.get()), 2);
    // A stands at 21, so 22 more bring it to 43, its last update, while B and C reach only 23.
    for (int i = 0; i < 22; ++i) {
        pops.update();
    }
    EXPECT_TRUE(a->isRemove);
    ASSERT_EQ(pops.items().size(), 2u);
    // The last item, C, moves into A's place instead of everything shifting down, so the list is
    // now C, B. Code that walks it must not count on the order of adding, and a removal must not
    // make an update skip or repeat the item that moved: B has all its 23.
    EXPECT_EQ(pops.items()[0], c);
    EXPECT_EQ(pops.items()[1], b);
    EXPECT_EQ(b->animProgress, 23);
    EXPECT_FALSE(target->contains(a.get()));
    EXPECT_TRUE(target->contains(b.get()));
}

TEST_F(PopTextTest, DisposeLeavesTheShownItemsWhereTheyAre) {
    auto pops = std::make_unique<PopTextManager>(target.get(), &camera);
    pops->addItem(10, 10, "0");
    // Five updates are enough to bring the item out of its hidden start, so that it is really on
    // show when the manager goes.
    for (int i = 0; i < 5; ++i) {
        pops->update();
    }
    const auto item = pops->items().front();
    const double x = item->x();
    // Disposing and then destroying the manager only ends the animation. The item stays in the
    // target's display list, visible and in the same place, and clearing it away is left to the
    // target's owner.
    pops->dispose();
    pops.reset();
    EXPECT_TRUE(target->contains(item.get()));
    EXPECT_TRUE(item->visible());
    EXPECT_DOUBLE_EQ(item->x(), x);
}

} // namespace

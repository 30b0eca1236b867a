// The bottle and record pop-ups as the hub opens them from the collection screen's taps: each
// id's own pictures cut into smoothed slices, an unknown id leaving the holders empty with its
// line, the dark cover, and a double Ok that still ends once.
#include "main/HubWorld.h"

#include "game/hud/PopUpArt.h"
#include "menu/popups/CollectionVinylPopUp.h"
#include "menu/popups/MessageBottlePopUp.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "vorn/utils/BitmapSlicer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

namespace {

using menu::CollectionVinylPopUp;
using menu::MessageBottlePopUp;
using platform::DisplayObjectContainer;
using vorn::framework::ScreenEvent;

struct BottleVinyl : hubtest::HubWorld {
    std::vector<std::string> outs;

    void SetUp() override {
        HubWorld::SetUp();
        start(960, 640);
        ticks(1);
        // A quiet screen under the pop-ups in place of the splash and title, which would bring
        // their own pop-ups.
        registerStandIns(true);
        hub->gotoScreen(Main::MAIN_MENU);
        hub->addEventListener(
            ScreenEvent::SCREEN_OUT,
            [this](platform::Event& e) {
                if (auto* out = dynamic_cast<ScreenEvent*>(&e)) {
                    outs.push_back(out->name + "|" + out->param);
                }
            },
            platform::ListenerOwner::strong());
    }

    void click(const std::string& name, const std::string& param) {
        ScreenEvent event(ScreenEvent::BUTTON_CLICKED, name, param);
        hub->dispatchEvent(event);
    }
};

// The slicer in `holder` shows `picture`: slices of at most 251 pixels a side, smoothed, that
// put back together give the picture's pixels. Returns a print of the pixels, to tell pictures
// apart.
std::string expectSlicesOf(const std::shared_ptr<DisplayObjectContainer>& holder,
                           const std::string& picture) {
    EXPECT_EQ(holder->numChildren(), 1) << picture;
    auto slicer = holder->numChildren() == 1
                      ? std::dynamic_pointer_cast<vorn::utils::BitmapSlicer>(holder->getChildAt(0))
                      : nullptr;
    if (!slicer) {
        ADD_FAILURE() << "no slices of " << picture;
        return "";
    }
    const auto source = game::PopUpArt::picture(picture);
    // FNV-1a over every slice's pixels.
    std::uint64_t print = 1469598103934665603ull;
    for (int i = 0; i < slicer->numChildren(); ++i) {
        auto bitmap = std::dynamic_pointer_cast<platform::Bitmap>(slicer->getChildAt(i));
        if (!bitmap || !bitmap->bitmapData()) {
            ADD_FAILURE() << "slice " << i << " of " << picture << " is no bitmap";
            continue;
        }
        const auto& data = *bitmap->bitmapData();
        EXPECT_TRUE(bitmap->smoothing());
        EXPECT_LE(data.width(), 251);
        EXPECT_LE(data.height(), 251);
        // Corners and middle of the slice against the picture at the slice's place.
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{data.width() - 1, data.height() - 1},
                                   std::pair{data.width() / 2, data.height() / 2}}) {
            const int sx = static_cast<int>(bitmap->x()) + x;
            const int sy = static_cast<int>(bitmap->y()) + y;
            EXPECT_EQ(data.getPixel32(x, y), source->getPixel32(sx, sy))
                << picture << " slice " << i << " at " << sx << "," << sy;
        }
        for (int y = 0; y < data.height(); ++y) {
            for (int x = 0; x < data.width(); ++x) {
                print = (print ^ data.getPixel32(x, y)) * 1099511628211ull;
            }
        }
    }
    EXPECT_GE(slicer->width(), source->width() - 1);
    return std::to_string(print);
}

TEST_F(BottleVinyl, EachBottleShowsItsOwnStoryMaskedByTheScroll) {
    std::set<std::string> prints;
    std::vector<std::string> ids(MessageBottlePopUp::BOTTLE_IDS.begin(),
                                 MessageBottlePopUp::BOTTLE_IDS.end());
    ids.insert(ids.end(), {"Story_Purple", "Vinyl_Blue", ""});
    for (const std::string& id : ids) {
        SCOPED_TRACE(id);
        const bool known = id.rfind("Story_", 0) == 0 && id != "Story_Purple";
        platform::TraceCapture traces;
        click("Show bottle message", id);
        auto* bottle = dynamic_cast<MessageBottlePopUp*>(hub->popUp().get());
        ASSERT_NE(bottle, nullptr);
        auto holder = bottle->messageHolder();
        ASSERT_NE(holder, nullptr);
        // Masked by the scroll's own shape, whatever the id.
        auto scroll = bottle->screenAsset->getChildByNameAs<DisplayObjectContainer>("Scroll");
        ASSERT_NE(scroll, nullptr);
        EXPECT_EQ(holder->mask(), scroll->getChildByName("Mask"));
        EXPECT_EQ(traces.contains(MessageBottlePopUp::UNKNOWN_ID), !known);
        if (known) {
            EXPECT_TRUE(prints.insert(expectSlicesOf(holder, "MessageImage_" + id)).second)
                << "the same picture as another bottle";
        } else {
            EXPECT_EQ(holder->numChildren(), 0);
        }
    }
}

TEST_F(BottleVinyl, EachRecordShowsItsOwnSleeveAndDisc) {
    std::set<std::string> prints;
    std::vector<std::string> ids(CollectionVinylPopUp::RECORD_IDS.begin(),
                                 CollectionVinylPopUp::RECORD_IDS.end());
    ids.insert(ids.end(), {"Vinyl_Black", "Story_Red", ""});
    for (const std::string& id : ids) {
        SCOPED_TRACE(id);
        const bool known = id.rfind("Vinyl_", 0) == 0 && id != "Vinyl_Black";
        platform::TraceCapture traces;
        click("Show vinyl", id);
        auto* record = dynamic_cast<CollectionVinylPopUp*>(hub->popUp().get());
        ASSERT_NE(record, nullptr);
        auto sleeve = record->sleeveHolder();
        auto disc = record->discHolder();
        ASSERT_NE(sleeve, nullptr);
        ASSERT_NE(disc, nullptr);
        EXPECT_EQ(traces.contains(CollectionVinylPopUp::UNKNOWN_ID), !known);
        if (known) {
            EXPECT_TRUE(prints.insert(expectSlicesOf(sleeve, "RecordSleeve_" + id)).second);
            EXPECT_TRUE(prints.insert(expectSlicesOf(disc, "RecordDisc_" + id)).second);
        } else {
            EXPECT_EQ(sleeve->numChildren(), 0);
            EXPECT_EQ(disc->numChildren(), 0);
        }
    }
}

// Ok stays armed: a second tap restarts the out animation, and the pop-up still ends once.
TEST_F(BottleVinyl, ADoubleOkRestartsTheOutAnimationAndEndsOnce) {
    struct Case {
        const char* click;
        const char* id;
        std::string outName;
        int inStop, outStart, outEnd;
    };
    for (const Case& c :
         {Case{"Show bottle message", "Story_Green", MessageBottlePopUp::OUT_NAME, 48, 49, 100},
          Case{"Show vinyl", "Vinyl_White", CollectionVinylPopUp::OUT_NAME, 35, 36, 87}}) {
        SCOPED_TRACE(c.outName);
        outs.clear();
        click(c.click, c.id);
        auto shown = hub->popUp();
        ASSERT_NE(shown, nullptr);
        auto clip = shown->screenAsset;
        ticks(c.inStop + 5);
        EXPECT_EQ(clip->currentFrame(), c.inStop) << "the in animation rests";
        auto ok = clip->getChildByName("OkButton");
        ASSERT_NE(ok, nullptr);
        const auto b = ok->getBounds(stage.get());
        tap(b.left() + b.width / 2, b.top() + b.height / 2);
        ticks(5);
        const int firstOut = clip->currentFrame();
        EXPECT_GT(firstOut, c.outStart);
        tap(b.left() + b.width / 2, b.top() + b.height / 2);
        EXPECT_LT(clip->currentFrame(), firstOut) << "the second tap starts the out again";
        ticks(c.outEnd - c.outStart + 5);
        EXPECT_EQ(outs, std::vector<std::string>{c.outName + "|"});
        EXPECT_EQ(hub->popUp(), nullptr);
    }
}

} // namespace

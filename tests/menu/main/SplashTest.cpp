// The maker's splash on the real hub: fitting and side bars, the sign-in requests at the end of
// the fade-in and at the first tap, the tap that skips to "out", and the hand-over to the title.
#include "main/HubWorld.h"

#include "menu/main/DeveloperScreen.h"
#include "menu/main/MenuBkManager.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "utils/InventoryManager.h"

using namespace hubtest;
using menu::DeveloperScreen;

namespace {
// Runs the splash on a whole hub and follows it by the frame number of its design. `start` opens
// the hub on the splash, `runToFrame` plays up to a given frame, and `tap` sends a touch that may
// make the design jump or ask for sign-in. What happened is read from the hub's event log, from
// the frames stored by `recordRequestFrames`, and from the fake game service. Cases with several
// setups call `stop` after each so the next `start` begins with a new hub. The text here is the
// log entry of a sign-in request.
const std::string REQUEST = "Button clicked Developer trigger sign in";

struct Splash : HubWorld {
    // Null as soon as another screen is current, which is how the loops below notice the
    // hand-over.
    DeveloperScreen* splash() const { return dynamic_cast<DeveloperScreen*>(hub->screen().get()); }
    int frame() const { return splash()->screenAsset->currentFrame(); }
    // Ticks until the design shows `target`.
    void runToFrame(int target) {
        // The splash is tested first because `frame()` reads through it. Nothing is ticked if the
        // target frame has already been reached or passed.
        while (splash() && frame() < target) {
            ticks(1);
        }
    }
    std::vector<int> requestFrames;
    // Call it after `start`, since it listens on the hub. The frame is taken while the event is
    // being sent, before the design can move on, so it tells at which frame the request was made.
    void recordRequestFrames() {
        hub->addEventListener(
            ScreenEvent::BUTTON_CLICKED,
            [this](platform::Event& e) {
                auto* s = dynamic_cast<ScreenEvent*>(&e);
                if (s && s->name == DeveloperScreen::SIGN_IN_REQUEST && splash()) {
                    requestFrames.push_back(frame());
                }
            },
            platform::ListenerOwner::strong());
    }
};
} // namespace

TEST_F(Splash, SideBarsFillTheMarginsOfAWideScreenInTheDesignsUnits) {
    struct Case {
        int w, h;
        bool bars;
        double scale, x;
    };
    // The design is 960x640 and is scaled to the screen's height, then centred. For 2400x1080 the
    // scale is 1080 / 640 = 1.6875, the design is 1620 wide, and (2400 - 1620) / 2 = 390 is left
    // on each side. At 2048x1536 it is 2304 wide, so x is -128 and there is no margin to fill.
    for (const Case& c : {Case{2400, 1080, true, 1.6875, 390}, Case{960, 640, false, 1, 0},
                          Case{2048, 1536, false, 2.4, -128}, Case{1280, 720, true, 1.125, 100}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        start(c.w, c.h);
        ASSERT_NE(splash(), nullptr);
        const auto& design = splash()->screenAsset;
        EXPECT_DOUBLE_EQ(design->scaleX(), c.scale);
        EXPECT_DOUBLE_EQ(design->scaleY(), c.scale);
        EXPECT_DOUBLE_EQ(design->x(), c.x);
        EXPECT_EQ(bool(splash()->leftBar()), c.bars);
        EXPECT_EQ(bool(splash()->rightBar()), c.bars);
        if (c.bars) {
            // The bars are children of the scaled design, so the screen margin is converted back
            // to design units: 390 / 1.6875 is about 231.1.
            const double margin = c.x / c.scale;
            const auto& left = splash()->leftBar();
            const auto& right = splash()->rightBar();
            EXPECT_EQ(left->bitmapData(), right->bitmapData()) << "one shared pixel";
            EXPECT_EQ(left->bitmapData()->width(), 1);
            EXPECT_EQ(left->bitmapData()->getPixel32(0, 0), 0xFF000000u);
            EXPECT_DOUBLE_EQ(left->x(), -margin);
            // The right bar starts one unit inside the design, so that no seam shows between the
            // two.
            EXPECT_DOUBLE_EQ(right->x(), 960 - 1);
            for (const auto& bar : {left, right}) {
                // The fraction is cut and 3 added: 231.1 gives 234. The left bar then runs from
                // -231.1 to 2.9, past the design's edge, and the right one from 959 to 1193, past
                // the screen's edge at about 1191.1.
                EXPECT_DOUBLE_EQ(bar->width(), int(margin) + 3);
                EXPECT_DOUBLE_EQ(bar->height(), 640 + 1);
                EXPECT_DOUBLE_EQ(bar->y(), 0);
                EXPECT_LT(design->getChildIndex(bar.get()), 2) << "beneath the design's art";
            }
            // On the screen the bars reach both edges.
            EXPECT_LE(left->getBounds(stage.get()).left(), 0.0);
            EXPECT_GE(right->getBounds(stage.get()).right(), double(c.w));
        }
        stop();
    }
}

TEST_F(Splash, SignInIsAskedAtFrame25AndAtTheFirstTapOnly) {
    start();
    recordRequestFrames();
    runToFrame(40);
    // The fade-in asks by itself at frame 25, with no tap involved.
    EXPECT_EQ(requestFrames, (std::vector<int>{25}));
    tap(480, 320);
    ASSERT_EQ(requestFrames.size(), 2u);
    // The recorded frame shows the order of the steps. Had the tap asked before jumping, the
    // request would carry a frame near 40.
    EXPECT_GE(requestFrames[1], 90) << "the tap jumped to \"out\" before asking";
    EXPECT_LE(requestFrames[1], 91);
    tap(480, 320);
    tap(10, 10);
    EXPECT_EQ(requestFrames.size(), 2u) << "later taps do nothing";
    EXPECT_EQ(heardCount(REQUEST), 2u);
}

TEST_F(Splash, ATapBeforeTheOutFrameJumpsThereAndTheRunGoesOnToTheTitle) {
    start(2400, 1080);
    runToFrame(10);
    // The left margin is 390 pixels wide at this size, so x = 100 lies outside the design's own
    // area and the tap must still count.
    tap(100, 500); // on a side bar
    EXPECT_EQ(splash()->screenAsset->currentLabel(), DeveloperScreen::OUT_LABEL);
    EXPECT_LE(frame(), 91);
    // The jump lands before the fade-out, which has begun by frame 100 and sets the backdrop
    // drifting.
    EXPECT_FALSE(splash()->isFadingOut());
    runToFrame(100);
    EXPECT_TRUE(splash()->isFadingOut());
    EXPECT_EQ(Main::menuBackground->state(), menu::MenuBkManager::STATE_SCROLLING);
    while (splash()) {
        ticks(1);
        // The limit turns a splash that does not hand over into a failure instead of an endless
        // loop.
        ASSERT_LT(tick, 200);
    }
    EXPECT_EQ(*hub->currScreenName(), "menu.TitleScreen");
    EXPECT_EQ(heardCount("Screen out Developer splash"), 1u);
}

TEST_F(Splash, ATapAfterTheFadeOutBeganDoesNotJumpButStillAsks) {
    start();
    recordRequestFrames();
    runToFrame(105);
    tap(480, 320);
    // The tap itself plays one frame, so 105 becomes 106. A jump would have put the frame back
    // near 90.
    EXPECT_EQ(frame(), 106) << "played on, no jump back to \"out\"";
    EXPECT_EQ(requestFrames, (std::vector<int>{25, 105})) << "asked as the tap arrived";
}

TEST_F(Splash, UntouchedItRunsItsFramesAndHandsOverAtTheLast) {
    start();
    runToFrame(124);
    EXPECT_EQ(*hub->currScreenName(), "menu.DeveloperScreen");
    // Frame 124 still belongs to the splash, and the very next tick brings the title.
    ticks(1);
    EXPECT_EQ(*hub->currScreenName(), "menu.TitleScreen");
    EXPECT_EQ(Main::menuBackground->state(), menu::MenuBkManager::STATE_SCROLLING)
        << "the drift goes on behind the title";
    // Log entries start with the frame count, so this also proves that the title opened on this
    // tick and that nothing was heard after it.
    EXPECT_EQ(heard.back(), std::to_string(tick) + " Screen init menu.TitleScreen");
}

// --- the hub's once-per-run sign-in ---------------------------------------------------------

TEST_F(Splash, TheHubSignsInOnceAndOnlyAfterTheServiceSaidItIsReady) {
    using Request = platform::FakeGameService::Request;
    struct Case {
        const char* what;
        int initDelay;       // frames until the service reports itself initialised
        int tapAt;           // 0: no tap
        std::size_t signIns; // sign-in requests the service got
    };
    // A request made before the service is ready is dropped, not kept for later. With a delay of
    // 30 the request at frame 25 comes too early, so only a later tap can sign in. With a delay of
    // 1 the request at frame 25 succeeds, and the tap at 40 must not sign in again.
    for (const Case& c : {Case{"ready early, frame 25 and a tap", 1, 40, 1},
                          Case{"ready after frame 25, no tap", 30, 0, 0},
                          Case{"ready after frame 25, then a tap", 30, 60, 1}}) {
        SCOPED_TRACE(c.what);
        // The long delay has to be set before `start` for initialisation to use it. It is then put
        // back to 1 so that later requests are answered quickly.
        service->setDefaultDelay(c.initDelay);
        start();
        service->setDefaultDelay(1);
        if (c.tapAt > 0) {
            runToFrame(c.tapAt);
            tap(480, 320);
        }
        runToFrame(120);
        EXPECT_EQ(service->count(Request::SignIn), c.signIns);
        EXPECT_EQ(hub->gameServiceLoginTriggered(), c.signIns > 0);
        stop();
    }
}

TEST_F(Splash, ANewProfileSignedInLoadsTheCloudAutosaveOrQuietlyKeepsItsOwn) {
    using Request = platform::FakeGameService::Request;
    start();
    runToFrame(40);
    EXPECT_TRUE(Main::isCloudGaming);
    ASSERT_TRUE(Main::googlePlayer);
    // At least one call must exist before `back()` may be used on the list.
    ASSERT_GE(service->count(Request::Open), 1u);
    EXPECT_EQ(service->calls().back().name, Main::AUTOSAVE_SLOT);
    EXPECT_FALSE(hub->gameSaveIsAutoload()) << "no cloud copy: the load ends quietly";
    EXPECT_FALSE(hub->popUp()) << "and shows no alert";
    // The profile's own starting inventory is still in place after the load found nothing.
    EXPECT_TRUE(Main::inventory->isShipAvailable("Party"));
}

TEST_F(Splash, ANewProfileTakesTheCloudAutosaveWhenThereIsOne) {
    platform::SavedGame slot;
    slot.uniqueName = Main::AUTOSAVE_SLOT;
    ASSERT_TRUE(slot.data.writeUTF(
        R"({"settingMute": false, "customSettings": {"CoinTotal": "5555", "DivesStarted": "3",)"
        R"( "SaveFormatVersion": "2.5"}})"));
    // The slot must be in the service before the hub starts, because the load follows the sign-in
    // at frame 25.
    service->putSlot(slot);
    start();
    runToFrame(40);
    EXPECT_FALSE(hub->gameSaveIsAutoload());
    EXPECT_EQ(Main::inventory->coinTotal(), 5555) << "the cloud's profile replaced the new one";
    EXPECT_FALSE(hub->popUp());
}

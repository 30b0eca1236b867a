// The supply tray in a real dive: the boost slots through a boost's life, taps that must send
// nothing, boosts the dive starts on its own; and the low-air warning's sound.
#include "game/hud/HUDTools.h"
#include "game/hud/HUDManager.h"
#include "platform/backend/sdlaudio/SdlAudioOutput.h"
#include "platform/display/Graphics.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Sprite.h"
#include "platform/input/MouseEvent.h"
#include "platform/trace/Trace.h"
#include "support/DiveHarness.h"
#include "utils/InventoryManager.h"
#include "vorn/utils/AudioChannel.h"
#include "vorn/utils/AudioEntry.h"
#include "vorn/utils/AudioManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using divetest::DiveHarness;
using game::HUDManager;
using game::HUDTools;

// What the tests need to run the same steps on either boost: the slot's name in the tray, the
// supply's name in the inventory, the event a tap sends, and the calls that add one, use one up
// and report its wear in percent. use returns false once there is nothing left.
struct Boost {
    std::string slot;
    std::string supply;
    std::string event;
    std::function<void(utils::InventoryManager&)> add;
    std::function<bool(utils::InventoryManager&)> use;
    std::function<void(HUDTools&, std::int32_t)> progress;
};

const Boost BOOSTS[] = {
    {"DefIcon", "Def", "def up", [](auto& i) { i.addDefenceBuff(); },
     [](auto& i) { return i.useDefenceBuff(); },
     [](HUDTools& t, std::int32_t p) { t.setDefBuffProgress(p); }},
    {"AttIcon", "Att", "att up", [](auto& i) { i.addAttackBuff(); },
     [](auto& i) { return i.useAttackBuff(); },
     [](HUDTools& t, std::int32_t p) { t.setAttBuffProgress(p); }},
};

struct HUDToolsTest : DiveHarness {
    // This static function hides the harness's own of the same name, so the harness's suite set-up
    // has to be called by hand.
    static void SetUpTestSuite() {
        DiveHarness::SetUpTestSuite();
        // The real decoder, so that a played sound gets a channel (the test driver is silent).
        platform::SdlAudioOutput::installWavDecoder();
    }
    HUDTools& tray() { return *hud().tools(); }
    // A part that is missing counts as a failure in its own right. Returning just false would let
    // a check that something is hidden pass on a misspelt name.
    bool shown(const std::string& slot, const std::string& name) {
        auto part = tray().part(slot, name);
        EXPECT_NE(part, nullptr) << slot << "." << name;
        return part != nullptr && part->visible();
    }
    // Leaves exactly n of a boost in the inventory and redraws the tray.
    void holdExactly(const Boost& boost, int n) {
        // Uses up whatever the harness or an earlier step left, until the inventory refuses, and
        // then adds n. The boosts are used behind the tray's back, so this does not start them in
        // the tray, and the tray has to be told to redraw.
        while (boost.use(*Main::inventory)) {
        }
        for (int i = 0; i < n; ++i) {
            boost.add(*Main::inventory);
        }
        tray().refreshAtt();
        tray().refreshDef();
        // A fatal check leaves only this helper; the calling test goes on after it.
        ASSERT_EQ(Main::inventory->getSupplyCount(boost.supply), n);
    }
    // Counts the events of one type that the tray sends while the action runs. The listener lives
    // in a scope local to this call, so counts from separate calls do not mix.
    int countEvents(const std::string& type, const std::function<void()>& action) {
        int sent = 0;
        platform::ListenerScope scope;
        tray().addEventListener(
            type, [&](platform::Event&) { ++sent; }, scope);
        action();
        return sent;
    }
    // Sends the click straight to the button, with no pointer position or hit test, so it also
    // reaches a button that is not shown.
    void tap(const std::string& slot) {
        tray().part(slot, "Button")->dispatchEvent(platform::MouseEvent::CLICK);
    }
};

TEST_F(HUDToolsTest, TheLastBoostUsedShowsNoneAndTheActiveLookOnlyFromTheFirstCountedBlow) {
    startDive();
    for (const auto& boost : BOOSTS) {
        SCOPED_TRACE(boost.slot);
        holdExactly(boost, 1);
        EXPECT_TRUE(shown(boost.slot, "Button"));
        // With one boost held, the tap sends a single event and spends it. The slot then shows
        // None, and not yet the active look, although the boost is running.
        EXPECT_EQ(countEvents(boost.event, [&] { tap(boost.slot); }), 1);
        EXPECT_EQ(Main::inventory->getSupplyCount(boost.supply), 0);
        EXPECT_TRUE(shown(boost.slot, "None"));
        EXPECT_FALSE(shown(boost.slot, "Button"));
        EXPECT_FALSE(shown(boost.slot, "Count"));
        EXPECT_FALSE(shown(boost.slot, "Active"));
        // A report of 0 means no blow has been counted yet and must not bring up the active look;
        // the first real wear, 10 here, does.
        boost.progress(tray(), 0);
        EXPECT_FALSE(shown(boost.slot, "Active"));
        boost.progress(tray(), 10);
        EXPECT_TRUE(shown(boost.slot, "Active"));
        EXPECT_TRUE(shown(boost.slot, "None"));
        // With none left, the wear is drawn in ActiveFillHolder, beside None, and the dial stays
        // away.
        EXPECT_FALSE(shown(boost.slot, "Dial"));
        auto fill = std::dynamic_pointer_cast<platform::Sprite>(
            tray().part(boost.slot, "ActiveFillHolder"));
        ASSERT_NE(fill, nullptr);
        EXPECT_FALSE(fill->graphics().empty());
        // At 100 the boost is worn off: the active look goes, None stays because nothing was
        // restocked, and the flags checked after the loop are off.
        boost.progress(tray(), 100);
        EXPECT_FALSE(shown(boost.slot, "Active"));
        EXPECT_TRUE(shown(boost.slot, "None"));
    }
    EXPECT_FALSE(tray().isDefBuffActive());
    EXPECT_FALSE(tray().isAttBuffActive());
}

TEST_F(HUDToolsTest, ABoostButtonStaysHiddenUntilItsBoostHasWornOff) {
    startDive();
    for (const auto& boost : BOOSTS) {
        SCOPED_TRACE(boost.slot);
        // Two held means one remains after the tap. Unlike with the last one, the active look and
        // the count appear at once, before any wear is reported.
        holdExactly(boost, 2);
        tap(boost.slot);
        EXPECT_EQ(Main::inventory->getSupplyCount(boost.supply), 1);
        EXPECT_FALSE(shown(boost.slot, "Button"));
        EXPECT_TRUE(shown(boost.slot, "Active"));
        EXPECT_TRUE(shown(boost.slot, "Count"));
        EXPECT_FALSE(shown(boost.slot, "Dial"));
        // Through the whole wear the spare boost cannot be tapped; the dial stands in the button's
        // place and is drawn in IconFillHolder.
        for (const std::int32_t p : {10, 50, 90}) {
            boost.progress(tray(), p);
            EXPECT_FALSE(shown(boost.slot, "Button")) << p;
            EXPECT_TRUE(shown(boost.slot, "Dial")) << p;
        }
        auto dial =
            std::dynamic_pointer_cast<platform::Sprite>(tray().part(boost.slot, "IconFillHolder"));
        ASSERT_NE(dial, nullptr);
        EXPECT_FALSE(dial->graphics().empty());
        // Only the full 100 gives the button back, and it is back at once because one boost is
        // still held.
        boost.progress(tray(), 100);
        EXPECT_TRUE(shown(boost.slot, "Button"));
        EXPECT_FALSE(shown(boost.slot, "Active"));
        EXPECT_FALSE(shown(boost.slot, "Dial"));
    }
}

TEST_F(HUDToolsTest, TapsWithoutSupplyOrAfterTheDiveSendNothingAndSpendNothing) {
    startDive();
    // Air has no wear to report and so no row in BOOSTS; this smaller table lets all three slots
    // be tapped in the same way.
    struct Tap {
        std::string slot;
        std::string supply;
        std::string event;
    };
    const Tap taps[] = {
        {"AirIcon", "Air", "air up"}, {"AttIcon", "Att", "att up"}, {"DefIcon", "Def", "def up"}};
    // Air is emptied here by hand, as holdExactly serves only the two boosts.
    while (Main::inventory->useAirBoost()) {
    }
    for (const auto& boost : BOOSTS) {
        holdExactly(boost, 0);
    }
    tray().refreshAir();
    for (const auto& t : taps) {
        EXPECT_EQ(countEvents(t.event, [&] { tap(t.slot); }), 0) << t.slot;
        EXPECT_TRUE(shown(t.slot, "None")) << t.slot;
    }
    EXPECT_FALSE(tray().isAttBuffActive());
    EXPECT_FALSE(tray().isDefBuffActive());

    // Now every slot has one supply and a visible button, so it is the end of the dive alone that
    // makes the taps void.
    Main::inventory->addAirBoost();
    Main::inventory->addAttackBuff();
    Main::inventory->addDefenceBuff();
    tray().refreshAir();
    tray().refreshAtt();
    tray().refreshDef();
    game().endDive();
    for (const auto& t : taps) {
        // No event goes out, the count stays at 1 and the button is not swapped for the active
        // look: a refused tap leaves no trace.
        EXPECT_EQ(countEvents(t.event, [&] { tap(t.slot); }), 0) << t.slot;
        EXPECT_EQ(Main::inventory->getSupplyCount(t.supply), 1) << t.slot;
        EXPECT_TRUE(shown(t.slot, "Button")) << t.slot;
    }
    EXPECT_FALSE(tray().isAttBuffActive());
    EXPECT_FALSE(tray().isDefBuffActive());
}

TEST_F(HUDToolsTest, ABoostTheDiveStartsItselfLeavesTheButtonButAnEmergencyOneTakesIt) {
    startDive();
    for (const auto& boost : BOOSTS) {
        SCOPED_TRACE(boost.slot);
        holdExactly(boost, 1);
        // The dive reports the wear of a boost it gave (a perk): the tray's flag stays off.
        for (const std::int32_t p : {0, 10, 50}) {
            // These reports go through the HUD, as the dive sends them, and not straight to the
            // tray as boost.progress does. No tap came first, so even a wear of 50 must not hide
            // the button.
            if (boost.slot == "DefIcon") {
                hud().setDefBuffProgress(p);
            } else {
                hud().setAttBuffProgress(p);
            }
            EXPECT_TRUE(shown(boost.slot, "Button")) << p;
            EXPECT_FALSE(shown(boost.slot, "Active")) << p;
            EXPECT_FALSE(shown(boost.slot, "Dial")) << p;
        }
        boost.progress(tray(), 0);
    }
    EXPECT_FALSE(tray().isDefBuffActive());
    EXPECT_FALSE(tray().isAttBuffActive());
    // An emergency delivery is shown as the tray's own boost.
    tray().emergencyDefBuffTriggered();
    // Here the flag goes on without a tap. The loop left one Def in the inventory, so the button
    // is hidden because a boost is running and not for want of supply.
    EXPECT_TRUE(tray().isDefBuffActive());
    EXPECT_FALSE(shown("DefIcon", "Button"));
    EXPECT_TRUE(shown("DefIcon", "Active"));
}

TEST_F(HUDToolsTest, TheLowAirWarningSoundsOnceEachTimeTheAirFallsLow) {
    startDive();
    auto& h = hud();
    // Counts the active channels that carry the warning's sound. The null check passes over
    // channels that have no entry.
    auto plays = [] {
        int n = 0;
        for (const auto& channel : Main::audio->activeChannels()) {
            if (channel->audioEntryRef && channel->audioEntryRef->id == HUDManager::LOW_AIR_SOUND) {
                ++n;
            }
        }
        return n;
    };
    ASSERT_NE(Main::audio->entry(HUDManager::LOW_AIR_SOUND), nullptr);
    h.setMaxAir(100);
    h.setCurrAir(100);
    // The later checks compare with this count, so sounds already playing do not matter.
    const int before = plays();
    // The low mark is exclusive: 10 of 100 is silent and 9 is the first value that warns.
    h.setCurrAir(10);
    EXPECT_EQ(plays(), before) << "10 % is not yet low";
    h.setCurrAir(9);
    EXPECT_EQ(plays(), before + 1);
    // Still falling, 9 to 5 to 3, but low all along: what sounds is the step into low air,
    // whichever call lowers it.
    h.setCurrAir(5);
    h.decAir(2);
    EXPECT_EQ(plays(), before + 1) << "no second warning while it stays low";
    h.setCurrAir(0);
    EXPECT_EQ(plays(), before + 1) << "no air is not low air";
    // Rising to 50 leaves the low range and arms the warning again, so the drop to 1 sounds it a
    // second time.
    h.setCurrAir(50);
    h.setCurrAir(1);
    EXPECT_EQ(plays(), before + 2);
}

// Finds in a dive can carry a count past the shops' cap of nine; the tray still shows it.
TEST_F(HUDToolsTest, ACountPastTheShopsCapStillShowsItsOwnNumber) {
    startDive();
    while (Main::inventory->useAirBoost()) {
    }
    // The inventory itself takes all twelve; it was emptied first, so the count is exactly 12.
    for (int i = 0; i < 12; ++i) {
        Main::inventory->addAirBoost();
    }
    // Must be listening before the refresh, since a count without a frame of its own would be
    // reported during that call.
    platform::TraceCapture lines;
    tray().refreshAir();
    auto count = std::dynamic_pointer_cast<platform::MovieClip>(tray().part("AirIcon", "Count"));
    ASSERT_NE(count, nullptr);
    // The count is shown by moving the clip to the frame that belongs to the number, so 12 must
    // stand on frame 12 and not be held at 9.
    EXPECT_EQ(count->currentFrame(), 12);
    EXPECT_FALSE(lines.contains("Frame not found"));
}

} // namespace

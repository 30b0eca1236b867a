// The upgrade shop on the real hub, with the real upgrades table, inventory and art: offers
// drawn per level, buys with their lock, pause and switch, the sounds, and the buy reminder.
#include "main/HubWorld.h"

#include "game/data/DataRecord.h"
#include "game/data/UpgradesData.h"
#include "menu/MenuText.h"
#include "menu/shops/UpgradeScreen.h"
#include "menu/support/MenuTree.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/Bitmap.h"
#include "platform/display/TextField.h"
#include "platform/input/MouseEvent.h"
#include "utils/InventoryManager.h"
#include "vorn/utils/AudioChannel.h"
#include "vorn/utils/AudioEntry.h"
#include "vorn/utils/AudioManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace {

using menu::UpgradeScreen;
using menutest::find;
using menutest::textOf;
using platform::DisplayObject;
using platform::DisplayObjectContainer;
using platform::MovieClip;

// Opens the upgrade shop on a running hub and checks three things around each buy: what the panels
// show, what the inventory holds and which sounds the shop asked for. A test sets levels and coins
// through the fixture, opens the shop, taps or triggers a purchase and then moves time on with
// ticks. Panels are read through `lookOf`, which turns a display tree into plain strings and
// flags, so a look taken before a tick can be set against a later one. Here a missing object
// counts as not shown.
bool shown(const std::shared_ptr<DisplayObject>& at) {
    return at && at->visible();
}

// What a panel shows, read off the display tree.
struct PanelLook {
    std::string namePlate; // the bitmap's symbol, "" when none
    std::string picture;
    std::string description;
    std::string price;
    std::string priceFrame;
    bool priceShown;
    bool buyShown;
    bool equippedShown;
};

// The name of the upgrade bitmap that `holder` shows alone, found by its shared pixels.
std::string pictureIn(const std::shared_ptr<DisplayObject>& holder) {
    auto container = std::dynamic_pointer_cast<DisplayObjectContainer>(holder);
    // A missing holder, or one that is no container, gives "". A container with no child or with
    // two gives "0 children" or "2 children", so a failed comparison says what was there.
    if (!container || container->numChildren() != 1) {
        return container ? std::to_string(container->numChildren()) + " children" : "";
    }
    auto bitmap = std::dynamic_pointer_cast<platform::Bitmap>(container->getChildAt(0));
    if (!bitmap) {
        return "(not a bitmap)";
    }
    for (const char* kind : {"Air", "Drill", "Gun"}) {
        for (int level = 1; level <= 5; ++level) {
            for (const char* postfix : {"_Desc", "_Large"}) {
                const std::string name =
                    std::string("Upgrade_") + kind + std::to_string(level) + postfix;
                // The test is for the same pixel object, not for equal pixels. It works because
                // the library hands every instance of a bitmap symbol the same data, so at most 30
                // names need trying.
                if (platform::assets().bitmapData(name) == bitmap->bitmapData()) {
                    return name;
                }
            }
        }
    }
    return "(unknown bitmap)";
}

PanelLook lookOf(const std::shared_ptr<MovieClip>& panel) {
    auto icon = std::dynamic_pointer_cast<MovieClip>(find(panel, {"PriceIcon"}));
    // The values go in by position and must keep the order of PanelLook's fields. Two swapped
    // strings or flags would still compile and only show as puzzling failures.
    return {pictureIn(find(panel, {"NameHolder"})),
            pictureIn(find(panel, {"ImageHolder"})),
            textOf(find(panel, {"Description", "Holder"})),
            textOf(find(panel, {"PriceIcon", "PriceStar", "Holder"})),
            icon ? icon->currentLabel() : "",
            shown(find(panel, {"PriceIcon", "PriceStar"})),
            shown(find(panel, {"BuyNowButton"})),
            shown(find(panel, {"EquippedMessage"}))};
}

struct UpgradeShop : hubtest::HubWorld {
    // Keeps the opened screen alive after the hub has moved on, so the raw pointer from `open` can
    // still be asked whether the shop is disposed.
    std::shared_ptr<vorn::framework::Screen> held;

    void SetUp() override {
        HubWorld::SetUp();
        start(960, 640);
        ticks(1);
    }

    // Filled by the watch that `open` sets, in the order the shop asks for sounds. Opening again
    // does not clear it.
    std::vector<std::string> shopSounds;

    // The pointer returned is borrowed from `held`, so use it only until the next `open`. It is
    // nullptr when the hub shows another kind of screen. The sound watch is set once the screen
    // exists, so sounds asked for before that are not collected.
    UpgradeScreen* open() {
        hub->gotoScreen("menu.UpgradeScreen", true);
        held = hub->screen();
        auto* shop = dynamic_cast<UpgradeScreen*>(held.get());
        EXPECT_NE(shop, nullptr);
        if (shop != nullptr) {
            shop->setSoundWatch([this](const std::string& id) { shopSounds.push_back(id); });
        }
        ticks(1);
        return shop;
    }

    // The expected text goes through MenuText::fromData, because the panels are compared with the
    // converted text and not with the table's raw one.
    static std::string description(const std::string& type, int level) {
        const auto* record = Main::upgrades->getParamsByTypeAndLevel(type, level);
        return record ? menu::MenuText::fromData(record->text("description")) : "(none)";
    }
    static std::int32_t cost(const std::string& type, int level) {
        const auto* record = Main::upgrades->getParamsByTypeAndLevel(type, level);
        return record ? record->integer("cost") : -1;
    }
    // Raises the type to `level` through real purchases, paid for first.
    static void reach(const std::string& type, int level) {
        // Any type other than "air" and "drill" is read as the gun.
        const int held = type == "air"     ? Main::inventory->airUpgradeLevel()
                         : type == "drill" ? Main::inventory->drillUpgradeLevel()
                                           : Main::inventory->gunUpgradeLevel();
        // Levels are bought one at a time from the one above the held level. With air at 1,
        // `reach("air", 3)` pays for and buys 2, then 3; a level already held buys nothing. A
        // failed ASSERT_TRUE leaves only this helper, and the calling test runs on.
        for (int next = held + 1; next <= level; ++next) {
            Main::inventory->addCoins(cost(type, next));
            ASSERT_TRUE(Main::inventory->buyUpgrade(type, next)) << type << " " << next;
        }
    }
    static void setCoins(std::int32_t coins) {
        // Adds the difference to the present total, which is negative when the target is lower:
        // going from 500 to 0 adds -500. The cast makes the subtraction 64 bits wide.
        Main::inventory->addCoins(static_cast<std::int64_t>(coins) - Main::inventory->coinTotal());
    }
    void tapBuy(const std::shared_ptr<MovieClip>& panel) {
        auto buy = find(panel, {"BuyNowButton"});
        ASSERT_NE(buy, nullptr);
        platform::Event click(platform::MouseEvent::CLICK, true);
        // The click goes straight to the button with no pointer position involved, so a test can
        // also tap while the panel hides the button. The lock tests depend on that.
        buy->dispatchEvent(click);
    }
};

TEST_F(UpgradeShop, EachPanelOffersTheNextLevelUnderThePlayersOwnPlateAndPicture) {
    reach("air", 3);
    reach("drill", 5);
    auto* shop = open();
    ASSERT_NE(shop, nullptr);
    for (const char* type : {"air", "drill", "gun"}) {
        EXPECT_EQ(shop->maxLevel(type), 5) << type;
    }

    // Air is held at level 3, so the plate and picture are level 3's, while the text and price are
    // those of level 4, the one on offer.
    const PanelLook air = lookOf(shop->panel("air"));
    EXPECT_EQ(air.namePlate, "Upgrade_Air3_Desc");
    EXPECT_EQ(air.picture, "Upgrade_Air3_Large");
    EXPECT_EQ(air.description, description("air", 4));
    EXPECT_EQ(air.price, Main::formatCoinCount(cost("air", 4)));
    EXPECT_EQ(air.priceFrame, "InStock");
    EXPECT_TRUE(air.priceShown && air.buyShown);
    EXPECT_FALSE(air.equippedShown);

    // At the top: the top level's own text and plate, the level-4 picture, no price or Buy.
    const PanelLook drill = lookOf(shop->panel("drill"));
    EXPECT_EQ(drill.namePlate, "Upgrade_Drill5_Desc");
    EXPECT_EQ(drill.picture, "Upgrade_Drill4_Large");
    EXPECT_EQ(drill.description, description("drill", 5));
    EXPECT_EQ(drill.priceFrame, "Max");
    EXPECT_FALSE(drill.priceShown || drill.buyShown);
    EXPECT_TRUE(drill.equippedShown);

    // The gun was not raised, so it stands at level 1 and offers level 2.
    const PanelLook gun = lookOf(shop->panel("gun"));
    EXPECT_EQ(gun.namePlate, "Upgrade_Gun1_Desc");
    EXPECT_EQ(gun.description, description("gun", 2));
    for (const char* type : {"air", "drill", "gun"}) {
        EXPECT_TRUE(shop->panel(type)->visible()) << type;
        EXPECT_FALSE(shop->isAnimLock(type)) << type;
    }
}

TEST_F(UpgradeShop, ATypeWithOnlyItsFirstLevelOpensAtMax) {
    // The table keeps only level 1 of the harpoon gun.
    for (auto& record : Main::upgrades->lookUp) {
        if (record && record->text("type") == "gun" && record->integer("level") > 1) {
            // Slots are emptied in place, not erased, so the loop stays valid and the table keeps
            // its length. Whatever walks the table afterwards meets null entries.
            record.reset();
        }
    }
    auto* shop = open();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->maxLevel("gun"), 1);
    EXPECT_EQ(shop->maxLevel("air"), 5);
    const PanelLook gun = lookOf(shop->panel("gun"));
    // The held level 1 is now also the highest, so the panel opens as it would at level 5 of a
    // full table.
    EXPECT_EQ(gun.priceFrame, "Max");
    EXPECT_FALSE(gun.buyShown);
    EXPECT_EQ(gun.description, description("gun", 1));
}

TEST_F(UpgradeShop, ABuyLocksItsPanelThroughAnimationPauseAndSwitchWhileTheOthersStillBuy) {
    setCoins(100000);
    auto* shop = open();
    ASSERT_NE(shop, nullptr);
    auto air = shop->panel("air");
    tapBuy(air);
    ASSERT_EQ(Main::inventory->airUpgradeLevel(), 2);
    EXPECT_EQ(shopSounds, std::vector<std::string>{"upgrade air"});
    EXPECT_EQ(textOf(find(shop->buttonHolder(), {"CoinTotal", "Value"})),
              Main::formatCoinCount(Main::inventory->coinTotal()));
    // Read with no tick since the tap: the price and Buy go at once, but the plate still shows
    // level 1.
    PanelLook look = lookOf(air);
    EXPECT_EQ(look.priceFrame, "Owned");
    EXPECT_FALSE(look.priceShown || look.buyShown);
    EXPECT_TRUE(look.equippedShown);
    EXPECT_EQ(look.namePlate, "Upgrade_Air1_Desc") << "the plate waits for the switch";

    // Buy animation (to frame 29), 15 frames' pause, then the switch (to frame 43): taps on
    // the air panel buy nothing all along, while the drill panel buys at once.
    bool drillBought = false;
    int frames = 0;
    // The limit of 200 ends the loop should the lock never open; the range check below then fails
    // instead of the test hanging.
    while (shop->isAnimLock("air") && frames < 200) {
        tapBuy(air);
        EXPECT_EQ(Main::inventory->airUpgradeLevel(), 2) << "frame " << frames;
        // Frame 20 lies inside the 27 frames of the buy animation, so the drill purchase shows
        // that one panel's lock does not hold another.
        if (!drillBought && frames == 20) {
            tapBuy(shop->panel("drill"));
            drillBought = true;
            EXPECT_EQ(Main::inventory->drillUpgradeLevel(), 2);
        }
        ticks(1);
        ++frames;
    }
    // 27 frames to the end of "buy", 15 of pause, 12 or 13 from "off" to its end signal.
    EXPECT_GE(frames, 27 + 15 + 12);
    // Together the two bounds accept 54 to 56 ticks from the tap to the opening of the lock.
    EXPECT_LE(frames, 27 + 15 + 14);
    EXPECT_EQ(std::count(shopSounds.begin(), shopSounds.end(), "shop swoosh"), 1)
        << "one swoosh, at the switch";
    look = lookOf(air);
    EXPECT_EQ(look.namePlate, "Upgrade_Air2_Desc");
    EXPECT_EQ(look.description, description("air", 3));
    EXPECT_EQ(look.priceFrame, "InStock");
    EXPECT_TRUE(look.buyShown);
    tapBuy(air);
    EXPECT_EQ(Main::inventory->airUpgradeLevel(), 3) << "the new offer buys";
}

TEST_F(UpgradeShop, BuyingTheTopLevelShowsMaxAtOnceAndNeverSwitches) {
    reach("air", 4);
    setCoins(100000);
    auto* shop = open();
    ASSERT_NE(shop, nullptr);
    auto air = shop->panel("air");
    tapBuy(air);
    ASSERT_EQ(Main::inventory->airUpgradeLevel(), 5);
    // No tick has run since the tap, so this look shows that Max appears within the purchase
    // itself, with no "Owned" stage to wait through.
    PanelLook look = lookOf(air);
    EXPECT_EQ(look.priceFrame, "Max");
    EXPECT_EQ(look.namePlate, "Upgrade_Air5_Desc");
    EXPECT_EQ(look.picture, "Upgrade_Air4_Large");
    EXPECT_EQ(look.description, description("air", 5));
    // A full buy, pause and switch takes at most 56 ticks in the test above, so 100 would have
    // shown any switch.
    ticks(100);
    EXPECT_EQ(shopSounds, std::vector<std::string>{"upgrade air"}) << "no swoosh follows";
    EXPECT_FALSE(shop->isAnimLock("air"));
    EXPECT_EQ(air->currentFrame(), 29) << "the buy flourish rests; no switch follows";
    look = lookOf(air);
    EXPECT_EQ(look.priceFrame, "Max");
    EXPECT_FALSE(look.buyShown);
}

TEST_F(UpgradeShop, AShopLeftDuringItsBuyPauseSwitchesNothingAfterwards) {
    setCoins(100000);
    auto* shop = open();
    ASSERT_NE(shop, nullptr);
    auto air = shop->panel("air");
    tapBuy(air);
    // 30 ticks are past the 27 frames of animation and short of 42, where the 15 frames of pause
    // end.
    ticks(30); // into the pause
    ASSERT_TRUE(shop->isAnimLock("air"));
    // Drops the purchase sound, so that anything found later was asked for after the shop was
    // left.
    shopSounds.clear();
    hub->gotoScreen("menu.MissionsScreen", true);
    ticks(2);
    ASSERT_TRUE(shop->isDisposed());
    // Far more than the pause had left, so a countdown still running would have reached its
    // swoosh.
    ticks(60);
    EXPECT_TRUE(shopSounds.empty()) << "no countdown runs on a disposed shop";
}

TEST_F(UpgradeShop, PurchaseSoundsGoByTypeAndForTheHarpoonByLevel) {
    ASSERT_NE(Main::audio, nullptr);
    struct Case {
        const char* type;
        int level;
        const char* sound;
    };
    // Air and drill have one sound whatever the level, while the gun's carries its level number.
    // Level 6 of the gun and an unknown type give an empty name.
    for (const Case& c : {Case{"air", 2, "upgrade air"}, Case{"air", 5, "upgrade air"},
                          Case{"drill", 3, "upgrade drill"}, Case{"gun", 1, "upgrade harpoon 1"},
                          Case{"gun", 3, "upgrade harpoon 3"}, Case{"gun", 5, "upgrade harpoon 5"},
                          Case{"gun", 6, ""}, Case{"boat", 2, ""}}) {
        EXPECT_EQ(UpgradeScreen::purchaseSound(c.type, c.level), c.sound)
            << c.type << " " << c.level;
        // Every sound named is one the game has.
        if (*c.sound != 0) {
            EXPECT_NE(Main::audio->entry(c.sound), nullptr) << c.sound;
        }
    }
}

TEST_F(UpgradeShop, TheReminderBuyTakesTheNextLevelOfThatTypeOnly) {
    setCoins(100000);
    auto* shop = open();
    ASSERT_NE(shop, nullptr);
    for (int level = 2; level <= 3; ++level) {
        // No tick runs between the two purchases, so the second goes through before the first
        // one's animation could end.
        shop->triggerPurchase("gun");
        ASSERT_EQ(Main::inventory->gunUpgradeLevel(), level);
    }
    EXPECT_EQ(shopSounds, (std::vector<std::string>{"upgrade harpoon 2", "upgrade harpoon 3"}));
    EXPECT_EQ(Main::inventory->airUpgradeLevel(), 1);
    EXPECT_EQ(lookOf(shop->panel("gun")).priceFrame, "Owned");
    const auto coins = Main::inventory->coinTotal();
    shop->triggerPurchase("boat");
    EXPECT_EQ(Main::inventory->coinTotal(), coins) << "an unknown type buys nothing";
}

TEST_F(UpgradeShop, ARefusedBuyIsRememberedAndOfferedAgainOnceAffordable) {
    setCoins(0);
    auto* shop = open();
    ASSERT_NE(shop, nullptr);
    tapBuy(shop->panel("air"));
    EXPECT_EQ(Main::inventory->airUpgradeLevel(), 1);
    ASSERT_NE(Main::getSharedMenuData(), nullptr);
    // The refused tap leaves a record with the type alone; "icon" and "cost" are not in it yet.
    EXPECT_EQ(*Main::getSharedMenuData(), nlohmann::json({{"upgradeType", "air"}}));
    ticks(1);
    EXPECT_EQ(heardCount("Button clicked Upgrade screen buy now"), 1u);

    // A refused reminder purchase changes nothing and says nothing.
    const auto heardBefore = heard.size();
    shop->triggerPurchase("air");
    EXPECT_EQ(Main::inventory->airUpgradeLevel(), 1);
    EXPECT_EQ(heard.size(), heardBefore);

    // Later, with the coins, the record is still held (the back key kept it).
    auto record = std::make_shared<nlohmann::json>(nlohmann::json{{"upgradeType", "air"}});
    Main::setSharedMenuData(record);
    // Exactly the price of level 2, so having just enough coins must count as affordable.
    setCoins(cost("air", 2));
    open();
    // The shop writes into the very record the test still holds. The icon is that of the held
    // level 1, the cost that of level 2, the one to buy.
    EXPECT_EQ((*record)["icon"], "Upgrade_Air1_Large");
    EXPECT_EQ((*record)["cost"], cost("air", 2));
    EXPECT_EQ(heardCount("Button clicked Upgrades buy reminder"), 1u);
}

TEST_F(UpgradeShop, RecordsThatNameNoAffordableUpgradeRaiseNoReminder) {
    struct Case {
        nlohmann::json record;
        std::int32_t coins;
    };
    // The three cases are a record about something other than an upgrade, a known type with no
    // coins, and an unknown type with plenty of coins.
    for (const Case& c : {Case{{{"suitId", "Pants"}}, 100000}, Case{{{"upgradeType", "air"}}, 0},
                          Case{{{"upgradeType", "boat"}}, 100000}}) {
        // The shop gets its own copy, so `c.record` stays as it was and any key written into the
        // copy shows below.
        auto record = std::make_shared<nlohmann::json>(c.record);
        Main::setSharedMenuData(record);
        setCoins(c.coins);
        open();
        EXPECT_EQ(*record, c.record) << c.record.dump();
        EXPECT_EQ(heardCount("Upgrades buy reminder"), 0u) << c.record.dump();
    }
}

TEST_F(UpgradeShop, TheReminderPictureIsTheHeldLevelsOwnAboveTheCap) {
    reach("air", 5);
    // A table with a sixth air level: the reminder shows level 5's own picture.
    auto sixth =
        std::make_shared<game::DataRecord>(*Main::upgrades->getParamsByTypeAndLevel("air", 5));
    // Field values are texts even where they are read as numbers. The copy keeps level 5's type
    // and other fields, and only the level and cost change.
    sixth->fields["level"] = "6";
    sixth->fields["cost"] = "10";
    Main::upgrades->lookUp.push_back(sixth);
    // More than the cost of 10, so the sixth level is affordable and the reminder is raised.
    setCoins(100);
    auto record = std::make_shared<nlohmann::json>(nlohmann::json{{"upgradeType", "air"}});
    Main::setSharedMenuData(record);
    auto* shop = open();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->maxLevel("air"), 6);
    EXPECT_EQ((*record)["icon"], "Upgrade_Air5_Large");
    // The panel's picture stops at level 4 while the reminder's follows the held level, so the two
    // differ here.
    EXPECT_EQ(lookOf(shop->panel("air")).picture, "Upgrade_Air4_Large");
}

TEST_F(UpgradeShop, TheHubBuysThroughTheShopWhenTheReminderClosesWithBuy) {
    setCoins(100000);
    open();
    auto record =
        std::make_shared<nlohmann::json>(nlohmann::json{{"upgradeType", "drill"}, {"isBuy", true}});
    // Set after the shop has opened, so the opening itself finds no record and the purchase can
    // come only from the event below.
    Main::setSharedMenuData(record);
    // The reminder's "Screen out", relayed as the hub hears it.
    vorn::framework::ScreenEvent out(vorn::framework::ScreenEvent::SCREEN_OUT,
                                     "Buy reminder popup");
    held->dispatchEvent(out);
    EXPECT_EQ(Main::inventory->drillUpgradeLevel(), 2);
    // The record is cleared once it has been acted on, so the same purchase is not found there
    // again.
    EXPECT_EQ(Main::getSharedMenuData(), nullptr);
}

} // namespace

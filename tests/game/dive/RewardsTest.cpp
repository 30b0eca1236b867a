// The dive's rewards, radio messages and hints over the real hub, tables and HUD: reward texts
// granted entry by entry with their pop-ups and one resume, unknown entries skipped, unlocks of
// owned gear, tiers through the loot's consumables, radio messages with their rewards, the help
// note, locations credited at once or announced, and the opening hints of a dive.
#include "support/DiveHarness.h"

#include "game/actors/LootManager.h"
#include "game/data/DataRecord.h"
#include "game/data/SuitsData.h"
#include "game/dive/Player.h"
#include "game/world/TileNode.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "platform/trace/Trace.h"
#include "utils/InventoryManager.h"
#include "utils/PlayerStats.h"
#include "utils/TutorialManager.h"

#include <algorithm>
#include <string>
#include <vector>

namespace divetest {
namespace {

using game::Game;
using game::HUDManager;
using utils::PlayerStats;
using utils::TutorialManager;

// The dive with the opening hints it offers recorded on their way out.
class HintDive : public Game {
public:
    using Game::Game;
    std::vector<std::string> offered;

protected:
    bool requestOpeningHint(const std::string& stepId) override {
        offered.push_back(stepId);
        return Game::requestOpeningHint(stepId);
    }
};

platform::DisplayObjectContainer* container(const std::shared_ptr<platform::DisplayObject>& o) {
    return dynamic_cast<platform::DisplayObjectContainer*>(o.get());
}

std::string label(const std::shared_ptr<platform::DisplayObject>& root,
                  std::initializer_list<const char*> names) {
    auto at = root;
    for (const char* name : names) {
        at = container(at) != nullptr ? container(at)->getChildByName(name) : nullptr;
    }
    auto* field = dynamic_cast<platform::TextField*>(at.get());
    return field != nullptr ? field->text() : "(no text field)";
}

struct RewardsTest : DiveHarness {
    std::shared_ptr<HintDive> dive;
    testing_support::LiveDive link;
    platform::ListenerScope scope;
    std::vector<std::string> done;

    utils::InventoryManager& inventory() const { return *Main::inventory; }
    PlayerStats& stats() const { return *Main::playerStats; }

    void TearDown() override {
        if (Main::tutorialMan != nullptr) {
            Main::tutorialMan->setDiveLink(nullptr);
        }
        DiveHarness::TearDown();
    }

    HintDive& begin(const std::string& boost = Game::NO_BOOST) {
        if (!hub) {
            startHub();
        }
        dive = startOwnDive<HintDive>(boost);
        for (const std::string& type : HUDManager::DIVE_EVENTS) {
            if (type.find("done") != std::string::npos) {
                hud().addEventListener(
                    type, [this, type](platform::Event&) { done.push_back(type); }, scope);
            }
        }
        ticks(2);
        return *dive;
    }

    // Hints are shown only while the hint service sees a dive running.
    void linkHints() { Main::tutorialMan->setDiveLink(&link); }

    // Past the fade-in, with the diver standing in a tile.
    void settle() {
        for (int i = 0; i < 400 && !(i > 100 && dive->player()->mapNode() != nullptr &&
                                     dive->player()->isAtRest());
             ++i) {
            ticks(1);
        }
        ASSERT_NE(dive->player()->mapNode(), nullptr);
    }

    // Reads the pop-up on show to its end and lets it play out; true when it closed.
    bool closeOne() {
        const auto clip = hud().popUpClip();
        if (!clip) {
            return false;
        }
        for (int frame = 0; frame < 300 && hud().popUpClip() == clip; ++frame) {
            hud().clickPopUpNext();
            hud().clickPopUpOk();
            ticks(1);
        }
        return hud().popUpClip() != clip;
    }

    std::string rewardShown() const {
        return label(hud().popUpClip(), {"Message", "Holder", "Label"});
    }

    // The diver's tile becomes part of location `id`, and the diver says it entered it.
    void enterLocation(std::int32_t id) {
        game::TileNode* tile = dive->player()->mapNode();
        tile->isLocation = true;
        tile->locationId = id;
        platform::Event entered(game::Player::ENTER_LOCATION);
        dive->player()->dispatchEvent(entered);
    }

    // Earlier dives completed with all their air used.
    void completeDives(int count) {
        for (int i = 0; i < count; ++i) {
            stats().startDive();
            stats().reportAllAirUsed();
            stats().endDive();
        }
    }
};

TEST_F(RewardsTest, TwoEntriesGiveTwoPopUpsInTurnAndOneResumeAfterTheSecond) {
    begin();
    // No crate on offer: the tier pays its coins.
    Game::lootMan->consumableList.clear();
    const std::int32_t coins = inventory().coinTotal();
    ASSERT_FALSE(dive->isPaused());

    dive->giveReward("Good,AddCoins:500");
    EXPECT_EQ(inventory().coinTotal(), coins + Game::GOOD_COIN_REWARD + 500);
    EXPECT_TRUE(dive->isPaused());
    EXPECT_EQ(rewardShown(), "750 COINS");
    ASSERT_EQ(hud().popUpQueue().size(), 1u);
    EXPECT_EQ(hud().popUpQueue().front().contentType, "500");

    ASSERT_TRUE(closeOne());
    EXPECT_TRUE(dive->isPaused());
    EXPECT_TRUE(done.empty());
    EXPECT_EQ(rewardShown(), "500 COINS");
    ASSERT_TRUE(closeOne());
    EXPECT_FALSE(dive->isPaused());
    EXPECT_EQ(done, std::vector<std::string>{HUDManager::REWARD_MESSAGE_DONE});
}

TEST_F(RewardsTest, EachEntryGrantsItsItemAndPopUpAndUnknownOnesAreSkipped) {
    struct Case {
        const char* text;
        const char* supply;              // the supply that grows, or null for coins
        std::int32_t added;              // items or coins
        std::vector<std::string> popUps; // what each reads, in turn
        const char* trace;               // the line written, or null
    };
    const std::vector<Case> cases = {
        {"Foo:1,AddCoins:5", nullptr, 5, {"5 COINS"}, "Unknown reward type"},
        {"None", nullptr, 0, {}, "Unknown reward type"},
        {"AddCoins:lots", nullptr, 0, {"0 COINS"}, nullptr},
        {"AddCollectible:Bar", nullptr, 0, {}, "Unknown collectible type"},
        // The collectible is named "AirBoost"; "AirBuff" is only the pop-up's type.
        {"AddCollectible:AirBuff", "Air", 0, {}, "Unknown collectible type"},
        {"AddCollectible:AirBoost", "Air", 1, {"AN AIR BOOST"}, nullptr},
        {"AddCollectible:Key", "Key", 1, {"A KEY"}, nullptr},
        {"AddCollectible:AttackBuff", "Att", 1, {"AN ATTACK BOOST"}, nullptr},
        {"AddCollectible:DefenceBuff", "Def", 1, {"A DEFENCE BOOST"}, nullptr},
        {"AddCollectible:SuperBoost,AddCollectible:TurboBoost",
         "Super",
         1,
         {"A SUPER BOOST", "A TURBO BOOST"},
         nullptr},
    };
    begin();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        platform::TraceCapture trace;
        const std::int32_t before =
            c.supply ? inventory().getSupplyCount(c.supply) : inventory().coinTotal();
        dive->giveReward(c.text);
        const std::int32_t after =
            c.supply ? inventory().getSupplyCount(c.supply) : inventory().coinTotal();
        EXPECT_EQ(after - before, c.added);
        if (c.trace != nullptr) {
            EXPECT_TRUE(trace.contains(c.trace));
        }
        EXPECT_EQ(dive->isPaused(), !c.popUps.empty());
        std::vector<std::string> shown;
        while (hud().isPopUpShowing()) {
            shown.push_back(rewardShown());
            ASSERT_TRUE(closeOne());
        }
        EXPECT_EQ(shown, c.popUps);
        EXPECT_FALSE(dive->isPaused());
    }
}

TEST_F(RewardsTest, RewardPopUpsReadTheirTypeAndKeepTheirOrder) {
    begin();
    dive->giveReward("AddCollectible:Key,AddCoins:10000,AddCollectible:SuperBoost");
    std::vector<std::string> read;
    while (hud().isPopUpShowing()) {
        read.push_back(rewardShown());
        ASSERT_TRUE(closeOne());
    }
    EXPECT_EQ(read, (std::vector<std::string>{"A KEY", "10,000 COINS", "A SUPER BOOST"}));
    EXPECT_EQ(done, std::vector<std::string>{HUDManager::REWARD_MESSAGE_DONE});
}

TEST_F(RewardsTest, UnlockingGearAlreadyOwnedShowsNothingAndLeavesTheDiveRunning) {
    begin();
    const std::string worn = inventory().equippedSuit().value_or("");
    ASSERT_FALSE(worn.empty());
    dive->giveReward("UnlockSuit:" + worn);
    EXPECT_FALSE(hud().isPopUpShowing());
    EXPECT_FALSE(dive->isPaused());

    // A suit not yet available shows its unlock, named in capitals.
    std::string icon;
    for (const char* candidate : {"Shipwrecked", "AndroidBot", "Wetsuit", "Pirate", "Brass"}) {
        if (icon.empty() && !inventory().isSuitAvailable(candidate)) {
            icon = candidate;
        }
    }
    ASSERT_FALSE(icon.empty());
    std::string name = Main::suits->getParamsByIconName(icon)->text("name");
    std::transform(name.begin(), name.end(), name.begin(), ::toupper);
    dive->giveReward("UnlockSuit:" + icon);
    EXPECT_TRUE(inventory().isSuitAvailable(icon));
    EXPECT_TRUE(dive->isPaused());
    EXPECT_EQ(rewardShown(), name);
    ASSERT_TRUE(closeOne());
    EXPECT_FALSE(dive->isPaused());

    // A pause held by someone else stays when nothing is shown.
    dive->pause();
    dive->giveReward("UnlockSuit:" + icon);
    EXPECT_TRUE(dive->isPaused());
}

TEST_F(RewardsTest, TiersGiveTheLootsConsumable) {
    begin();
    game::LootManager& loot = *Game::lootMan;
    const auto crate = [&](const std::string& name) {
        for (const auto& entry : loot.templates().entries()) {
            if (entry.record != nullptr && entry.record->text("name") == name) {
                return entry.id;
            }
        }
        return -1;
    };
    ASSERT_NE(crate("Attack_Crate"), -1);

    // A good tier with only the attack crate on offer: a value pack of three.
    loot.consumableList = {crate("Attack_Crate")};
    std::int32_t before = inventory().getSupplyCount("Att");
    dive->giveReward("Good");
    EXPECT_EQ(inventory().getSupplyCount("Att"), before + 3);
    EXPECT_EQ(rewardShown(), "ATTACK BOOST VALUE PACK");
    ASSERT_TRUE(closeOne());

    // The best tier with the air crate on offer fills the air boosts up.
    loot.consumableList = {crate("Air_Crate")};
    dive->giveReward("SuperAwesome");
    EXPECT_EQ(inventory().getSupplyCount("Air"), 9);
    EXPECT_EQ(rewardShown(), "MAXIMUM AIR BOOSTS");
    ASSERT_TRUE(closeOne());

    // Nothing on offer: each tier pays its coins.
    loot.consumableList.clear();
    for (const auto& [tier, coins] : std::vector<std::pair<std::string, std::int32_t>>{
             {"Standard", 250}, {"Good", 750}, {"SuperAwesome", 10000}}) {
        before = inventory().coinTotal();
        dive->giveReward(tier);
        EXPECT_EQ(inventory().coinTotal() - before, coins) << tier;
        ASSERT_TRUE(closeOne());
    }
    EXPECT_FALSE(dive->isPaused());
}

TEST_F(RewardsTest, ARadioMessageShowsItsRewardBehindItAndAnUnknownNameNothing) {
    begin();
    const std::int32_t keys = inventory().getSupplyCount("Key");
    dive->showRadioMessage("tutorial_givekey");
    EXPECT_TRUE(dive->isPaused());
    EXPECT_EQ(hud().radioMessageName(), "tutorial_givekey");
    EXPECT_EQ(inventory().getSupplyCount("Key"), keys + 1);
    ASSERT_EQ(hud().popUpQueue().size(), 1u);
    EXPECT_EQ(hud().popUpQueue().front().type, HUDManager::POPUPTYPE_REWARD);
    ASSERT_TRUE(closeOne());
    EXPECT_EQ(rewardShown(), "A KEY");
    ASSERT_TRUE(closeOne());
    EXPECT_EQ(done, std::vector<std::string>{HUDManager::REWARD_MESSAGE_DONE});
    EXPECT_FALSE(dive->isPaused());

    // A reward of "None" shows the message alone.
    dive->showRadioMessage("tutorial_chests");
    EXPECT_TRUE(hud().popUpQueue().empty());
    ASSERT_TRUE(closeOne());
    EXPECT_FALSE(dive->isPaused());

    dive->showRadioMessage("no_such_message");
    EXPECT_FALSE(hud().isPopUpShowing());
    EXPECT_FALSE(dive->isPaused());

    dive->showHelpNote();
    EXPECT_TRUE(dive->isPaused());
    ASSERT_TRUE(closeOne());
    EXPECT_EQ(done.back(), HUDManager::HELP_NOTE_DONE);
    EXPECT_FALSE(dive->isPaused());
}

TEST_F(RewardsTest, EveryDoneEventResumesTheDive) {
    begin();
    for (const std::string& type : HUDManager::DIVE_EVENTS) {
        if (type.find("done") == std::string::npos) {
            continue;
        }
        dive->pause();
        platform::Event event(type);
        hud().dispatchEvent(event);
        EXPECT_FALSE(dive->isPaused()) << type;
    }
}

TEST_F(RewardsTest, ALocationNotFoundBeforeIsAnnouncedAndCreditedWhenItsPopUpsHaveClosed) {
    begin();
    settle();
    linkHints();
    const std::int32_t coins = inventory().coinTotal();
    enterLocation(1);
    EXPECT_EQ(hud().radioMessageName(), "location_1");
    EXPECT_EQ(hud().pendingLocationId(), 1);
    EXPECT_EQ(stats().locationBonus(), 0);
    // Its reward waits behind it and is granted at once.
    EXPECT_EQ(inventory().coinTotal(), coins + 250);
    ASSERT_TRUE(closeOne());
    EXPECT_EQ(stats().locationBonus(), 0);
    ASSERT_TRUE(closeOne());
    EXPECT_EQ(stats().locationBonus(), HUDManager::LOCATION_FOUND_BONUS * stats().depthId());
    EXPECT_FALSE(dive->isPaused());

    // The event again for the same tile: found in this dive, credited (once) without a message.
    enterLocation(1);
    EXPECT_FALSE(hud().isPopUpShowing());
    EXPECT_EQ(stats().locationBonus(), HUDManager::LOCATION_FOUND_BONUS * stats().depthId());
}

TEST_F(RewardsTest, ALocationFoundOrAnnouncedBeforeOrWithoutAMessageIsCreditedAtOnce) {
    struct Case {
        const char* what;
        std::int32_t location;
        bool foundEarlier;
        bool announcedEarlier;
    };
    for (const Case& c : std::vector<Case>{{"found in an earlier dive", 1, true, false},
                                           {"announced in an earlier dive", 1, false, true},
                                           {"without a message", 2, false, false}}) {
        SCOPED_TRACE(c.what);
        startHub();
        if (c.foundEarlier) {
            stats().startDive();
            stats().foundLocation("1", HUDManager::LOCATION_FOUND_BONUS);
            stats().endDive();
        }
        if (c.announcedEarlier) {
            Main::tutorialMan->cancelStep("location_1", 0);
        }
        begin();
        settle();
        linkHints();
        enterLocation(c.location);
        EXPECT_FALSE(hud().isPopUpShowing());
        EXPECT_FALSE(dive->isPaused());
        EXPECT_EQ(stats().locationBonus(), HUDManager::LOCATION_FOUND_BONUS * stats().depthId());
        stopHub();
        dive.reset();
    }
}

TEST_F(RewardsTest, AHintStepShowsItsRadioMessageForItsLocation) {
    begin();
    linkHints();
    ASSERT_TRUE(Main::tutorialMan->triggerStep("tutorial_chests", true, 5));
    EXPECT_TRUE(dive->isPaused());
    EXPECT_EQ(hud().radioMessageName(), "tutorial_chests");
    EXPECT_EQ(hud().pendingLocationId(), 5);
}

TEST_F(RewardsTest, AFirstPlainDiveOffersOnlyTheStartHint) {
    startHub();
    linkHints();
    begin();
    ticks(110);
    EXPECT_EQ(dive->offered, std::vector<std::string>{TutorialManager::STARTING_OUT});
    EXPECT_EQ(hud().radioMessageName(), TutorialManager::STARTING_OUT);
    EXPECT_TRUE(dive->isPaused());
}

TEST_F(RewardsTest, LaterPlainDivesShowTheFirstOpeningHintDueAndTheHelpNoteWithTheMissions) {
    startHub();
    completeDives(5);
    Main::tutorialMan->cancelStep(TutorialManager::STARTING_OUT, 0);
    linkHints();
    begin();
    ticks(110);
    // Every hint due is offered; the hint service shows the first not shown yet.
    EXPECT_EQ(dive->offered,
              (std::vector<std::string>{TutorialManager::STARTING_OUT, TutorialManager::MISSIONS,
                                        TutorialManager::SUPPLIES}));
    EXPECT_EQ(hud().radioMessageName(), TutorialManager::MISSIONS);
    ASSERT_EQ(hud().popUpQueue().size(), 1u);
    EXPECT_EQ(hud().popUpQueue().front().type, HUDManager::POPUPTYPE_HELPNOTE);
    EXPECT_FALSE(Main::tutorialMan->isStepCompleted(TutorialManager::SUPPLIES));
}

TEST_F(RewardsTest, ABoostedDiveReportsItsBoostAndOffersNoHints) {
    // The runs share the store, and a run that stops keeps the counts it wrote.
    int supers = 0;
    int turbos = 0;
    for (const std::string& boost : {Game::SUPER_BOOST, Game::TURBO_BOOST}) {
        SCOPED_TRACE(boost);
        // Hints unlinked: a creature's hint in sight would pause the fade-in here.
        begin(boost);
        ticks(110);
        ASSERT_FALSE(dive->isFadingIn());
        EXPECT_TRUE(dive->offered.empty());
        (boost == Game::SUPER_BOOST ? supers : turbos) += 1;
        EXPECT_EQ(stats().lifetime(PlayerStats::SUPER_BOOSTS_USED), supers);
        EXPECT_EQ(stats().lifetime(PlayerStats::TURBO_BOOSTS_USED), turbos);
        stopHub();
        dive.reset();
    }
}

} // namespace
} // namespace divetest

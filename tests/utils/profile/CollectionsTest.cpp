// Collections in and out of a dive, ratings, the sale, and the market record.
#include "ProfileHarness.h"

#include "platform/trace/Trace.h"

using namespace profile_test;
using utils::InventoryManager;

// Drives the collection side of InventoryManager and checks each change in up to three places: the
// values in memory, the keys that diskKeys() reads from the store, and the calls logged by a fake
// dive. Items lead to completions, completions raise ratings, and ratings feed achievements and
// later loads. Opening the profile a second time stands for a restart and shows what was really
// kept. The order of steps inside a test matters, since later counts build on earlier ones.
TEST_F(ProfileTest, ACollectionCompletedInADivePausesItAndPays) {
    auto p = open();
    InventoryManager& inv = *p->inventory;
    FakeDive dive;
    inv.setDiveLink(&dive);

    // Shells needs two items, so the first one starts the collection and marks it new but leaves
    // the dive undisturbed.
    EXPECT_TRUE(inv.addItemToCollection("shell1"));
    EXPECT_TRUE(dive.log.empty());
    EXPECT_TRUE(inv.isCollectionStarted("Shells"));
    EXPECT_TRUE(inv.isCollectionNew("Shells"));
    EXPECT_EQ(diskKeys()["CollectedItems"], json{"shell1"});
    EXPECT_EQ(diskKeys()["NewCollections"], json{"Shells"});
    // An item already held is refused, so a duplicate find cannot complete anything.
    EXPECT_FALSE(inv.addItemToCollection("shell1"));

    EXPECT_TRUE(inv.addItemToCollection("shell2"));
    // The order is part of the check: the dive is paused before the pop-up opens, and the reward
    // comes last.
    EXPECT_EQ(dive.log, (std::vector<std::string>{"pause", "popup Shells", "reward AddCoins:500"}));
    EXPECT_EQ(inv.getCollectionRating("Shells"), 1);
    EXPECT_EQ(diskKeys()["CollectionRatings"], json{1});
    EXPECT_EQ(p->achievements.timesCompleted("Belongs_in_a_museum"), 1);
    // Each collection finished at least once adds 100/18, about 5.56 percent. The divisor is 18
    // although the table used here holds three collections.
    EXPECT_NEAR(p->achievements.of("Collectomaniac"), 100.0 / 18, 1e-9);

    // Outside a dive a completion only raises the rating.
    dive.running = false;
    dive.log.clear();
    // Bottles is complete with this single item, so one call goes from nothing to a finished
    // collection.
    EXPECT_TRUE(inv.addItemToCollection("bottle1"));
    EXPECT_TRUE(dive.log.empty());
    EXPECT_EQ(inv.getCollectionRating("Bottles"), 1);

    // The first time every collection is finished, in a dive, the special pop-up and reward
    // follow the collection's own.
    dive.running = true;
    inv.addItemToCollection("crown1");
    inv.addItemToCollection("crown2");
    EXPECT_EQ(dive.log,
              (std::vector<std::string>{"pause", "popup Crowns", "reward UnlockSuit:Gold", "pause",
                                        "all collections popup", "reward SuperAwesome"}));
    EXPECT_EQ(inv.uniqueCollectionsFinished(), 3);
    EXPECT_EQ(inv.completeCollectionCount(), 3);

    // A sale lowers the complete count, not the finished-once count.
    inv.emptyCollection("Shells");
    EXPECT_EQ(inv.completeCollectionCount(), 2);
    EXPECT_EQ(inv.uniqueCollectionsFinished(), 3);
    EXPECT_FALSE(inv.isItemInCollection("shell1"));
    EXPECT_TRUE(inv.isItemInCollection("crown2"));
    // Five items were held: two shells, one bottle and two crowns. The sale removes only the two
    // shells.
    EXPECT_EQ(diskKeys()["CollectedItems"].size(), 3u);
    EXPECT_EQ(inv.getCollectionRating("Shells"), 1);
    // Started does not depend on items being held, so a sold collection still counts as started,
    // and its rating stays.
    EXPECT_TRUE(inv.isCollectionStarted("Shells"));

    // Finding it again completes it again: a second star, and no second special reward.
    dive.log.clear();
    inv.addItemToCollection("shell1");
    inv.addItemToCollection("shell2");
    EXPECT_EQ(dive.log, (std::vector<std::string>{"pause", "popup Shells", "reward AddCoins:500"}));
    EXPECT_EQ(inv.getCollectionRating("Shells"), 2);
    // Still three collections out of 18, although Shells now has two stars: repeated completions
    // raise the rating, not this progress.
    EXPECT_NEAR(p->achievements.of("Collectomaniac"), 300.0 / 18, 1e-9);
}

TEST_F(ProfileTest, RatingsStopAtThreeAndPadTheList) {
    auto p = open();
    InventoryManager& inv = *p->inventory;
    EXPECT_EQ(inv.getCollectionRating("Crowns"), 0);
    inv.incrementCollectionRating("Crowns");
    // Ratings are stored by the collection's position in the table. Crowns is third, so zeros are
    // filled in for the two before it. Reordering the table would hand stored ratings to other
    // collections.
    EXPECT_EQ(inv.collectionRatings(), (std::vector<std::int32_t>{0, 0, 1}));
    EXPECT_EQ(diskKeys()["CollectionRatings"], (json{0, 0, 1}));
    inv.incrementCollectionRating("Crowns");
    inv.incrementCollectionRating("Crowns");
    EXPECT_EQ(p->achievements.timesCompleted("Certified_Reseller"), 1);
    EXPECT_NEAR(p->achievements.of("Collection_Completionist"), 4.0, 1e-9);
    // A fourth step is ignored, so the rating stays at 3.
    inv.incrementCollectionRating("Crowns");
    EXPECT_EQ(inv.getCollectionRating("Crowns"), 3);
    // An unknown name has no position in the table, so the list must not grow.
    inv.incrementCollectionRating("Nothing");
    EXPECT_EQ(inv.collectionRatings().size(), 3u);
    // Ratings alone mark a collection started at the next load.
    auto again = open();
    EXPECT_TRUE(again->inventory->isCollectionStarted("Crowns"));
    // The zero filled in for Shells is no rating and must not make it look started.
    EXPECT_FALSE(again->inventory->isCollectionStarted("Shells"));
}

TEST_F(ProfileTest, ForeignItemsAndTheNewMark) {
    auto p = open();
    InventoryManager& inv = *p->inventory;
    // The capture has to exist before the calls whose trace lines are checked.
    platform::TraceCapture trace;
    EXPECT_FALSE(inv.addItemToCollection("rubber duck"));
    EXPECT_TRUE(trace.contains("Item rubber duck was not part of a known collection"));
    EXPECT_FALSE(inv.isAnyNewCollections());
    inv.addItemToCollection("crown1");
    EXPECT_EQ(inv.collectionItemsOwned("Crowns"), 1);
    EXPECT_EQ(inv.collectionItemTotal("Crowns"), 2);
    EXPECT_FALSE(inv.isCollectionCompleted("Crowns"));
    EXPECT_FALSE(inv.isCollectionCompleted("Nothing"));
    EXPECT_TRUE(inv.isAnyNewCollections());
    inv.clearNewItemStatus();
    EXPECT_FALSE(inv.isAnyNewCollections());
    // Clearing writes an empty list and does not remove the key.
    EXPECT_EQ(diskKeys()["NewCollections"], json::array());
    EXPECT_EQ(inv.collectionCount(), 3);

    inv.unlockAllCollections();
    EXPECT_EQ(inv.completeCollectionCount(), 3);

    // Without the table every collection operation refuses with its line.
    p->inventory->setTables({});
    // Earlier lines are dropped so that the count below covers just the next four calls, each of
    // which writes the line once.
    trace.clear();
    EXPECT_FALSE(inv.addItemToCollection("new thing"));
    // Without a table the counts answer -1, which callers can tell apart from a true count of 0.
    EXPECT_EQ(inv.collectionCount(), -1);
    EXPECT_EQ(inv.completeCollectionCount(), -1);
    EXPECT_EQ(inv.uniqueCollectionsFinished(), -1);
    EXPECT_EQ(trace.count("Collections was not avaiable!"), 4u);
    EXPECT_FALSE(inv.buySupply("Air"));
    EXPECT_TRUE(trace.contains("Supplies XML was not avaiable!"));
    EXPECT_FALSE(inv.buyUpgrade("air", 2));
    EXPECT_TRUE(trace.contains("Upgrades XML was not available!"));
    EXPECT_FALSE(inv.buyEmergencyAir());
}

TEST_F(ProfileTest, TheMarketRecordKeepsClearedEntriesAsNull) {
    auto p = open();
    InventoryManager& inv = *p->inventory;
    // The four getters say "nothing recorded" in different ways: -1 for the value, 0 for the
    // duration, and an empty optional for bidder and timestamp.
    EXPECT_EQ(inv.getCollectionBidValue("Shells"), -1);
    EXPECT_EQ(inv.getCollectionBidDuration("Shells"), 0);
    EXPECT_FALSE(inv.getCollectionBidder("Shells"));
    EXPECT_FALSE(inv.getCollectionSellTimestamp("Shells"));

    // Clearing what never existed still writes its (empty) record.
    inv.clearBidder("Shells");
    EXPECT_EQ(diskKeys()["CollectionBidders"], json::object());

    // The 535 milliseconds are there to be lost: the store keeps whole seconds, so the reloaded
    // time is 15:09:26.
    const auto when = std::chrono::sys_days{std::chrono::year{2026} / 3 / 14} +
                      std::chrono::hours{15} + std::chrono::minutes{9} + std::chrono::seconds{26} +
                      std::chrono::milliseconds{535};
    inv.setCollectionBidder("Shells", "Old Pete");
    inv.setCollectionBidValue("Shells", 0);
    inv.setCollectionSellTimestamp("Shells", when);
    inv.setCollectionBidDuration("Shells", 1800);
    EXPECT_EQ(inv.getCollectionBidValue("Shells"), -1); // an offer of 0 reads as none
    inv.setCollectionBidValue("Shells", 640);
    json disk = diskKeys();
    EXPECT_EQ(disk["CollectionBidders"], (json{{"Shells", "Old Pete"}}));
    EXPECT_EQ(disk["CollectionBidValues"], (json{{"Shells", 640}}));
    EXPECT_EQ(disk["CollectionSellTimestamps"], (json{{"Shells", "2026-03-14T15:09:26Z"}}));
    EXPECT_EQ(disk["CollectionBidDurations"], (json{{"Shells", 1800}}));

    auto again = open();
    EXPECT_EQ(again->inventory->getCollectionSellTimestamp("Shells"),
              std::chrono::floor<std::chrono::seconds>(when));
    EXPECT_EQ(again->inventory->getCollectionBidValue("Shells"), 640);

    inv.clearBidder("Shells");
    inv.clearBidValue("Shells");
    inv.clearSellTimestamp("Shells");
    inv.clearBidDuration("Shells");
    disk = diskKeys();
    for (const char* key : {"CollectionBidders", "CollectionBidValues", "CollectionSellTimestamps",
                            "CollectionBidDurations"}) {
        // Clearing an entry that existed leaves its name with null, unlike the early clear above,
        // which wrote an empty object.
        EXPECT_EQ(disk[key], (json{{"Shells", nullptr}})) << key;
    }
    EXPECT_FALSE(inv.getCollectionBidder("Shells"));
    // The null entry reads back as no offer, just like an entry that never existed.
    EXPECT_EQ(inv.getCollectionBidValue("Shells"), -1);
}

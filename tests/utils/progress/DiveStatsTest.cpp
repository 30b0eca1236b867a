// A dive's counting: best depth, depth bands and bonuses, the total, depth increments, mine
// chains, the pearl ship, finds and defeats, and the six leaderboard scores.
#include "ProgressHarness.h"

#include "platform/trace/Trace.h"

using namespace progress_test;
using utils::PlayerStats;

namespace {

// Checks what PlayerStats counts during and across dives, and where each count goes. A test opens
// a World, usually calls beginDive(), feeds reports and calls endDive(), then compares the
// per-dive counters, lifetime totals, mission goals, achievements, saved keys and posted scores.
// beginDive() clears the per-dive state, and endDive() closes pending counts and saves.
// reportAllAirUsed() before endDive() is what makes a dive a completed one. Values from seed()
// have to be there before the World is opened.
class DiveStats : public ProgressTest {};

// One accumulated mission per statistic name, in the three slots.
std::vector<Mission> trackers(const std::string& statName, const std::string& statParam = "",
                              const std::string& type = "accumulated") {
    // All three missions follow the same statistic, so a test may read whichever slot it likes.
    // The figure of 100000 is far above the amounts reported in these tests.
    return {{1, "easy", {{statName, statParam, 100000, type}}},
            {2, "easy", {{statName, statParam, 100000, type}}},
            {3, "hard", {{statName, statParam, 100000, type}}}};
}

TEST_F(DiveStats, OnlyADeeperDiveAfterTheFirstIsABestDepth) {
    Tables tables;
    auto world = open(tables);
    // The 40 is no best because there is no earlier depth to beat. The 55 beats it, and the last
    // 40 leaves the saved maximum at 55.
    struct Step {
        int depth;
        bool best;
        int maxDepth;
    };
    const Step steps[] = {{40, false, 40}, {55, true, 55}, {40, false, 55}};
    int dives = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.depth);
        world->beginDive();
        world->stats->setDepth(step.depth);
        // Without this report the dive would count as started only, as the fourth dive below
        // shows.
        world->stats->reportAllAirUsed();
        world->stats->endDive();
        ++dives;
        EXPECT_EQ(world->stats->isBestDepth(), step.best);
        // Numbers are saved as strings, so the comparison is with JSON text and not with a JSON
        // number.
        EXPECT_EQ(onDisk()["MaxDepth"], json(std::to_string(step.maxDepth)));
        EXPECT_EQ(onDisk()["DivesCompleted"], json(std::to_string(dives)));
        EXPECT_EQ(onDisk()["DivesStarted"], json(std::to_string(dives)));
    }
    // Ended from the pause screen: started, not completed.
    world->beginDive();
    world->stats->endDive();
    EXPECT_EQ(world->stats->divesStartedCount(), 4);
    EXPECT_EQ(world->stats->diveCount(), 3);
    EXPECT_FALSE(world->stats->isCompletedDive());
}

TEST_F(DiveStats, BandsSetTheDiveCompleteBonusAndTheCurrentBandPaysLocations) {
    Tables tables;
    auto world = open(tables);
    world->beginDive();
    // Goes back up to band 2 at the end. The bonus keeps the value reached at band 3, but the
    // current band is now 2.
    for (int band : {1, 2, 3, 2}) {
        world->stats->depthEntered(band);
    }
    EXPECT_EQ(world->stats->diveCompleteBonus(), 150);
    world->stats->foundLocation("12", 200);
    // The second find in the same dive must pay nothing and play no sound. The single payment is
    // 200 times band 2, that is 400.
    world->stats->foundLocation("12", 200);
    EXPECT_EQ(world->stats->locationBonus(), 400);
    EXPECT_EQ(world->sounds, std::vector<std::string>{"location found"});
    // Location coins count as earned at the time of the find; the dive-complete bonus of 150 is
    // not in this figure.
    EXPECT_EQ(world->stats->lifetime(PlayerStats::COINS_EARNED), 400);
    world->stats->endDive();

    // Found again in the next dive it pays again and counts a second dive.
    world->beginDive();
    EXPECT_EQ(world->stats->diveCompleteBonus(), 0);
    world->stats->depthEntered(1);
    world->stats->foundLocation("12", 200);
    // Now in band 1, so the same location pays 200 times 1.
    EXPECT_EQ(world->stats->locationBonus(), 200);
    world->stats->endDive();
    // Counts dives in which the location was found, not calls: three calls over two dives give 2.
    EXPECT_EQ(world->stats->lifetime(PlayerStats::LOCATIONS_FOUND),
              (PlayerStats::CountMap{{"12", 2}}));
}

TEST_F(DiveStats, TheDiveTotalSumsTheFourPartsAndDoublesForTheLootExpert) {
    Tables tables;
    auto world = open(tables);
    world->beginDive();
    world->stats->depthEntered(1);
    world->stats->foundLocation("3", 200);
    world->stats->defeatedCreature(PlayerStats::CREATURE_CATEGORY_CRAB, 60);
    world->stats->collectLoot(90);
    world->stats->awardBonus(100);
    // 200 for the location, 60 for the crab, 90 of loot and the 100 bonus make 450. Entering band
    // 1 adds nothing.
    EXPECT_EQ(world->stats->getDiveTotal(false), 450);
    EXPECT_EQ(world->stats->getDiveTotal(true), 900);
    EXPECT_EQ(world->stats->getDiveTotal(), 900);
    // lootValue() stays at the undoubled 90, so 900 less 90 leaves 810.
    EXPECT_EQ(world->stats->getDiveTotal() - world->stats->lootValue(), 810);
    // Coins earned grows by each part once, never by the doubling.
    EXPECT_EQ(world->stats->lifetime(PlayerStats::COINS_EARNED), 450);
}

TEST_F(DiveStats, DepthReportsTheIncrementOverTheDivesDeepestPoint) {
    Tables tables(trackers("depth"));
    auto world = open(tables);
    world->beginDive();
    // Each pair is a depth and the goal's progress after it. 12 adds 2, 11 adds nothing, and 15
    // adds 3, measured from the deepest point 12 and not from the last depth 11.
    const std::pair<int, int> writes[] = {{10, 10}, {12, 12}, {11, 12}, {15, 15}};
    for (auto [depth, progress] : writes) {
        world->stats->setDepth(depth);
        EXPECT_EQ(world->missions->mission(1)->getGoalProgress(1), progress) << depth;
    }
    EXPECT_EQ(world->stats->depth(), 15);
}

TEST_F(DiveStats, MinesWithinOneTurnMakeOneChainAndAPendingChainClosesAtTheEnd) {
    Tables tables(trackers("mineChain"));
    auto world = open(tables);
    world->beginDive();
    // One mine per turn is never a chain.
    for (int i = 0; i < 3; ++i) {
        // Closing the turn after each mine must drop the single one; otherwise the three would add
        // up to a chain.
        world->stats->reportMineDetonated();
        world->stats->reportTurnComplete();
    }
    EXPECT_EQ(world->stats->thisDive(PlayerStats::MAX_MINE_CHAIN), 0);
    world->stats->reportMineDetonated();
    world->stats->reportMineDetonated();
    // The chain is judged when the turn completes, with two mines pending.
    world->stats->reportTurnComplete();
    EXPECT_EQ(world->stats->thisDive(PlayerStats::MAX_MINE_CHAIN), 2);
    EXPECT_EQ(world->missions->mission(1)->getGoalProgress(1), 2);
    for (int i = 0; i < 3; ++i) {
        // No turn completes after these three, so endDive() has to close the chain itself.
        world->stats->reportMineDetonated();
    }
    world->stats->endDive();
    EXPECT_EQ(world->stats->mineChainCount(), 0);
    // The goal adds up chain lengths, 2 and then 3, while the saved maximum keeps the longest, 3.
    // Single mines count towards the total only: 3 + 2 + 3 = 8.
    EXPECT_EQ(world->missions->mission(1)->getGoalProgress(1), 5);
    EXPECT_EQ(onDisk()["MaxMineChain"], json("3"));
    EXPECT_EQ(onDisk()["MinesDetonated"], json("8"));
}

TEST_F(DiveStats, TheFiftiethPearlOfEitherKindUnlocksTheClassicShipOnce) {
    // 48 pearls in all, so the first report makes 49 and the gold one 50. The threshold is on the
    // sum of both kinds.
    seed({{"PearlsCollected", "40"}, {"GoldPearlsCollected", "8"}});
    Tables tables;
    auto world = open(tables);
    world->beginDive();
    world->stats->reportPearlCollected();
    EXPECT_TRUE(world->dive.rewards.empty());
    world->stats->reportPearlCollected(true);
    EXPECT_EQ(world->dive.rewards, std::vector<std::string>{"UnlockShip:Classic"});
    EXPECT_TRUE(world->inventory->isShipAvailable("Classic"));
    // 51 and 52 are past the threshold and must not give the reward again.
    world->stats->reportPearlCollected();
    world->stats->reportPearlCollected(true);
    EXPECT_EQ(world->dive.rewards.size(), 1u);
    EXPECT_DOUBLE_EQ(world->progressOf("Pearl_Hunter"), 100);
    EXPECT_DOUBLE_EQ(world->progressOf("Master_Pearl_Hunter"), 50);
}

TEST_F(DiveStats, FindsAndDefeatsFeedTheirAchievements) {
    // The seed brings the counts close to their thresholds, so that a few reports show the steps
    // just before and at completion.
    seed({{"LocationsFound", {{"85", 1}, {"86", 1}, {"7", 3}}},
          {"DefeatedByCreatures", {{"shark", 3}}},
          {"CreaturesDefeated", {{"crab", 98}}}});
    Tables tables;
    auto world = open(tables);
    world->inventory->unlockSuit("Cthulhu");
    world->inventory->equipSuit("Cthulhu");
    world->beginDive();
    // After this find the saved counts are one each for 85, 86 and 87, and three for 7.
    world->stats->foundLocation("87", 200);
    EXPECT_DOUBLE_EQ(world->progressOf("Bad_On_Porpoise"), 60);
    EXPECT_DOUBLE_EQ(world->progressOf("Oceanographer"), 60);
    world->stats->foundLocation("95", 200);
    EXPECT_DOUBLE_EQ(world->progressOf("Hi_Dad"), 100);

    world->stats->defeatedByCreature(PlayerStats::CREATURE_CATEGORY_SHARK);
    // There is no partial progress: four defeats still read 0.
    EXPECT_DOUBLE_EQ(world->progressOf("Swimming_with_the_fishes"), 0) << "the fourth defeat";
    world->stats->endDive();
    world->beginDive();
    // The defeats are summed over creature kinds and dives: four by sharks and this one by a crab.
    world->stats->defeatedByCreature(PlayerStats::CREATURE_CATEGORY_CRAB);
    EXPECT_DOUBLE_EQ(world->progressOf("Swimming_with_the_fishes"), 100) << "the fifth";
    {
        platform::TraceCapture trace;
        // An empty category is traced and left out of the counts, as the map checked below shows.
        world->stats->defeatedByCreature("");
        EXPECT_TRUE(trace.contains("Error - Defeated by a null creature type"));
    }
    // Holds this dive alone; the shark's defeat belongs to the one before.
    EXPECT_EQ(world->stats->thisDive(PlayerStats::DEFEATED_BY_CREATURES),
              (PlayerStats::CountMap{{"crab", 1}}));

    world->stats->defeatedCreature(PlayerStats::CREATURE_CATEGORY_CRAB, 5);
    // 98 seeded and one more make 99, which is 99 percent of 100 for the first achievement and 9.9
    // percent of 1000 for the second.
    EXPECT_DOUBLE_EQ(world->progressOf("Sashimi_Supper"), 99);
    EXPECT_DOUBLE_EQ(world->progressOf("Serial_Kriller"), 9.9);
    // A shark completes what crabs began, so the kinds are added together.
    world->stats->defeatedCreature(PlayerStats::CREATURE_CATEGORY_SHARK, 5);
    EXPECT_DOUBLE_EQ(world->progressOf("Sashimi_Supper"), 100);
}

// Three dives, each differing from the next in one condition. A creature's attack does not spoil
// the achievement, the diver's own does even when it misses, and a dive that ends with air left
// does not qualify.
TEST_F(DiveStats, APeacefulDiveThatUsesAllItsAirIsPacifishtic) {
    Tables tables;
    auto world = open(tables);
    world->beginDive();
    world->stats->reportAttack(PlayerStats::ASSAILANT_CREATURE, PlayerStats::ATTACK_HIT);
    world->stats->endDive();
    EXPECT_DOUBLE_EQ(world->progressOf("Pacifishtic"), 0) << "ended from the pause screen";
    world->beginDive();
    world->stats->reportAttack(PlayerStats::ASSAILANT_PLAYER, PlayerStats::ATTACK_MISS);
    world->stats->reportAllAirUsed();
    world->stats->endDive();
    EXPECT_DOUBLE_EQ(world->progressOf("Pacifishtic"), 0) << "the diver attacked";
    // The new dive must forget the diver's attack in the last one, or this one could not succeed.
    world->beginDive();
    world->stats->reportAttack(PlayerStats::ASSAILANT_CREATURE, PlayerStats::ATTACK_CRITICAL);
    world->stats->reportAllAirUsed();
    world->stats->endDive();
    EXPECT_DOUBLE_EQ(world->progressOf("Pacifishtic"), 100);
}

TEST_F(DiveStats, ReportsCountTheirEventAndSendTheirStatistic) {
    using Report = std::function<void(PlayerStats&)>;
    // counted is the per-dive counter and progress is what the mission goal received. They are
    // kept apart because a report may count calls in one and send an amount to the other.
    struct Case {
        const char* statName;
        Report report;
        PlayerStats::Counter counter;
        int counted;
        int progress;
    };
    // airUsed shows the difference: reports of 5 and 0 count as 2 calls but send 5. An unknown
    // chest type adds nothing to the bashed chests, and a lantern kill of 0 moves neither figure,
    // while a puffer kill of 3 moves both by 3.
    const Case cases[] = {
        {"blocksMined", [](PlayerStats& s) { s.reportTileMined(); }, PlayerStats::BLOCKS_MINED, 1,
         1},
        {"normalChestsOpened",
         [](PlayerStats& s) { s.reportChestOpened(PlayerStats::CHEST_NORMAL_OPEN); },
         PlayerStats::NORMAL_CHESTS_OPENED, 1, 1},
        {"lockedChestsBashed",
         [](PlayerStats& s) {
             s.reportChestOpened(PlayerStats::CHEST_LOCKED_BASH);
             s.reportChestOpened("Chest kicked");
         },
         PlayerStats::LOCKED_CHESTS_BASHED, 1, 1},
        {"airUsed",
         [](PlayerStats& s) {
             s.reportAirUsed(5);
             s.reportAirUsed(0);
         },
         PlayerStats::AIR_USED, 2, 5},
        {"creatureMisses",
         [](PlayerStats& s) {
             s.reportAttack(PlayerStats::ASSAILANT_CREATURE, PlayerStats::ATTACK_MISS);
         },
         PlayerStats::CREATURE_MISSES, 1, 1},
        {"lanternKills", [](PlayerStats& s) { s.reportLanternKill(0); }, PlayerStats::LANTERN_KILLS,
         0, 0},
        {"pufferKills", [](PlayerStats& s) { s.reportPufferKill(3); }, PlayerStats::PUFFER_KILLS, 3,
         3},
        {"crystalsCollected", [](PlayerStats& s) { s.reportCrystalCollected(); },
         PlayerStats::CRYSTALS_COLLECTED, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statName);
        testing_support::TempFolder folder;
        Tables tables(trackers(c.statName));
        // Built on a folder of its own instead of through open(), so that no case sees what
        // another saved.
        World world(folder.path(), tables, random);
        world.beginDive();
        c.report(*world.stats);
        EXPECT_EQ(world.stats->thisDive(c.counter), c.counted);
        // Reads the last slot, so the statistic must get through to it and not stop at the first
        // mission.
        EXPECT_EQ(world.missions->mission(3)->getGoalProgress(1), c.progress);
    }
}

TEST_F(DiveStats, EmergencyLaunchesAreCountedPerDiveAndKnownByType) {
    Tables tables;
    auto world = open(tables);
    world->beginDive();
    world->stats->reportEmergencySupplyLaunched("Air");
    // A key launch is accepted but not remembered by type, so the query for it below stays false.
    world->stats->reportEmergencySupplyLaunched("Key");
    EXPECT_TRUE(world->stats->hasSupplyLaunched("Air"));
    EXPECT_FALSE(world->stats->hasSupplyLaunched("Att"));
    EXPECT_FALSE(world->stats->hasSupplyLaunched("Key"));
    world->stats->endDive();
    EXPECT_TRUE(world->stats->hasSupplyLaunched("Air")) << "readable until the next dive";
    world->beginDive();
    // beginDive() clears the flags, whereas the lifetime count from the first dive remains.
    EXPECT_FALSE(world->stats->hasSupplyLaunched("Air"));
    EXPECT_EQ(world->stats->lifetime(PlayerStats::EMERGENCY_AIR_LAUNCHED), 1);
}

TEST_F(DiveStats, BoostsCoinsAndSeagullsChangeLifetimeTotals) {
    seed({{"SuperBoostsUsed", "24"}});
    // The name joins two statistics with a bar, and a report of either one moves the goal.
    Tables tables(trackers("superBoostsUsed|turboBoostsUsed", "", "overall"));
    auto world = open(tables);
    // Sent with no dive begun. One turbo boost on top of 24 super boosts makes 25, which completes
    // Adrenaline_Junkie.
    world->stats->reportTurboBoostUsed();
    EXPECT_DOUBLE_EQ(world->progressOf("Adrenaline_Junkie"), 100);
    EXPECT_DOUBLE_EQ(world->progressOf("First_Plunge"), 100);
    // The goal shows 1 and not 25: boosts used before the mission was opened are not in its
    // progress.
    EXPECT_EQ(world->missions->mission(1)->getGoalProgress(1), 1);
    EXPECT_EQ(world->settings->getValue("TurboBoostsUsed"), "1");

    world->stats->reportCoinsSpent(999999);
    // 999999 of 1000000 is 99.9999 percent, a value that floating point may miss by a hair, hence
    // the tolerance.
    EXPECT_NEAR(world->progressOf("Splashed_the_cash"), 99.9999, 1e-9);
    world->stats->reportCoinsSpent(1);
    EXPECT_DOUBLE_EQ(world->progressOf("Splashed_the_cash"), 100);
    EXPECT_EQ(world->settings->getValue("CoinsSpent"), "1000000");

    // Unlike the boosts and the coins spent, this count does not reach the settings at once; the
    // end of the next dive writes it.
    world->stats->reportSeagullExploded();
    EXPECT_EQ(world->settings->getValue("SeagullsExploded"), "0") << "saved with the next dive";
    world->beginDive();
    world->stats->endDive();
    EXPECT_EQ(onDisk()["SeagullsExploded"], json("1"));
}

TEST_F(DiveStats, TheBestCoinTotalIsANewBestOnlyAfterAFirstOne) {
    Tables tables;
    auto world = open(tables);
    // Signed in from the start, so that each score posted by the reports below is recorded.
    world->service.setSignedIn(true);
    world->beginDive();
    world->stats->reportBestCoinTotal(0);
    EXPECT_EQ(world->settings->getValue("BestCoinTotal"), "0");
    // The stored best is 0, so 300 is saved but not announced as a new best.
    world->stats->reportBestCoinTotal(300);
    EXPECT_FALSE(world->stats->isBestCoins());
    EXPECT_EQ(world->settings->getValue("BestCoinTotal"), "300");
    world->stats->reportBestCoinTotal(200);
    EXPECT_FALSE(world->stats->isBestCoins());
    world->stats->reportBestCoinTotal(301);
    EXPECT_TRUE(world->stats->isBestCoins());
    // The two posts are for 300 and 301; the reports of 0 and 200 post nothing.
    EXPECT_EQ(world->service.submittedScores().size(), 2u);
}

TEST_F(DiveStats, SignedInTheSixScoresArePostedInTheirOrder) {
    // The seeded totals differ from one another, so a score sent to the wrong leaderboard would
    // show.
    seed({{"CoinsEarned", "500"},
          {"CoinsSpent", "120"},
          {"DivesCompleted", "2"},
          {"MaxDepth", "80"},
          {"BlocksMined", "9"}});
    Tables tables;
    auto world = open(tables);
    world->beginDive();
    // Defeats worth 0 coins leave the earned total at 500 while the creature count grows to 5,
    // three sharks and two crabs.
    world->stats->defeatedCreature(PlayerStats::CREATURE_CATEGORY_SHARK, 0);
    world->stats->defeatedCreature(PlayerStats::CREATURE_CATEGORY_SHARK, 0);
    world->stats->defeatedCreature(PlayerStats::CREATURE_CATEGORY_SHARK, 0);
    world->stats->defeatedCreature(PlayerStats::CREATURE_CATEGORY_CRAB, 0);
    world->stats->defeatedCreature(PlayerStats::CREATURE_CATEGORY_CRAB, 0);
    world->stats->setDepth(95);
    world->stats->reportTileMined();
    world->stats->reportAllAirUsed();
    world->stats->endDive();
    EXPECT_TRUE(world->service.submittedScores().empty()) << "not signed in";
    world->stats->forceGCSync();
    EXPECT_TRUE(world->service.submittedScores().empty());

    world->service.setSignedIn(true);
    // Seed plus dive: 2 + 1 dives completed, depth 95 over the saved 80, and 9 + 1 blocks. The
    // order matters, as the whole list is compared.
    const std::vector<std::pair<std::string, std::int64_t>> expected = {
        {"leaderboard_coins_earned", 500},     {"leaderboard_coins_spent", 120},
        {"leaderboard_creatures_defeated", 5}, {"leaderboard_dives_completed", 3},
        {"leaderboard_max_depth", 95},         {"leaderboard_blocks_drilled", 10}};
    world->stats->forceGCSync();
    EXPECT_EQ(world->service.submittedScores(), expected);
    // This dive is not completed and reports nothing, so the same six values are posted a second
    // time.
    world->beginDive();
    world->stats->endDive();
    auto both = expected;
    // The service keeps earlier posts, so the expected list is the six scores twice over.
    both.insert(both.end(), expected.begin(), expected.end());
    EXPECT_EQ(world->service.submittedScores(), both) << "a dive ended from pause posts too";
}

} // namespace

namespace {

// One mission following every statistic name: it fills all three slots, and each report
// must move its own goal.
TEST_F(DiveStats, EveryStatisticNameIsSentByItsReport) {
    // The goals are filled from the manager's own list of names, so a name added there fails this
    // test until a report below moves it.
    Mission all{1, "easy", {}};
    for (const std::string& name : utils::MissionManager::statisticNames()) {
        all.goals.push_back({name, "", 1000000, "accumulated"});
    }
    Tables tables({all});
    platform::TraceCapture quiet;
    auto world = open(tables);
    ASSERT_NE(world->missions->mission(1), nullptr);
    auto& s = *world->stats;
    // The reports follow within one open dive and endDive() is not called, so the goals have to
    // move as the reports arrive.
    world->beginDive();
    s.setDepth(20);
    s.depthEntered(1);
    s.foundLocation("4", 200);
    s.defeatedCreature("crab", 1);
    s.defeatedByCreature("crab");
    s.collectLoot(3);
    s.reportTurnComplete();
    s.reportTileMined();
    s.reportChestOpened(PlayerStats::CHEST_NORMAL_OPEN);
    s.reportChestOpened(PlayerStats::CHEST_LOCKED_OPEN);
    s.reportChestOpened(PlayerStats::CHEST_LOCKED_BASH);
    s.reportPearlCollected();
    s.reportPearlCollected(true);
    s.reportOreCollected();
    s.reportCollectableFound("Shell");
    s.reportAirUsed(2);
    s.reportAttackBuffUsed();
    s.reportDefenceBuffUsed();
    s.reportAirBoostersUsed();
    s.reportSuperBoostUsed();
    s.reportTurboBoostUsed();
    // Runs through the six pairs of attacker and outcome.
    for (const std::string& assailant :
         {PlayerStats::ASSAILANT_PLAYER, PlayerStats::ASSAILANT_CREATURE}) {
        for (const std::string& type :
             {PlayerStats::ATTACK_HIT, PlayerStats::ATTACK_CRITICAL, PlayerStats::ATTACK_MISS}) {
            s.reportAttack(assailant, type);
        }
    }
    // Two mines before the turn completes, because a single one would leave the chain statistic at
    // 0.
    s.reportMineDetonated();
    s.reportMineDetonated();
    s.reportTurnComplete();
    s.reportRefineryCoreDestroyed();
    s.reportLanternActivated();
    // The amount must be above 0, since a report of 0 kills moves no goal.
    s.reportLanternKill(2);
    s.reportLanternCombo(2);
    s.reportProbeCollected(PlayerStats::PROBE_TYPE_A);
    s.reportPufferKill(1);
    s.reportCrystalCollected();
    // Goals are numbered from 1 to goalCount() in each slot. The streamed name tells which
    // statistic stayed at 0.
    for (int slot = 1; slot <= 3; ++slot) {
        const utils::MissionDesc* m = world->missions->mission(slot);
        ASSERT_NE(m, nullptr);
        for (int g = 1; g <= m->goalCount(); ++g) {
            EXPECT_GT(m->getGoalProgress(g), 0) << m->getGoalStatName(g);
        }
    }
}

} // namespace

namespace {

TEST_F(DiveStats, OnlyACrownFoundInARoyalSuitIsACoronation) {
    struct Case {
        const char* suit;
        const char* icon;
        double progress;
    };
    // Either crown counts with the Queenie suit. The last two rows break one condition each: a
    // royal find that is no crown, and a crown found in another suit.
    const Case cases[] = {
        {"Queenie", "Royal_KingCrown", 100},
        {"Queenie", "Royal_QueenCrown", 100},
        {"Queenie", "Royal_Sceptre", 0},
        {"Cthulhu", "Royal_KingCrown", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.suit) + " " + c.icon);
        testing_support::TempFolder folder;
        Tables tables;
        World world(folder.path(), tables, random);
        world.inventory->unlockSuit(c.suit);
        // Asserted because a suit that was not put on would let the rows expecting 0 pass for the
        // wrong reason.
        ASSERT_TRUE(world.inventory->equipSuit(c.suit));
        world.beginDive();
        world.stats->reportCollectableFound(c.icon);
        EXPECT_DOUBLE_EQ(world.progressOf("Coronation"), c.progress);
        // The find counts as a loot item in all the rows, whether or not it is a coronation.
        EXPECT_EQ(world.stats->thisDive(PlayerStats::LOOT_ITEMS_COLLECTED), 1);
    }
}

} // namespace

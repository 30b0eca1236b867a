// The results screen's three notable numbers and the profile screen's lifetime list.
#include "ProgressHarness.h"

#include <set>

using namespace progress_test;
using utils::PlayerStats;
using utils::StatPair;

namespace {

// Each test plays a dive by calling the report methods of PlayerStats on a World, then compares
// the text rows it gives back. The three-number list comes from the dive's own counts, the long
// list from the lifetime counts, which is why the last test ends its dive before reading it. The
// random source belongs to the fixture, so tests can count its draws or script them.
class StatLists : public ProgressTest {};

TEST_F(StatLists, TheNotableNumbersKeepTheOrderTheZeroSweepLeaves) {
    Tables tables;
    struct Case {
        const char* what;
        std::function<void(PlayerStats&)> dive;
        std::vector<StatPair> shown;
    };
    // Rows follow a fixed order, not the order of the calls: turns are reported before air here,
    // yet "Air Used" comes first. Zero counts are left out, and "---" rows fill the list up to
    // three.
    const Case cases[] = {
        {"turns and air only",
         [](PlayerStats& s) {
             for (int i = 0; i < 5; ++i) {
                 s.reportTurnComplete();
             }
             for (int i = 0; i < 7; ++i) {
                 s.reportAirUsed(1);
             }
         },
         {{"Air Used", "7"}, {"Total Turns Played", "5"}, {"---", "-"}}},
        {"loot, crystals and blocks",
         [](PlayerStats& s) {
             s.collectLoot(1);
             s.reportCrystalCollected(2);
             for (int i = 0; i < 3; ++i) {
                 s.reportTileMined();
             }
         },
         {{"Coins Found", "1"}, {"Crystals Collected", "2"}, {"Blocks Drilled", "3"}}},
        {"nothing at all", [](PlayerStats&) {}, {{"---", "-"}, {"---", "-"}, {"---", "-"}}},
        {"thousands",
         [](PlayerStats& s) { s.collectLoot(1234); },
         {{"Coins Found", "1,234"}, {"---", "-"}, {"---", "-"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder and World for each case keep one case's saved counts out of the next.
        testing_support::TempFolder folder;
        World world(folder.path(), tables, random);
        world.beginDive();
        c.dive(*world.stats);
        world.stats->endDive();
        std::uint64_t draws = random.draws();
        EXPECT_EQ(world.stats->getImportantDiveStats(3), c.shown);
        EXPECT_EQ(random.draws(), draws) << "no pick is drawn for three or fewer";
    }
}

TEST_F(StatLists, WithMoreThanThreeNumbersThreeDifferentOnesArePicked) {
    Tables tables;
    auto world = open(tables);
    world->beginDive();
    auto& s = *world->stats;
    s.collectLoot(5);
    s.reportTurnComplete();
    s.reportTileMined();
    s.reportOreCollected();
    s.reportMineDetonated();
    s.reportRefineryCoreDestroyed();
    s.reportLanternActivated();
    s.reportAttackBuffUsed();
    s.reportDefenceBuffUsed();
    s.reportPufferKill(2);
    // One name for each of the ten reports above, so any other name would be a zero count that
    // slipped through.
    std::set<std::string> nonZero = {"Coins Found",        "Total Turns Played",
                                     "Blocks Drilled",     "Ore Collected",
                                     "Mines Detonated",    "Refinery Cores Destroyed",
                                     "Beacons Activated",  "Attack Buffs Used",
                                     "Defense Buffs Used", "Tactical Puffs"};
    // The picks are random, so one call proves little. Twenty rounds on the same dive also show
    // that asking does not use up the numbers.
    for (int round = 0; round < 20; ++round) {
        std::vector<StatPair> shown = s.getImportantDiveStats(3);
        ASSERT_EQ(shown.size(), 3u);
        std::set<std::string> names;
        for (const StatPair& pair : shown) {
            EXPECT_TRUE(nonZero.count(pair.name)) << pair.name;
            names.insert(pair.name);
        }
        EXPECT_EQ(names.size(), 3u);
    }
    // The first pick is the position of the draw in the swept list.
    random.script({0.0, 0.0, 0.0});
    std::vector<StatPair> first = s.getImportantDiveStats(3);
    EXPECT_EQ(first.front(), (StatPair{"Coins Found", "5"}));
}

TEST_F(StatLists, TheLifetimeListHas36RowsOr38WithGoldPearlsAndSeagulls) {
    Tables tables;
    auto world = open(tables);
    std::vector<StatPair> plain = world->stats->getStatList();
    EXPECT_EQ(plain.size(), 36u);
    EXPECT_EQ(plain.front(), (StatPair{"Dives Completed", "0"}));
    EXPECT_EQ(plain.back(), (StatPair{"Crystals Collected", "0"}));

    world->beginDive();
    world->stats->setDepth(1250);
    world->stats->reportPearlCollected(true);
    world->stats->reportSeagullExploded();
    world->stats->endDive();
    std::vector<StatPair> full = world->stats->getStatList();
    ASSERT_EQ(full.size(), 38u);
    // Depth gets a thousands separator and a unit.
    EXPECT_EQ(full[3], (StatPair{"Maximum depth", "1,250m"}));
    EXPECT_EQ(full[15], (StatPair{"Gold Pearls Collected", "1"}));
    // The gold pearl row at 15 moves the later rows down by one, and the seagull row goes in just
    // before the last. "Crystals Collected" therefore moves from 35 to 37 and still closes the
    // list.
    EXPECT_EQ(full[36], (StatPair{"Seagulls Exploded", "1"}));
    EXPECT_EQ(full[37].name, "Crystals Collected");
}

} // namespace

// The lifetime keys: defaults of a new store, reading damaged values, merging keyed counts and
// the end-of-dive save as it lands on the device.
#include "ProgressHarness.h"

using namespace progress_test;
using utils::PlayerStats;

namespace {

// The tests seed the stored settings, open a World, which loads the lifetime counts from them, and
// then compare three views: the counts in PlayerStats, the settings values as text, and the JSON
// on the device. Seeding has to come before opening, because loading also writes defaults back.
// Keys come in several forms, and a key has to keep its form through a save and a reload. The
// merge of keyed counts is tested without a World, since it works on two plain maps.
class StatsStore : public ProgressTest {};

TEST_F(StatsStore, ANewStoreHoldsTheCounterDefaultsAndNoMaps) {
    Tables tables;
    auto world = open(tables);
    int counters = 0;
    int maps = 0;
    for (const PlayerStats::Key& key : PlayerStats::keys()) {
        if (key.form == PlayerStats::Form::MAP) {
            ++maps;
            EXPECT_FALSE(world->settings->rawEntry(key.name)) << key.name;
        } else {
            ++counters;
            EXPECT_EQ(world->settings->getValue(key.name), "0") << key.name;
        }
    }
    EXPECT_EQ(counters, 41);
    EXPECT_EQ(maps, 6);
}

TEST_F(StatsStore, StoredTextsLoadAsTheirIntegerAndOnlyMissingOnesAreWrittenBack) {
    struct Case {
        const char* key;
        json stored; // null: the key is absent
        std::int32_t loads;
        std::optional<std::string> afterLoad;
    };
    // An empty text counts as missing, so it alone is replaced by "0". A fraction is cut off, 12.9
    // to 12, and 99999999999 is beyond the 32-bit limit of 2147483647, so it loads as 0 instead of
    // wrapping. Those stored texts stay as they were.
    const Case cases[] = {
        {"Duration", "12.9", 12, "12.9"},
        {"Duration", "waves", 0, "waves"},
        {"MaxDepth", "", 0, "0"},
        {"BlocksMined", "-4", -4, "-4"},
        {"CoinsEarned", "99999999999", 0, "99999999999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.stored.dump());
        seed({{c.key, c.stored}});
        Tables tables;
        auto world = open(tables);
        const std::string key = c.key;
        // The key's index is its Counter value. The starting value stands only if no name matches.
        PlayerStats::Counter counter = PlayerStats::DIVES_COMPLETED;
        for (const PlayerStats::Key& k : PlayerStats::keys()) {
            if (k.name == key) {
                counter = static_cast<PlayerStats::Counter>(k.index);
            }
        }
        EXPECT_EQ(world->stats->lifetime(counter), c.loads);
        EXPECT_EQ(world->settings->getValue(key), c.afterLoad);
    }
}

TEST_F(StatsStore, DivesStartedDefaultsToTheDivesCompletedJustLoaded) {
    seed({{"DivesCompleted", "7"}});
    Tables tables;
    auto world = open(tables);
    // DivesStarted is absent from the seed, so it takes the 7 from DivesCompleted instead of 0,
    // and that default is written back. This needs DivesCompleted to be loaded first.
    EXPECT_EQ(world->stats->diveCount(), 7);
    EXPECT_EQ(world->stats->divesStartedCount(), 7);
    EXPECT_EQ(world->settings->getValue("DivesStarted"), "7");
}

TEST(StatsCommitList, MergingAddsCountsAndCopiesNewKeys) {
    struct Case {
        PlayerStats::CountMap source;
        PlayerStats::CountMap dest;
        PlayerStats::CountMap merged;
    };
    const Case cases[] = {
        {{{"85", 1}}, {{"85", 2}, {"86", 1}}, {{"85", 3}, {"86", 1}}},
        {{{"85", 1}, {"90", 4}}, {}, {{"85", 1}, {"90", 4}}},
        {{}, {{"shark", 3}}, {{"shark", 3}}},
        {{{"crab", 2}}, {{"crab", 0}}, {{"crab", 2}}},
    };
    for (const Case& c : cases) {
        // commitList changes its second argument, so it works on a copy of the const case.
        PlayerStats::CountMap dest = c.dest;
        PlayerStats::commitList(c.source, dest);
        EXPECT_EQ(dest, c.merged);
    }
}

TEST_F(StatsStore, TheEndOfADiveSavesEveryKeyInItsFormAndCarriesUncountedRecords) {
    // "note" is not a count. It has to survive the save although PlayerStats cannot load it.
    json terrors = {{"kraken", 2}, {"note", "kept"}};
    seed({{"TerrorsDefeated", terrors}, {"BuoysRung", "5"}, {"PlayerNormalHits", "10"}});
    Tables tables;
    {
        auto world = open(tables);
        world->beginDive();
        for (int i = 0; i < 4; ++i) {
            world->stats->reportAttack(PlayerStats::ASSAILANT_PLAYER, PlayerStats::ATTACK_HIT);
        }
        // An unknown attack result is counted nowhere, so CreatureNormalHits is still 0 below.
        world->stats->reportAttack(PlayerStats::ASSAILANT_CREATURE, "Attack sideways");
        // The count goes up by one creature, not by the 10 passed here.
        world->stats->defeatedCreature(PlayerStats::CREATURE_CATEGORY_SHARK, 10);
        world->stats->reportProbeCollected(PlayerStats::PROBE_TYPE_C);
        world->stats->reportTileMined();
        world->stats->endDive();
    }
    json disk = onDisk();
    // The text "10" plus four hits is saved as the number 14, while BlocksMined below stays a
    // text.
    EXPECT_EQ(disk["PlayerNormalHits"], json(14));
    EXPECT_EQ(disk["CreatureNormalHits"], json(0));
    EXPECT_EQ(disk["BlocksMined"], json("1"));
    EXPECT_EQ(disk["DivesStarted"], json("1"));
    // Ending a dive does not by itself make it a completed one.
    EXPECT_EQ(disk["DivesCompleted"], json("0"));
    EXPECT_EQ(disk["CreaturesDefeated"], json({{"shark", 1}}));
    EXPECT_EQ(disk["ProbesCollected"], json({{"TypeC", 1}}));
    // A map with no entries is saved as an empty record, not left out.
    EXPECT_EQ(disk["LocationsFound"], json::object());
    EXPECT_EQ(disk["TerrorsDefeated"], terrors);
    EXPECT_EQ(disk["TitansDefeated"], json::object());
    EXPECT_EQ(disk["BuoysRung"], json("5"));
    for (const PlayerStats::Key& key : PlayerStats::keys()) {
        EXPECT_TRUE(disk.contains(key.name)) << key.name;
    }

    // A second run reads back what the first saved, numbers included.
    auto again = open(tables);
    EXPECT_EQ(again->stats->lifetime(PlayerStats::PLAYER_NORMAL_HITS), 14);
    EXPECT_EQ(again->settings->getValue("PlayerNormalHits"), "14");
    EXPECT_EQ(again->stats->lifetime(PlayerStats::CREATURES_DEFEATED),
              (PlayerStats::CountMap{{"shark", 1}}));
    // The note stays on the device but is not among the loaded counts.
    EXPECT_EQ(again->stats->lifetime(PlayerStats::TERRORS_DEFEATED),
              (PlayerStats::CountMap{{"kraken", 2}}));
}

TEST_F(StatsStore, ARecordWithMembersThatAreNoCountsLoadsTheCountsOnly) {
    // A number stored as text still counts, so "2" gives crab 2. The array under eel is skipped
    // without losing its neighbours, and a text in place of the whole record gives an empty map.
    seed({{"CreaturesDefeated", {{"shark", 3}, {"crab", "2"}, {"eel", json::array()}}},
          {"LocationsFound", "not a record"}});
    Tables tables;
    platform::TraceCapture quiet;
    auto world = open(tables);
    EXPECT_EQ(world->stats->lifetime(PlayerStats::CREATURES_DEFEATED),
              (PlayerStats::CountMap{{"shark", 3}, {"crab", 2}}));
    EXPECT_TRUE(world->stats->lifetime(PlayerStats::LOCATIONS_FOUND).empty());
}

} // namespace

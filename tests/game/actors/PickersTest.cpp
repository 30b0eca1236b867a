// The creature, chest and loot pickers over small tables read by the real data reader: the depth
// bands, the chance step's draws, the uniform pick, the shared templates, the chest perks, the
// loot type words, the story bottles and the crates on offer with the rewards they give.
#include "game/actors/ActorDef.h"
#include "game/actors/ActorSpawnManager.h"
#include "game/actors/CreatureSpawnManager.h"
#include "game/actors/LootManager.h"
#include "support/ActorWorld.h"
#include "support/PickerTables.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using actorstest::actorTable;
using actorstest::Entry;
using actorstest::ScriptedDraws;

// A missing template becomes the word "none", so one string comparison covers both a picked record
// and no pick at all.
std::string nameOf(const std::shared_ptr<game::ActorDef>& def) {
    return def ? def->defName : "none";
}

// Reads how many numbers the gameplay random stream has handed out. Tests take it before and after
// a call and compare the difference, so earlier draws don't matter.
std::uint64_t draws() {
    return platform::random().gameplay().draws();
}

// Bands [1, 10] and [10, 20]; the pufferfish everywhere without a chance, the crab with 0.
std::unique_ptr<game::ActorData> creatures(const std::string& tangChance = "") {
    // Each entry gives table, id, name, type, first row, last row, chance and extra properties. A
    // last row of 0, as on the crab and the eel, sets no limit: the crab is found at row 5 below.
    // An empty chance isn't the same as "0": the first keeps a record at any draw, the second
    // drops it for a draw above 0.
    return actorTable({
        {"creature", 1, "TangLow", "CreatureTang", 1, 10, tangChance},
        {"creature", 2, "TangDeep", "CreatureTang", 10, 20, tangChance},
        {"creature", 3, "Puffer", "CreaturePufferfish"},
        {"creature", 4, "Crab", "CreatureCrab", 1, 0, "0"},
        {"creature", 5, "Shark", "CreatureShark"},
        {"creature", 6, "Eel", "CreatureLongFish", 1, 0, "-0.5"},
    });
}

// The index is the pick times the number of candidates, rounded down: at row 5 Puffer and TangLow
// remain, 0.99 * 2 = 1.98, so index 1, TangLow. Row 10 is written in both tang bands and goes to
// the shallower one. Rows 500 and -40 lie in no band and are answered from [10, 20]. Ids don't set
// the list's order: Puffer has id 3 and comes first.
TEST(CreaturePicker, BandsChoseTheCandidatesAndRowsPastEveryBandUseTheLast) {
    auto table = creatures();
    game::CreatureSpawnManager picker(table.get());
    struct Case {
        int row;
        double pick;
        std::string expected;
    };
    // The small list in table order: Puffer, TangDeep, TangLow.
    const Case cases[] = {{5, 0.0, "Puffer"},     {5, 0.99, "TangLow"}, {15, 0.99, "TangDeep"},
                          {10, 0.99, "TangLow"},  {500, 0.0, "Puffer"}, {500, 0.99, "TangDeep"},
                          {-40, 0.99, "TangDeep"}};
    for (const Case& c : cases) {
        // Two chance draws (never dropping), then the pick.
        ScriptedDraws scripted({0.5, 0.5, c.pick});
        EXPECT_EQ(nameOf(picker.generate(game::CreatureSpawnManager::SMALL_FISH, c.row)),
                  c.expected)
            << "row " << c.row << " pick " << c.pick;
    }
}

// A candidate is dropped when its draw is greater than its chance. A record without a chance holds
// NaN, and a greater-than test against NaN is false, so even 0.999 keeps the pufferfish. In the
// first case 0.9 > 0.5 drops the tang, one candidate is left, and 0.99 * 1 rounds down to index 0,
// Puffer.
TEST(CreaturePicker, EachCandidateDrawsOnceFromTheLastAndNaNIsNeverDropped) {
    auto table = creatures("0.5");
    game::CreatureSpawnManager picker(table.get());
    struct Case {
        std::vector<double> script;
        std::string expected;
    };
    // At row 500: Puffer (no chance), TangDeep (0.5); TangDeep draws first.
    const Case cases[] = {
        {{0.9, 0.999, 0.99}, "Puffer"},   // the tang dropped, the pufferfish kept at 0.999
        {{0.2, 0.999, 0.99}, "TangDeep"}, // both kept, the pick takes the second
        {{0.2, 0.999, 0.0}, "Puffer"},
    };
    for (const Case& c : cases) {
        ScriptedDraws scripted(c.script);
        const auto before = draws();
        EXPECT_EQ(nameOf(picker.generate(game::CreatureSpawnManager::SMALL_FISH, 500)), c.expected);
        // The pufferfish uses up a draw although it can't be dropped. Skipping that draw would
        // shift the later values of the stream, so the count is checked as well as the result.
        EXPECT_EQ(draws() - before, 3u) << "one draw per candidate and one for the pick";
    }
}

TEST(CreaturePicker, ChanceZeroOrBelowDropsAndEmptyOrUnknownKindsGiveNone) {
    auto table = creatures();
    game::CreatureSpawnManager picker(table.get());
    {
        // The crab is the only candidate, and 0.25 is above its chance of 0. One scripted value is
        // enough, because the empty list ends the call before the pick.
        ScriptedDraws scripted({0.25});
        const auto before = draws();
        EXPECT_EQ(picker.generate(game::CreatureSpawnManager::CRAB, 5), nullptr);
        EXPECT_EQ(draws() - before, 1u) << "no pick is drawn once every candidate is gone";
    }
    {
        // A draw of exactly 0 keeps a chance of 0, never a negative one.
        ScriptedDraws scripted({0.0, 0.0});
        // Dropping needs a draw strictly above the chance: 0.0 > 0 is false, so the crab stays and
        // the second 0.0 picks it. For the eel below, 0.0 > -0.5 is true, so it goes at the first
        // draw.
        EXPECT_EQ(nameOf(picker.generate(game::CreatureSpawnManager::CRAB, 5)), "Crab");
        ScriptedDraws again({0.0, 0.0});
        EXPECT_EQ(picker.generate(game::CreatureSpawnManager::LONG_FISH, 5), nullptr);
    }
    // The flag skips the chance step: the crab comes with only the pick drawn.
    {
        // In the chance step this 0.5 would have dropped the crab; here it is the pick.
        ScriptedDraws scripted({0.5});
        const auto before = draws();
        EXPECT_EQ(nameOf(picker.generate(game::CreatureSpawnManager::CRAB, 5, true)), "Crab");
        EXPECT_EQ(draws() - before, 1u);
    }
    const auto before = draws();
    // These words are not searched for among the records: the table holds a shark at every depth,
    // and "shark" still gives nothing.
    for (const std::string kind : {"probe", "shark", "Small fish", "tall jellyfish", ""}) {
        EXPECT_EQ(picker.generate(kind, 5), nullptr) << kind;
    }
    EXPECT_EQ(draws(), before) << "nothing to choose from draws nothing";
}

// The picker hands out its own object, not a copy, and both calls see 0.5, 0.5, 0.0 and so choose
// Puffer. A caller must write each field it relies on and can't keep the result as a private
// record, since the next user of the same template changes it too.
TEST(CreaturePicker, CallersShareOneTemplateAndTheLastWriteStands) {
    auto table = creatures();
    game::CreatureSpawnManager picker(table.get());
    ScriptedDraws scripted({0.5, 0.5, 0.0, 0.5, 0.5, 0.0});
    auto first = picker.generate(game::CreatureSpawnManager::SMALL_FISH, 500);
    ASSERT_NE(first, nullptr);
    first->x = 100;
    first->flipHoriz = true;
    first->instanceName = "Dynamic_Actor_1";
    auto second = picker.generate(game::CreatureSpawnManager::SMALL_FISH, 500);
    ASSERT_EQ(second, first);
    second->x = 200;
    EXPECT_EQ(first->x, 200);
    EXPECT_TRUE(second->flipHoriz) << "a field nobody wrote stays as the last caller left it";
    EXPECT_EQ(second->properties, table->getParamsByName("Puffer")->properties)
        << "the template's properties are the table's own map";
    EXPECT_EQ(second->mode, "creature");
    // The entry for Puffer names neither a toughness nor a picture; actorTable fills in both.
    EXPECT_EQ(second->toughness, 3);
    EXPECT_EQ(second->assetClass, "Art_Puffer");
    // The picker leaves the layer empty.
    EXPECT_FALSE(second->layer.size());
}

// Small chests [1, 10] unlocked and [20, 30] locked with chance 0, the clam [50, 60], a big
// chest everywhere without a "locked" property, and a lantern in no kind.
std::unique_ptr<game::ActorData> chests() {
    // The "locked" property has three states here, true, false and absent, and the perk test below
    // tells them apart. The chances "0" and "0.5" make it visible when a perk skips the chance
    // step.
    return actorTable({
        {"actor", 1, "PirateChest", "Chest", 1, 10, "", "<locked>false</locked>"},
        {"actor", 2, "PirateChestLocked", "Chest", 20, 30, "0", "<locked>true</locked>"},
        {"actor", 3, "ClamChest", "Chest", 50, 60, "0.5", "<locked>false</locked>"},
        {"actor", 4, "BigChest", "Chest"},
        {"actor", 5, "Lamp", "Lantern"},
    });
}

// Members are built in the order written, so the table must stay above the picker that receives
// its address. One picker serves a whole test while the equipment changes around it.
struct ChestPicker : ::testing::Test {
    actorstest::PlayerProfile player;
    std::unique_ptr<game::ActorData> table = chests();
    game::ActorSpawnManager picker{table.get()};

    // The script is installed for this one call. An empty one goes with calls that are expected to
    // draw nothing.
    std::string pick(const std::string& kind, int row, std::vector<double> script) {
        ScriptedDraws scripted(script);
        return nameOf(picker.generate(kind, row));
    }
};

TEST_F(ChestPicker, KindsSortChestsByNameAndChestTakesTheNormalListFirst) {
    using P = game::ActorSpawnManager;
    // A single candidate still costs two draws, one for the chance it doesn't have and one for the
    // pick.
    EXPECT_EQ(pick(P::SMALL_CHEST, 5, {0.5, 0.0}), "PirateChest");
    EXPECT_EQ(pick(P::NORMAL_CHEST, 5, {0.5, 0.0}), "BigChest");
    // Row 5: BigChest, then PirateChest.
    EXPECT_EQ(pick(P::CHEST, 5, {0.5, 0.5, 0.0}), "BigChest");
    EXPECT_EQ(pick(P::CHEST, 5, {0.5, 0.5, 0.99}), "PirateChest");
    EXPECT_EQ(pick("lantern", 5, {}), "none");
}

TEST_F(ChestPicker, ChestsAreClamsGivesTheClamAtEveryDepthAndNoSmallChest) {
    player.equip("Clammer");
    using P = game::ActorSpawnManager;
    for (int row : {5, 25, 55, 900}) {
        const auto before = draws();
        EXPECT_EQ(pick(P::SMALL_CHEST, row, {}), "none") << row;
        EXPECT_EQ(pick(P::CHEST, row, {0.99}), "ClamChest") << row;
        EXPECT_EQ(pick(P::NORMAL_CHEST, row, {0.99}), "ClamChest") << row;
        EXPECT_EQ(draws() - before, 2u) << "the perk's rule draws no chance";
    }
}

// The perk's filter removes the chests whose property says false. At row 25 the single scripted
// value is the pick: the chance step would have dropped the locked chest, as 0.5 > 0. Row 55 lies
// in the clam's band, but the clam is marked unlocked, so BigChest stands alone and takes even a
// pick of 0.99.
TEST_F(ChestPicker, MoreSpecialChestsKeepsOnlyChestsNotMarkedUnlocked) {
    player.equip("Special");
    using P = game::ActorSpawnManager;
    EXPECT_EQ(pick(P::SMALL_CHEST, 5, {}), "none") << "a band of unlocked chests gives none";
    EXPECT_EQ(pick(P::SMALL_CHEST, 25, {0.5}), "PirateChestLocked")
        << "a locked chest of chance 0 is chosen";
    EXPECT_EQ(pick(P::CHEST, 55, {0.99}), "BigChest") << "no property is not unlocked";
    // The perk is read at every call.
    player.equip("Wave");
    // The same picker returns to the ordinary rule, so the unlocked chest is back and the chance
    // draw is needed again.
    EXPECT_EQ(pick(P::SMALL_CHEST, 5, {0.5, 0.0}), "PirateChest");
}

// Loot: two coins and a pearl everywhere, a skull only in [100, 200], the bottles with the red
// one in [1, 10], three of the six crates and one crate of another name, a record, and a word no
// type knows.
std::unique_ptr<game::ActorData> lootTable() {
    std::vector<Entry> entries = {
        {"lootItem", 1, "CoinA", "FloatingLoot", 1, 0, "", "<lootType>Standard</lootType>"},
        {"lootItem", 2, "CoinB", "FloatingLoot", 1, 0, "", "<lootType>Standard</lootType>"},
        {"lootItem", 3, "Pearl_White", "FloatingLoot", 1, 0, "", "<lootType>Pearl</lootType>"},
        {"lootItem", 4, "Skull", "StaticLoot", 100, 200, "", "<lootType>Skeleton</lootType>"},
        {"lootItem", 5, "Chest_Key", "FloatingLoot", 1, 0, "", "<lootType>Consumable</lootType>"},
        {"lootItem", 6, "Air_Crate", "FloatingLoot", 1, 0, "", "<lootType>Consumable</lootType>"},
        {"lootItem", 7, "Attack_Crate", "FloatingLoot", 1, 0, "",
         "<lootType>Consumable</lootType>"},
        {"lootItem", 8, "Mystery_Crate", "FloatingLoot", 1, 0, "",
         "<lootType>Consumable</lootType>"},
        {"lootItem", 9, "Gem", "FloatingLoot", 1, 0, "", "<lootType>Gems</lootType>"},
        {"lootItem", 10, "Vinyl_Blue", "FloatingLoot", 1, 0, "0", "<lootType>Vinyl</lootType>"},
        {"lootItem", 11, "Story_Red", "FloatingLoot", 1, 10, "",
         "<lootType>MessageBottle</lootType>"},
    };
    int id = 12;
    // With the red one this makes eight bottles. These seven have no depth limit, so the red
    // bottle is the only one a row can hold back.
    for (const char* colour : {"Green", "Grey", "Cyan", "Yellow", "Pink", "Blue", "Black"}) {
        entries.push_back({"lootItem", id++, std::string("Story_") + colour, "FloatingLoot", 1, 0,
                           "", "<lootType>MessageBottle</lootType>"});
    }
    return actorTable(entries);
}

// The LootManager is no member, because its constructor reads the supplies held and traces unknown
// types. A test therefore prepares the profile and the traces first and builds the manager
// afterwards.
struct LootPicker : ::testing::Test {
    platform::TraceCapture traces;
    actorstest::PlayerProfile player;
    std::unique_ptr<game::ActorData> table = lootTable();

    std::string pick(game::LootManager& loot, const std::string& type, int row,
                     std::vector<double> script, bool ignoreChance = false) {
        ScriptedDraws scripted(script);
        return nameOf(loot.generate(type, row, ignoreChance));
    }
    // The empty default script suits the rewards that take no random number.
    std::string reward(game::LootManager& loot, const std::string& grade,
                       std::vector<double> script = {}) {
        ScriptedDraws scripted(script);
        return loot.randomConsumble(grade);
    }
};

// Five candidates stand in the list: 0.79 * 5 = 3.95 gives index 3, the second CoinB, and 0.81 * 5
// = 4.05 gives index 4, the pearl. Repeating the word gives the coins four places in five instead
// of two in three.
TEST_F(LootPicker, WordsAppendTheirCandidatesSoAWordTwiceWeighsTwice) {
    game::LootManager loot(table.get());
    traces.clear();
    // "Standard,Standard,Pearl": CoinA, CoinB, CoinA, CoinB, Pearl_White.
    EXPECT_EQ(pick(loot, "Standard,Standard,Pearl", 50, {0.79}, true), "CoinB");
    EXPECT_EQ(pick(loot, "Standard,Standard,Pearl", 50, {0.81}, true), "Pearl_White");
    EXPECT_EQ(traces.count(game::LootManager::IGNORING_GEN_CHANCE), 2u);
    // A blank after the comma is part of the next word, which matches no type.
    EXPECT_EQ(pick(loot, "Standard, Pearl", 50, {0.99}, true), "CoinB");
    EXPECT_EQ(pick(loot, "Gems,None,CollectionLarge,Spawner", 50, {0.5}, true), "none");
    // The chance step as the creatures have it: a record of chance 0 never comes.
    EXPECT_EQ(pick(loot, "Vinyl", 50, {0.3, 0.0}), "none");
}

TEST_F(LootPicker, SkeletonLootIgnoresTheBandsAndUnknownTypesAreNamedOnce) {
    traces.clear();
    game::LootManager loot(table.get());
    // Comparing the whole list also proves that building the manager traces nothing else.
    EXPECT_EQ(traces.lines(),
              std::vector<std::string>{game::LootManager::TYPE_NOT_RECOGNISED + " Gems"});
    for (int row : {5, 150, 5000}) {
        // The skull's band is [100, 200], so rows 5 and 5000 would miss it if bands counted for
        // this type.
        EXPECT_EQ(pick(loot, "Skeleton", row, {0.5, 0.0}), "Skull") << row;
    }
}

TEST_F(LootPicker, StoryBottlesComeInTheirOrderOnlyWhereTheNextOneIsAllowed) {
    game::LootManager loot(table.get());
    EXPECT_EQ(pick(loot, "MessageBottle", 5, {0.5, 0.0}), "Story_Red");
    EXPECT_EQ(pick(loot, "MessageBottle", 50, {0.5, 0.0}), "none")
        << "the red bottle is not allowed there and no later bottle stands in";
    // The collection decides which bottle is next: once it holds the red one, green is due, and
    // green has no band to stop it at row 50.
    ASSERT_TRUE(player.inventory().addItemToCollection("Story_Red"));
    EXPECT_EQ(pick(loot, "MessageBottle", 50, {0.5, 0.0}), "Story_Green");
    for (const std::string& bottle : game::LootManager::MESSAGE_BOTTLES) {
        player.inventory().addItemToCollection(bottle);
    }
    for (int row : {5, 50}) {
        EXPECT_EQ(pick(loot, "MessageBottle", row, {0.5, 0.0}), "none") << row;
    }
}

TEST_F(LootPicker, NineKeysAtTheStartKeepTheKeyCrateOutOfTheWholeDive) {
    player.holdSupply("Key", 9);
    game::LootManager loot(table.get());
    // Four consumable records are in the table. The key crate is left out because nine keys are
    // held when the manager is built, and Mystery_Crate isn't a known crate name, so two remain.
    EXPECT_EQ(loot.consumableList.size(), 2u) << "the other crate name is never offered";
    std::set<std::string> handedOut;
    // Every pick withdraws its crate; the air and attack crates, then nothing.
    for (int k = 0; k < 3; ++k) {
        // Three calls must fill a set of three, so a crate handed out twice would show as a
        // missing member.
        handedOut.insert(pick(loot, "Consumable", 5, {0.5, 0.5, 0.0}));
    }
    EXPECT_EQ(handedOut, (std::set<std::string>{"Air_Crate", "Attack_Crate", "none"}));

    // A new manager starts with both crates again: what has been withdrawn belongs to the manager,
    // not to the table or the profile.
    game::LootManager rewards(table.get());
    std::set<std::string> given;
    for (int k = 0; k < 3; ++k) {
        given.insert(reward(rewards, "Standard", {0.0}));
    }
    EXPECT_EQ(given, (std::set<std::string>{"AirBuff", "AttackBuff", "Coins"}));
    EXPECT_EQ(pick(rewards, "Consumable", 5, {}), "none") << "rewards withdraw the crates too";
}

// Holding 7 of a supply leaves no room for its pack, holding 6 does. The room is checked at each
// reward, so lowering the attack supply is enough to change the answer. The pack then withdraws
// its crate, and the last call gives coins although the supply still reads 6.
TEST_F(LootPicker, GoodGivesAValuePackOnlyWhereOneFits) {
    for (const char* supply : {"Key", "Air", "Att"}) {
        player.holdSupply(supply, 7);
    }
    game::LootManager loot(table.get());
    ASSERT_EQ(loot.consumableList.size(), 3u);
    EXPECT_EQ(reward(loot, "Good"), "Coins");
    EXPECT_EQ(loot.consumableList.size(), 3u) << "nothing is withdrawn";

    player.holdSupply("Att", 6);
    EXPECT_EQ(reward(loot, "Good", {0.0}), "AttackBuffTriple");
    EXPECT_EQ(loot.consumableList.size(), 2u);
    EXPECT_EQ(reward(loot, "Good"), "Coins");
}

TEST_F(LootPicker, SuperAwesomeFillsAirOnlyWhileTheAirCrateIsOnOffer) {
    game::LootManager loot(table.get());
    // Offered in table order: Air_Crate, Attack_Crate, Chest_Key.
    ASSERT_EQ(loot.consumableList.size(), 3u);
    EXPECT_EQ(reward(loot, "SuperAwesome"), "AirBuffMax");
    EXPECT_EQ(loot.consumableList.size(), 3u) << "the top grade withdraws nothing";
    // 0.0 takes the first crate on offer, the air crate. With it gone, the top grade moves on to
    // the keys.
    EXPECT_EQ(reward(loot, "Standard", {0.0}), "AirBuff");
    EXPECT_EQ(reward(loot, "SuperAwesome"), "KeyMax");
    // The key crate goes too: the full keys still come.
    EXPECT_EQ(reward(loot, "Standard", {0.99}), "Key");
    EXPECT_EQ(reward(loot, "SuperAwesome"), "KeyMax");
    // For the keys it is the number held that counts, not the crate: at 5 the grade passes on to
    // the next supply.
    player.holdSupply("Key", 5);
    EXPECT_EQ(reward(loot, "SuperAwesome"), "AttackBuffMax");
    for (const char* supply : {"Att", "Def", "Turbo", "Super"}) {
        player.holdSupply(supply, 5);
    }
    EXPECT_EQ(reward(loot, "SuperAwesome"), "Coins");
    traces.clear();
    // An unknown grade pays coins, leaves a trace and withdraws nothing: the attack crate is still
    // there for the Standard reward below.
    EXPECT_EQ(reward(loot, "Splendid"), "Coins");
    EXPECT_TRUE(traces.contains(game::LootManager::UNKNOWN_CONSUMABLE_TYPE));
    EXPECT_EQ(reward(loot, "Standard", {0.0}), "AttackBuff");
    EXPECT_EQ(reward(loot, "SuperAwesome"), "Coins") << "an empty offer gives coins";
}

} // namespace

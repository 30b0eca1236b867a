// The game's own content: all nineteen encoded data files load into their tables without a
// diagnostic, and the tables agree with one another and with the names the game relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "game/actors/ActorDef.h"
#include "game/actors/ActorSpawnManager.h"
#include "game/actors/CreatureSpawnManager.h"
#include "game/actors/LootManager.h"
#include "game/data/AchievementsData.h"
#include "game/data/ActorData.h"
#include "game/data/BuyersData.h"
#include "game/data/CollectionsData.h"
#include "game/data/ContentTables.h"
#include "game/data/GenParamsData.h"
#include "game/data/MissionsData.h"
#include "game/data/PrefabData.h"
#include "game/data/RadioMessagesData.h"
#include "game/data/RanksData.h"
#include "game/data/ResultsMessagesData.h"
#include "game/data/ShipsData.h"
#include "game/data/SuitsData.h"
#include "game/data/SuppliesData.h"
#include "game/data/TileData.h"
#include "game/data/UpgradesData.h"
#include "platform/files/AppFiles.h"
#include "platform/trace/Trace.h"
#include "utils/MissionManager.h"
#include "utils/XMLManager.h"

using utils::XMLManager;

namespace {

// Cuts the text at each separator and keeps empty parts: "a,,b" gives three parts and an empty
// text gives one empty part. The result therefore has at least one element, which lets callers
// read the first without a check.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t at = text.find(separator, start);
        // Without a further separator the rest of the text is the last part; the npos case is kept
        // apart so that no length is computed from it.
        parts.push_back(
            text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

// Every table built once from the installation folder's files, with the trace lines it wrote.
struct Content {
    // The raw contents by file name, kept after loading so that a test can check their sizes.
    std::map<std::string, std::vector<std::uint8_t>> bytes;
    std::vector<std::string> missing;
    // A copy of the captured lines, since the capture itself ends with the constructor.
    std::vector<std::string> traceLines;
    // The pointers below come from this object and nothing here frees them, so it has to stay
    // alive as long as they are used.
    game::ContentTables tables;
    game::ActorData *actors, *creatures, *loot, *coral;
    game::PrefabData *templates, *locations;
    game::TileData* tiles;
    game::GenParamsData* genParams;
    game::UpgradesData* upgrades;
    game::SuppliesData* supplies;
    game::CollectionsData* collections;
    game::AchievementsData* achievements;
    game::SuitsData* suits;
    game::ShipsData* ships;
    game::RanksData* ranks;
    game::RadioMessagesData* radio;
    game::MissionsData* missions;
    game::ResultsMessagesData* results;
    game::BuyersData* buyers;

    // The order matters: the folder is set before the files are read, the files are read before
    // the tables are built, and the typed pointers are fetched only after the load.
    Content() {
        // The encoded files live in the build's installation folder.
        platform::setInstallDir(SALTVANE_RUNTIME_DIR);
        // Opened before the first read, so that lines written while reading files and while
        // building tables both end up in traceLines.
        platform::TraceCapture capture;
        for (const std::string& name : XMLManager::allFiles()) {
            std::vector<std::uint8_t> data;
            if (!XMLManager::getBinaryXML(name, data))
                missing.push_back(name);
            // A file that could not be read gets an entry too. It then shows up in the missing
            // list and again in the size check.
            bytes[name] = std::move(data);
        }
        // Every table, the buyers too, built as the game builds them.
        tables.load(
            [this](const std::string& name, std::vector<std::uint8_t>& out) {
                // Copies instead of moving, so the stored bytes survive. The callback reports
                // success for every name; a failed read is known from the missing list alone, and
                // a name that allFiles does not give would appear here as an empty entry.
                out = bytes[name];
                return true;
            },
            2, true);
        using game::ContentTables;
        // Actors, creatures, loot and coral share one class, and so do templates and locations;
        // tests can loop over them as a group.
        actors = tables.get<game::ActorData>(ContentTables::ACTORS);
        creatures = tables.get<game::ActorData>(ContentTables::CREATURES);
        loot = tables.get<game::ActorData>(ContentTables::LOOT);
        coral = tables.get<game::ActorData>(ContentTables::CORAL);
        templates = tables.get<game::PrefabData>(ContentTables::TEMPLATES);
        locations = tables.get<game::PrefabData>(ContentTables::LOCATIONS);
        tiles = tables.get<game::TileData>(ContentTables::TILE_TYPES);
        genParams = tables.get<game::GenParamsData>(ContentTables::GEN_PARAMS);
        upgrades = tables.get<game::UpgradesData>(ContentTables::UPGRADES);
        supplies = tables.get<game::SuppliesData>(ContentTables::SUPPLIES);
        collections = tables.get<game::CollectionsData>(ContentTables::COLLECTIONS);
        achievements = tables.get<game::AchievementsData>(ContentTables::ACHIEVEMENTS);
        suits = tables.get<game::SuitsData>(ContentTables::SUITS);
        ships = tables.get<game::ShipsData>(ContentTables::SHIPS);
        ranks = tables.get<game::RanksData>(ContentTables::RANKS);
        radio = tables.get<game::RadioMessagesData>(ContentTables::RADIOMESSAGES);
        missions = tables.get<game::MissionsData>(ContentTables::MISSIONS);
        results = tables.get<game::ResultsMessagesData>(ContentTables::RESULTSMESSAGES);
        buyers = tables.get<game::BuyersData>(ContentTables::BUYERS_NAMES);
        // Taken last, once everything that may trace has run.
        traceLines = capture.lines();
    }

    // Reward lists as the dive's reward handler takes them.
    std::string rewardProblem(const std::string& reward) const {
        // Reward words that stand alone, without an argument after a colon.
        static const std::set<std::string> plain{"Standard", "Good", "SuperAwesome", "None"};
        static const std::set<std::string> collectibles{"AirBoost",    "Key",        "AttackBuff",
                                                        "DefenceBuff", "SuperBoost", "TurboBoost"};
        // Returns the first part that no rule accepts, or an empty text when all pass. Callers
        // compare with "" so that a failure prints the offending part.
        // "UnlockSuit:Cthulhu,AddCoins:10000" is checked as two parts, one against the suits and
        // one as a number.
        for (const std::string& part : split(reward, ',')) {
            if (plain.count(part))
                continue;
            auto colon = part.find(':');
            // Without a colon the position is npos, so the whole part becomes the kind and the
            // argument stays empty.
            std::string kind = part.substr(0, colon);
            std::string arg = colon == std::string::npos ? "" : part.substr(colon + 1);
            // The argument is an icon name, not a display name or an id, and it must exist in the
            // suits table; ships follow the same rule.
            if (kind == "UnlockSuit" && suits->getParamsByIconName(arg))
                continue;
            if (kind == "UnlockShip" && ships->getParamsByIconName(arg))
                continue;
            // A number above zero is required: "AddCoins:0" is reported as a problem.
            if (kind == "AddCoins" && game::DataValue::toInt(arg) > 0)
                continue;
            if (kind == "AddCollectible" && collectibles.count(arg))
                continue;
            return part;
        }
        return "";
    }
};

// Builds the tables on the first call and gives every test in the process the same object, so the
// files are read once. The reference is const but the table pointers in it are not to const
// tables; a test that changed a table would change it for the tests after it.
const Content& content() {
    static Content loaded;
    return loaded;
}

// Checks that a table's ids run from 1 to its count without a gap. The ASSERT leaves only this
// helper, so the calling test goes on after a failure here.
template <class Table> void expectContiguous(Table& table, const char* label) {
    ASSERT_GT(table.count, 0) << label;
    // The lookup is one longer than the count because ids start at 1: ten ranks need a size of 11.
    EXPECT_EQ(static_cast<std::int32_t>(table.lookUp.size()), table.count + 1) << label;
    for (std::int32_t id = 1; id <= table.count; ++id)
        EXPECT_NE(table.getParamsById(id), nullptr) << label << " id " << id;
}

// A dice text: a count, the letter d and a number of sides ("2d6").
bool isDice(const std::string& text) {
    // Splits at the first d of either case. A second one ends up in the sides and fails the digit
    // test, as in "2d6d".
    auto d = text.find_first_of("dD");
    // An empty part is refused, so "d6" and "2d" are no dice. Zero passes, as only the characters
    // are checked.
    auto digits = [](const std::string& part) {
        return !part.empty() && part.find_first_not_of("0123456789") == std::string::npos;
    };
    // The npos test must come first. Without it "26" would pass: both substr calls would return
    // the whole text, which is all digits.
    return d != std::string::npos && digits(text.substr(0, d)) && digits(text.substr(d + 1));
}

// The list names a buyer pattern's placeholders draw from.
std::vector<std::string> placeholders(const std::string& pattern) {
    std::vector<std::string> names;
    // A placeholder runs from a backslash to the next space or the end of the text: "\first of
    // \last" gives "first" and "last". Punctuation right after a name would become part of it.
    for (size_t at = pattern.find('\\'); at != std::string::npos; at = pattern.find('\\', at + 1)) {
        size_t end = pattern.find(' ', at);
        names.push_back(
            pattern.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1));
    }
    return names;
}

} // namespace

TEST(RealContent, EveryFileLoadsWithoutADiagnostic) {
    const Content& c = content();
    // The streamed message is evaluated only when the check fails, and then the list has a first
    // element to read.
    EXPECT_TRUE(c.missing.empty()) << c.missing.size() << " files missing, first " << c.missing[0];
    // One failure for each line, so a single run shows every diagnostic and not just the first.
    for (const auto& line : c.traceLines)
        ADD_FAILURE() << "trace: " << line;
    for (const auto& [name, data] : c.bytes)
        EXPECT_GT(data.size(), 5u) << name;
}

TEST(RealContent, TileTypesAndGeneration) {
    const Content& c = content();
    const std::int32_t tileCount = c.tiles->count();
    ASSERT_GT(tileCount, 0);
    // Tile ids start at 0, unlike the ids of the other tables, and are looked up as text.
    for (std::int32_t id = 0; id < tileCount; ++id) {
        const auto* tile = c.tiles->getParamsById(std::to_string(id));
        ASSERT_NE(tile, nullptr) << "tile ids run from 0 without gaps: " << id;
        EXPECT_GT(tile->integer("toughness"), 0) << id;
        for (const char* shape : {"top", "mid", "btm"})
            EXPECT_TRUE(tile->has(shape)) << id << ' ' << shape;
        // What a tile turns into when mined must itself be a tile of this table.
        EXPECT_NE(c.tiles->getParamsById(tile->text("minedId")), nullptr) << id;
    }
    const auto& gen = *c.genParams;
    ASSERT_GE(gen.depthCount, 5);
    // Starts below 0 so that the first zone may begin at depth 0 and still pass the strict
    // comparison.
    std::int32_t previous = -1;
    for (std::int32_t id = 1; id <= gen.depthCount; ++id) {
        const auto* depth = gen.getDepthParamsById(id);
        ASSERT_NE(depth, nullptr) << id;
        EXPECT_GT(depth->integer("value"), previous) << "zones start deeper as ids grow";
        previous = depth->integer("value");
        const std::string music = depth->text("music");
        // Accepts exactly "dive 1" to "dive 5": the length of 6 is tested first, so index 5 is the
        // digit and is there to read.
        EXPECT_TRUE(music.size() == 6 && music.starts_with("dive ") && music[5] >= '1' &&
                    music[5] <= '5')
            << id;
        ASSERT_FALSE(depth->tiles.empty()) << id;
        // The entries hold their tile id as a number while the tile table is keyed by text, hence
        // the conversion.
        for (const auto& entry : depth->tiles) {
            EXPECT_NE(c.tiles->getParamsById(std::to_string(entry.id)), nullptr) << entry.id;
            EXPECT_GT(entry.chance, 0);
        }
        // An absent or unreadable chance must not slip through as zero, so each has to be above
        // it.
        for (const char* key : {"oreChance", "corridorChance", "actorGenChance"})
            EXPECT_GT(depth->integer(key), 0) << id << ' ' << key;
    }
    EXPECT_EQ(gen.getDepthParamsById(1)->integer("value"), 0) << "the first zone covers the top";
    ASSERT_GE(gen.depthColours.size(), 2u);
    // Compares each colour stop with the one before it; two stops at the same depth fail as well
    // as stops out of order.
    for (size_t i = 1; i < gen.depthColours.size(); ++i)
        EXPECT_GT(gen.depthColours[i].depth, gen.depthColours[i - 1].depth);
    EXPECT_GT(gen.horizChance, 0);
    EXPECT_GT(gen.vertChance, 0);
}

TEST(RealContent, ActorTablesUseKnownBehavioursAndProperties) {
    const Content& c = content();
    // A closed list that is checked both ways: a record with another behaviour fails in the loop,
    // and a behaviour that no record uses fails the size comparison after it.
    static const std::set<std::string> behaviours{"Chest",
                                                  "StaticBitmap",
                                                  "AnimatedScenery",
                                                  "FloatingLoot",
                                                  "StaticLoot",
                                                  "CreatureCrab",
                                                  "CreatureTang",
                                                  "CreatureSmallJellyfish",
                                                  "CreatureTallJellyfish",
                                                  "CreaturePufferfish",
                                                  "CreatureLongFish",
                                                  "CreatureShark",
                                                  "CreatureMutoid",
                                                  "CreatureAtlantisDroid",
                                                  "CreatureProbe",
                                                  "Mine",
                                                  "Lantern",
                                                  "BubbleSpawner",
                                                  "CreatureSmallFishSpawner",
                                                  "CreatureLongFishSpawner",
                                                  "CreatureTallJellySpawner",
                                                  "ActorChestSpawner",
                                                  "MessageBottleSpawner",
                                                  "CreatureProbeSpawner",
                                                  "CreatureCrabSpawner",
                                                  "RefineryCore"};
    static const std::set<std::string> lootTypes{
        "None",       "Nuggets", "Standard",      "Pearl",   "CollectionSmall", "CollectionLarge",
        "Consumable", "Buried",  "MessageBottle", "Spawner", "Skeleton",        "Vinyl"};
    // The properties every creature has to carry. Only their presence is checked, apart from
    // damageClass, whose form is tested too.
    static const std::vector<std::string> common{
        "lootType", "coinValue",  "defence",   "baseAttack", "strength", "damageClass",
        "moveCost", "attackCost", "viewAngle", "viewCone",   "viewRange"};
    std::set<std::string> seenBehaviours;
    for (const auto* table : {c.actors, c.creatures, c.loot, c.coral}) {
        // Made anew for each table, so ids must be unique within a table but may repeat between
        // two of them.
        std::set<std::int32_t> ids;
        for (const auto& [name, record] : table->lookUp) {
            const std::string behaviour = record->text("behaviour");
            seenBehaviours.insert(behaviour);
            EXPECT_TRUE(behaviours.count(behaviour)) << name << " " << behaviour;
            EXPECT_TRUE(ids.insert(record->integer("id")).second) << "repeated id in " << name;
            // The range is compared only for records marked as restricted. Equal values pass,
            // which is a range of a single depth.
            if (record->text("depthRestricted") == "true") {
                EXPECT_LE(record->integer("min"), record->integer("max")) << name;
            }
            // Spawners are the one group that may go without an asset.
            if (!behaviour.ends_with("Spawner")) {
                EXPECT_TRUE(record->has("asset")) << name;
            }
            // The ending matters: "CreatureCrab" is a creature, while "CreatureCrabSpawner" has
            // the same start but only places others and need not carry a creature's properties.
            const bool creature =
                behaviour.starts_with("Creature") && !behaviour.ends_with("Spawner");
            if (creature) {
                for (const auto& key : common)
                    EXPECT_NE(record->findProperty(key), nullptr) << name << " " << key;
                EXPECT_TRUE(isDice(record->property("damageClass"))) << name;
            }
            // These three deal damage without having a name that starts with "Creature", so the
            // block above does not reach them.
            if (behaviour == "Mine" || behaviour == "Lantern" || behaviour == "RefineryCore") {
                EXPECT_TRUE(isDice(record->property("damageClass"))) << name;
            }
            // Loot carries a single loot type, so the whole text is looked up. A chest may list
            // several, separated by commas, and each word is checked.
            if (behaviour == "FloatingLoot" || behaviour == "StaticLoot") {
                EXPECT_TRUE(lootTypes.count(record->property("lootType"))) << name;
            }
            if (behaviour == "Chest") {
                for (const auto& word : split(record->property("lootType"), ','))
                    EXPECT_TRUE(lootTypes.count(word)) << name << " " << word;
            }
        }
    }
    // Equal sizes are enough here, since any word outside the list has already failed above.
    EXPECT_EQ(seenBehaviours.size(), behaviours.size()) << "every behaviour has a record";

    for (const char* name : {"PirateChest", "PirateChestLocked", "ClamChest", "Mine_Length2"})
        EXPECT_NE(c.actors->getParamsByName(name), nullptr) << name;
    for (const char* name : {"Chest_Key", "Air_Crate", "Attack_Crate", "Defence_Crate",
                             "SuperBoost_Crate", "TurboBoost_Crate", "Story_Red", "Story_Green",
                             "Story_Grey", "Story_Cyan", "Story_Yellow", "Story_Pink", "Story_Blue",
                             "Story_Black", "GoldPearlLoot", "LabrynthCrystalLoot"})
        EXPECT_NE(c.loot->getParamsByName(name), nullptr) << name;

    // A set, so the total is of distinct clips; two chest records sharing a clip would count once.
    std::set<std::string> chestClips;
    for (const auto& [name, record] : c.actors->lookUp)
        if (record->text("behaviour") == "Chest")
            chestClips.insert(record->text("asset"));
    EXPECT_EQ(chestClips.size(), 19u) << "one chest record per chest clip";

    // Every kind the world and the spawners ask for has creatures to give.
    std::map<std::string, int> kinds;
    // A behaviour that no record has is missing from the map, and reading it below yields 0, which
    // fails the check with its name.
    for (const auto& [name, record] : c.creatures->lookUp)
        ++kinds[record->text("behaviour")];
    for (const char* behaviour :
         {"CreatureTang", "CreaturePufferfish", "CreatureSmallJellyfish", "CreatureMutoid",
          "CreatureAtlantisDroid", "CreatureLongFish", "CreatureTallJellyfish", "CreatureCrab",
          "CreatureProbe", "CreatureShark", "RefineryCore"})
        EXPECT_GT(kinds[behaviour], 0) << behaviour;
    std::set<std::string> probeTypes;
    for (const auto& [name, record] : c.creatures->lookUp)
        if (record->text("behaviour") == "CreatureProbe")
            probeTypes.insert(record->property("subType"));
    // Compared as whole sets: a missing type and an unknown one both fail.
    EXPECT_EQ(probeTypes, (std::set<std::string>{"TypeA", "TypeB", "TypeC", "TypeD", "TypeE"}));
}

// The category words each creature's rules need in its record: the frame update, the turns, the
// harpoon (and, for the probe, the lantern's light, which only reaches the fight list), touches
// for those that sting or are collected, taps for the probe; the core needs only its fuse and the
// harpoon. A "subType" is one the kind's rules know, and a kind whose rules read none carries none.
TEST(RealContent, CreatureRecordsCarryTheCategoryWordsAndSubTypesTheirRulesNeed) {
    const Content& c = content();
    struct Kind {
        std::vector<std::string> words;
        // Empty: the kind reads no subtype.
        std::set<std::string> subTypes;
    };
    // Stinging kinds need everything the turning ones do and the collision list besides.
    const std::vector<std::string> turning{"Updateable", "Turnbased", "Fightable"};
    const std::vector<std::string> stinging{"Updateable", "Turnbased", "Fightable", "Collidable"};
    const std::map<std::string, Kind> kinds = {
        {"CreatureShark", {turning, {}}},
        {"CreatureLongFish", {turning, {"Anglerfish", "MantaRay"}}},
        {"CreatureTang", {turning, {"Tang", "Coralfish", "Bannerfish", "Anglerfish"}}},
        {"CreaturePufferfish", {turning, {}}},
        {"CreatureCrab", {turning, {"Normal", "Spikey"}}},
        {"CreatureSmallJellyfish", {stinging, {}}},
        {"CreatureTallJellyfish", {stinging, {}}},
        {"CreatureMutoid", {turning, {}}},
        {"CreatureAtlantisDroid", {turning, {}}},
        {"CreatureProbe",
         {{"Updateable", "Turnbased", "Tappable", "Collidable", "Fightable"},
          {"TypeA", "TypeB", "TypeC", "TypeD", "TypeE"}}},
        {"RefineryCore", {{"Updateable", "Fightable"}, {}}},
    };
    // Filled only with kinds from the map above, so equal sizes at the end mean that each of them
    // was met.
    std::set<std::string> seen;
    for (const auto& [name, record] : c.creatures->lookUp) {
        const std::string behaviour = record->text("behaviour");
        if (behaviour.ends_with("Spawner")) {
            continue;
        }
        const auto kind = kinds.find(behaviour);
        // Skipping to the next record keeps the end iterator from being read and lets the rest of
        // the table still be checked.
        if (kind == kinds.end()) {
            ADD_FAILURE() << name << ": no rules known for " << behaviour;
            continue;
        }
        seen.insert(behaviour);
        // The category text is cut into words and compared word by word, so a longer word
        // containing a needed one does not satisfy it.
        const std::vector<std::string> words = split(record->text("type"), ',');
        // A copy, because one record may add a word of its own that must not stay in the kind's
        // shared list.
        std::vector<std::string> needed = kind->second.words;
        const std::string* subType = record->findProperty("subType");
        // A spiky crab stings on touch: it needs the collision list.
        if (behaviour == "CreatureCrab" && subType != nullptr && *subType == "Spikey") {
            needed.push_back("Collidable");
        }
        for (const auto& word : needed) {
            EXPECT_NE(std::find(words.begin(), words.end(), word), words.end())
                << name << " lacks " << word;
        }
        // Three cases: a kind that reads no subtype must not have one; a kind that does must have
        // one; and then it must be a known one. The null case comes before the last because that
        // one reads through the pointer.
        if (kind->second.subTypes.empty()) {
            EXPECT_EQ(subType, nullptr) << name << " carries a subType its rules never read";
        } else if (subType == nullptr) {
            ADD_FAILURE() << name << " has no subType";
        } else {
            EXPECT_TRUE(kind->second.subTypes.count(*subType)) << name << " " << *subType;
        }
        if (behaviour == "CreatureTang") {
            const std::string* shoal = record->findProperty("shoalBehaviour");
            // Fatal, since the next line reads the value through the pointer.
            ASSERT_NE(shoal, nullptr) << name;
            EXPECT_TRUE((std::set<std::string>{"None", "Hunt", "Flee"}).count(*shoal)) << name;
        }
    }
    EXPECT_EQ(seen.size(), kinds.size()) << "every kind has a record";
}

// The dive's pickers over the real tables: every loot record has a type they know, and every
// kind the world, the spawners and the chests ask for comes somewhere down the dive.
TEST(RealContent, ThePickersFindEveryKindSomewhereDownTheDive) {
    const Content& c = content();
    // Opened before the pickers are built, so that a complaint about a record made while they sort
    // their tables is caught.
    platform::TraceCapture capture;
    game::LootManager loot(c.loot);
    game::CreatureSpawnManager creatures(c.creatures);
    game::ActorSpawnManager chests(c.actors);
    // Compared with an empty list rather than tested for emptiness, so a failure prints the lines.
    EXPECT_EQ(capture.lines(), std::vector<std::string>{});
    // Works with all three pickers, as each has the same generate call. It tries every fifth row
    // from 0 to 2000, 401 rows in all, and stops at the first that yields something. A kind
    // offered only between two such rows would not be found.
    auto somewhere = [](auto& picker, const std::string& kind) {
        for (int row = 0; row <= 2000; row += 5) {
            if (picker.generate(kind, row, true)) {
                return true;
            }
        }
        return false;
    };
    for (const std::string& kind :
         {game::CreatureSpawnManager::SMALL_FISH, game::CreatureSpawnManager::LONG_FISH,
          game::CreatureSpawnManager::TALL_JELLYFISH, game::CreatureSpawnManager::CRAB,
          game::CreatureSpawnManager::PROBE}) {
        EXPECT_TRUE(somewhere(creatures, kind)) << kind;
    }
    for (const std::string& kind :
         {game::ActorSpawnManager::SMALL_CHEST, game::ActorSpawnManager::NORMAL_CHEST}) {
        EXPECT_TRUE(somewhere(chests, kind)) << kind;
    }
    // The words are gathered from the chest records themselves, so a loot type newly given to a
    // chest is tested without a change here.
    std::set<std::string> words;
    for (const auto& [name, record] : c.actors->lookUp) {
        if (record->text("behaviour") == "Chest") {
            for (const auto& word : split(record->property("lootType"), ',')) {
                words.insert(word);
            }
        }
    }
    // Loot types asked for besides those the chests list; the set drops any that are there
    // already.
    words.insert({"Nuggets", "Buried", "MessageBottle"});
    // The crates on offer follow the player's supplies; with no player none is offered.
    words.erase("Consumable");
    for (const std::string& word : words) {
        EXPECT_TRUE(somewhere(loot, word)) << word;
    }
}

// The category words a mine and a lantern act through: a mine's fuse and blast need the frame
// update, its touch and its harpoon the collision and fight lists; an unlit lantern needs the tap
// and the frame update. Both carry their blow's strength and dice, and a lantern starts unlit.
TEST(RealContent, MineAndLanternRecordsCarryTheCategoryWordsTheyActThrough) {
    const Content& c = content();
    int mines = 0;
    int lanterns = 0;
    for (const auto& [name, record] : c.actors->lookUp) {
        const std::string behaviour = record->text("behaviour");
        std::vector<std::string> needed;
        if (behaviour == "Mine") {
            ++mines;
            needed = {"Updateable", "Collidable", "Fightable"};
        } else if (behaviour == "Lantern") {
            ++lanterns;
            needed = {"Tappable", "Updateable"};
            // Any value other than "true" counts as unlit.
            EXPECT_NE(record->property("open"), "true") << name << " starts lit";
        } else {
            continue;
        }
        const std::string type = record->text("type");
        for (const auto& word : needed) {
            // Looks for the word anywhere in the category text, without splitting it.
            EXPECT_NE(type.find(word), std::string::npos) << name << " lacks " << word;
        }
        EXPECT_TRUE(isDice(record->property("damageClass"))) << name;
        EXPECT_FALSE(record->property("strength").empty()) << name;
    }
    // Without these two checks the test would pass on a table with no mine or lantern at all,
    // since the loop would have nothing to check.
    EXPECT_GT(mines, 0);
    EXPECT_GT(lanterns, 0);
    ASSERT_NE(c.actors->getParamsByName("Mine_Length2"), nullptr) << "the exploding fish's blow";
}

TEST(RealContent, PrefabsResolveTheirCellsItemsAndMessages) {
    const Content& c = content();
    for (const auto* set : {c.templates, c.locations}) {
        ASSERT_FALSE(set->grids.empty());
        // One message entry for each prefab, so that the same id leads to both.
        EXPECT_EQ(set->grids.size(), set->messageList.size());
        // The grids are indexed from 0 while prefab ids start at 1; hence the p + 1 in messages
        // and lookups.
        for (size_t p = 0; p < set->grids.size(); ++p) {
            const auto& cells = set->grids[p].cells;
            // Fatal, because the row widths below are measured against the first row.
            ASSERT_FALSE(cells.empty()) << p + 1;
            for (const auto& row : cells) {
                EXPECT_EQ(row.size(), cells[0].size()) << "prefab " << p + 1;
                for (const auto& cell : row)
                    if (cell.type != "-" && cell.type != "?") {
                        // "-" and "?" are marks and not tiles; any other cell type must be the id
                        // of a tile.
                        EXPECT_NE(c.tiles->getParamsById(cell.type), nullptr) << cell.type;
                    }
            }
        }
        // Every prefab is drawn somewhere.
        auto bands = set->bandList();
        // A prefab may stand in several bands but counts once in the set. If the set is as large
        // as the grid list, each prefab can come up at some depth.
        std::set<std::int32_t> filed;
        for (const auto& band : bands->bands())
            filed.insert(band->idList.begin(), band->idList.end());
        EXPECT_EQ(filed.size(), set->grids.size());
    }
    ASSERT_GE(c.locations->grids.size(), 95u)
        << "the location achievements name locations 85 to 95";
    for (size_t p = 0; p < c.locations->grids.size(); ++p) {
        // One marked cell anywhere in the grid is enough, but a location with none would never
        // report that it was found.
        bool marked = false;
        for (const auto& row : c.locations->grids[p].cells)
            for (const auto& cell : row)
                marked = marked || cell.isLocation;
        EXPECT_TRUE(marked) << "location " << p + 1 << " reports its find";
        const std::string message = c.locations->getMessageId(static_cast<std::int32_t>(p + 1));
        // "None" stands for no announcement; any other text must be the name of a radio message.
        if (message != "None") {
            EXPECT_NE(c.radio->getParamsByName(message), nullptr) << message;
        }
    }
    // These locations have to be announced, so "None", which is allowed for others, is refused
    // here.
    for (int id : {85, 86, 87, 88, 89, 95})
        EXPECT_NE(c.locations->getMessageId(id), "None") << "location " << id << " is announced";
}

TEST(RealContent, UpgradesHaveFiveLevelsOfEachTrack) {
    const Content& c = content();
    expectContiguous(*c.upgrades, "upgrades");
    // The properties each track must have on all of its levels. The keys are the type names the
    // upgrade lookup takes.
    const std::map<std::string, std::vector<std::string>> properties{
        {"air", {"airAmount"}},
        {"drill", {"damagePoints"}},
        {"gun",
         {"normalDamageClass", "buffedDamageClass", "normalStrengthMod", "buffedStrengthMod"}}};
    std::int32_t firstLevels = 0;
    for (const auto& [type, keys] : properties) {
        // Reset for each track. Starting at -1 allows a free first level, after which each level
        // must cost more than the one before.
        std::int32_t previousCost = -1;
        for (std::int32_t level = 1; level <= 5; ++level) {
            const auto* upgrade = c.upgrades->getParamsByTypeAndLevel(type, level);
            // Fatal, as the properties and the cost are read through this pointer.
            ASSERT_NE(upgrade, nullptr) << type << level;
            for (const auto& key : keys)
                EXPECT_NE(upgrade->findProperty(key), nullptr) << type << level << key;
            EXPECT_GT(upgrade->integer("cost"), previousCost) << type << level;
            previousCost = upgrade->integer("cost");
        }
        // Adds up level 1 of the three tracks; the total is compared with the starting coins after
        // the loop.
        firstLevels += c.upgrades->getParamsByTypeAndLevel(type, 1)->integer("cost");
        // The track has to end at level 5, so the lookup beyond it gives null.
        EXPECT_EQ(c.upgrades->getParamsByTypeAndLevel(type, 6), nullptr);
    }
    EXPECT_LE(firstLevels, 1000) << "the starting coins buy the starting kit";
}

TEST(RealContent, SuppliesInEveryForm) {
    const Content& c = content();
    expectContiguous(*c.supplies, "supplies");
    for (const char* kind : {"Air", "Att", "Def", "Key", "Super", "Turbo"}) {
        // The icon name is the kind plus the form: "Air", "AirValue" and "AirMax". Six kinds in
        // three forms make 18 names.
        for (const std::string form : {"", "Value", "Max"})
            EXPECT_NE(c.supplies->getParamsByIconName(kind + form), nullptr) << kind << form;
        EXPECT_EQ(c.supplies->getParamsByIconName(kind)->text("type"), "diveSupply");
        // The literal can only be joined to a string object, not to another character pointer,
        // hence the conversion. The type is checked for the plain and the "Value" form only.
        EXPECT_EQ(c.supplies->getParamsByIconName(std::string(kind) + "Value")->text("type"),
                  "diveSupply");
    }
    for (const char* name : {"Air Torpedo", "Attack Torpedo", "Defence Torpedo"})
        EXPECT_NE(c.supplies->getParamsByName(name), nullptr) << name;
}

TEST(RealContent, SuitsAndShipsCoverTheOwnershipAchievements) {
    const Content& c = content();
    expectContiguous(*c.suits, "suits");
    expectContiguous(*c.ships, "ships");
    // Lower limits, so suits and ships can be added without touching the test, while removing too
    // many fails.
    EXPECT_GE(c.suits->count, 28);
    EXPECT_GE(c.ships->count, 16);
    for (const char* icon : {"Pants", "Shipwrecked", "AndroidBot", "Queenie", "Zeena", "Cthulhu"})
        EXPECT_NE(c.suits->getParamsByIconName(icon), nullptr) << icon;
    for (const char* icon : {"Party", "Wave", "Wood", "Life", "Classic"})
        EXPECT_NE(c.ships->getParamsByIconName(icon), nullptr) << icon;
    // These two suits, like the two ships below, must cost nothing.
    for (const char* icon : {"Pants", "Shipwrecked"})
        EXPECT_EQ(c.suits->getParamsByIconName(icon)->integer("cost"), 0);
    for (const char* icon : {"Wave", "Wood"})
        EXPECT_EQ(c.ships->getParamsByIconName(icon)->integer("cost"), 0);

    // Icon names must be unique, because rewards and lookups find a suit or ship by them; insert
    // reports false for one already seen.
    std::set<std::string> icons;
    for (std::int32_t id = 1; id <= c.suits->count; ++id) {
        const auto* suit = c.suits->getParamsById(id);
        EXPECT_TRUE(icons.insert(suit->text("iconName")).second) << suit->text("iconName");
        EXPECT_EQ(suit->text("unlockHint").find(':'), std::string::npos) << id;
        // The part before the colon is the mode and the part after it an argument. Reading the
        // first part needs no check, as split returns at least one.
        const auto mode = split(suit->text("unlockMode"), ':');
        if (mode[0] == "facebook") {
            EXPECT_EQ(mode.size(), 2u) << "a social unlock is facebook:destination";
        }
        // Just these two spellings are accepted, so a missing or misspelt value fails.
        EXPECT_TRUE(suit->text("locked") == "true" || suit->text("locked") == "false");
    }
    static const std::set<std::string> perks{"noEffect",
                                             "OneFreeAirBoost",
                                             "SeagullFriends",
                                             "Bananas",
                                             "AutoDefence",
                                             "TougherPuffers",
                                             "BombProof",
                                             "FishExplode",
                                             "MoreSpecialChests",
                                             "InfiniteSuperBoosts",
                                             "InfiniteTurboBoosts",
                                             "SkeletonKey",
                                             "ScaredFishes",
                                             "ChestsAreClams",
                                             "SharkBuffs",
                                             "LootMagnet",
                                             "AlwaysCritical",
                                             "NoStings",
                                             "SupplyTorpedoes"};
    std::set<std::string> used;
    // Emptied for the ships: an icon name must be unique among suits and among ships, but the two
    // may share one.
    icons.clear();
    for (std::int32_t id = 1; id <= c.ships->count; ++id) {
        const auto* ship = c.ships->getParamsById(id);
        EXPECT_TRUE(perks.count(ship->text("perkName"))) << ship->text("name");
        used.insert(ship->text("perkName"));
        EXPECT_TRUE(ship->has("perkDescription"));
        EXPECT_TRUE(icons.insert(ship->text("iconName")).second);
        for (const char* key : {"buyMenuOffsetX", "buyMenuOffsetY", "buyMenuWaterLevel",
                                "diveMenuOffsetY", "diveMenuWaterLevel"})
            EXPECT_TRUE(ship->has(key)) << key;
    }
    // Unknown perks have already been reported with their ship's name; this comparison finds those
    // that no ship carries.
    EXPECT_EQ(used, perks) << "every perk is on some ship";
}

TEST(RealContent, CollectionsAndTheirLoot) {
    const Content& c = content();
    expectContiguous(*c.collections, "collections");
    EXPECT_EQ(c.collections->count, 25);
    // Kept across all collections, so an item repeated within one or between two is found either
    // way.
    std::set<std::string> items;
    for (std::int32_t id = 1; id <= c.collections->count; ++id) {
        const auto* collection = c.collections->getParamsById(id);
        EXPECT_GT(collection->itemCount, 0) << id;
        EXPECT_EQ(c.rewardProblem(collection->text("reward")), "") << id;
        // Equal bounds are allowed here and for the refresh time; only a minimum above the maximum
        // fails.
        EXPECT_LE(collection->integer("auctionMin"), collection->integer("auctionMax"));
        EXPECT_LE(collection->integer("refreshTimeMin"), collection->integer("refreshTimeMax"));
        for (const char* key : {"openAsset", "closedAsset", "labelPosX", "newItemPosY"})
            EXPECT_TRUE(collection->has(key)) << key;
        for (const auto& item : collection->items) {
            const std::string icon = item.at("iconName");
            EXPECT_TRUE(items.insert(icon).second) << "item in two collections: " << icon;
            // The item's icon name doubles as the name of the loot record that yields it, so a
            // renamed record would leave the item impossible to collect.
            const auto* record = c.loot->getParamsByName(icon);
            ASSERT_NE(record, nullptr) << "no loot yields " << icon;
            const std::string type = record->property("lootType");
            const std::string tap = item.at("tapType");
            // The tap type follows from the loot type: a "MessageBottle" opens as "Story", "Vinyl"
            // stays "Vinyl", and all other loot gives "Label".
            EXPECT_EQ(tap, type == "MessageBottle" ? "Story"
                           : type == "Vinyl"       ? "Vinyl"
                                                   : "Label")
                << icon;
        }
    }
    // Compares pointers: both bottles must lead to the very same collection record.
    EXPECT_EQ(c.collections->getParamsByItemName("Story_Red"),
              c.collections->getParamsByItemName("Story_Black"));
    for (const char* crown : {"Royal_KingCrown", "Royal_QueenCrown"})
        EXPECT_NE(c.collections->getItemNameByIconName(crown), nullptr);
}

// The record pop-up knows seven records by id and the bottle pop-up eight bottles: the loot and
// the collections name exactly those, so none shows an empty pop-up and none is never found.
TEST(RealContent, EveryRecordAndBottleIsOneThePopUpKnows) {
    // The map's keys are tap types. Both tables are brought into this shape, so that one
    // comparison for each finds missing names as well as extra ones.
    const Content& c = content();
    const std::map<std::string, std::set<std::string>> known = {
        {"Vinyl",
         {"Vinyl_Blue", "Vinyl_Gold", "Vinyl_Green", "Vinyl_Red", "Vinyl_Turquoise", "Vinyl_White",
          "Vinyl_Yellow"}},
        {"Story",
         {"Story_Red", "Story_Green", "Story_Grey", "Story_Cyan", "Story_Yellow", "Story_Pink",
          "Story_Blue", "Story_Black"}}};
    std::map<std::string, std::set<std::string>> inLoot;
    for (const auto& [name, record] : c.loot->lookUp) {
        const std::string type = record->property("lootType");
        if (type == "Vinyl" || type == "MessageBottle") {
            // The loot calls bottles "MessageBottle" while the collections call them "Story"; they
            // are filed under the latter to match the expected map.
            inLoot[type == "Vinyl" ? "Vinyl" : "Story"].insert(name);
        }
    }
    std::map<std::string, std::set<std::string>> inCollections;
    for (std::int32_t id = 1; id <= c.collections->count; ++id) {
        for (const auto& item : c.collections->getParamsById(id)->items) {
            const std::string& tap = item.at("tapType");
            // Items with the tap type "Label" open neither pop-up and are left out.
            if (tap == "Vinyl" || tap == "Story") {
                inCollections[tap].insert(item.at("iconName"));
            }
        }
    }
    EXPECT_EQ(inLoot, known);
    EXPECT_EQ(inCollections, known);
}

TEST(RealContent, AchievementsRanksAndRewards) {
    const Content& c = content();
    expectContiguous(*c.achievements, "achievements");
    expectContiguous(*c.ranks, "ranks");
    // With ids from 1 without gaps the highest id must equal the count.
    EXPECT_EQ(c.achievements->highestId, c.achievements->count);
    for (const char* link : {"Net_profits",
                             "Look_at_me",
                             "Full_Boat",
                             "Fancy_Pants",
                             "Bigger_boat",
                             "New_Toy",
                             "Technomaniac",
                             "Shopaholic",
                             "Belongs_in_a_museum",
                             "Collectomaniac",
                             "Certified_Reseller",
                             "Collection_Completionist",
                             "Going_Going_Gone",
                             "Dive_Addiction",
                             "Loving_the_job",
                             "Pacifishtic",
                             "Out_of_your_depth",
                             "Oceanographer",
                             "Hi_Dad",
                             "Bad_On_Porpoise",
                             "Sashimi_Supper",
                             "Serial_Kriller",
                             "Swimming_with_the_fishes",
                             "Pearl_Hunter",
                             "Master_Pearl_Hunter",
                             "Coronation",
                             "Last_Gasp",
                             "Splashed_the_cash",
                             "First_Plunge",
                             "Adrenaline_Junkie",
                             "Business_is_booming",
                             "Bird_Spotting",
                             "Shark_Surprise"}) {
        const auto* achievement = c.achievements->getParamsByLinkName(link);
        ASSERT_NE(achievement, nullptr) << link;
        // Ranks 2 to 10 use the achievement ids 1 to 9, so with ten ranks any of these must have
        // an id above 9.
        EXPECT_GT(achievement->integer("id"), c.ranks->count - 1)
            << link << " must not sit among the rank achievements";
    }
    std::set<std::string> links;
    for (std::int32_t id = 1; id <= c.achievements->count; ++id) {
        const auto* achievement = c.achievements->getParamsById(id);
        // Link names are lookup keys; if two records shared one, a lookup could give only one of
        // them.
        EXPECT_TRUE(links.insert(achievement->text("linkName")).second);
        EXPECT_GT(achievement->integer("appleGameCenterPoints"), 0);
        EXPECT_TRUE(achievement->has("googleId"));
    }
    EXPECT_GT(c.achievements->maxPoints, 0);

    EXPECT_EQ(c.ranks->getParamsById(1)->integer("xpRequired"), 0);
    for (std::int32_t id = 1; id <= c.ranks->count; ++id) {
        const auto* rank = c.ranks->getParamsById(id);
        // Rank 1 has no rank before it to compare with; its threshold of 0 is checked above.
        if (id > 1) {
            EXPECT_GT(rank->integer("xpRequired"),
                      c.ranks->getParamsById(id - 1)->integer("xpRequired"));
        }
        EXPECT_EQ(c.rewardProblem(rank->text("reward")), "") << id;
    }
    // The menus show rank 10 as the top rank: the table ends there, rank 10 pays the last suit,
    // and each rank from 2 completes the rank achievement one below its id.
    EXPECT_EQ(c.ranks->count, 10);
    // The exact text is compared, so the order of the two rewards counts too.
    EXPECT_EQ(c.ranks->getParamsById(10)->text("reward"), "UnlockSuit:Cthulhu,AddCoins:10000");
    for (std::int32_t rank = 2; rank <= c.ranks->count; ++rank) {
        // Rank 2 leads to achievement 1 with the link name "Rank_2", and so on up to rank 10 and
        // achievement 9, "Rank_10".
        const auto* achievement = c.achievements->getParamsById(rank - 1);
        ASSERT_NE(achievement, nullptr) << rank;
        EXPECT_EQ(achievement->text("linkName"), "Rank_" + std::to_string(rank));
    }
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // name begins with "Rank_". The record read is id 10, the first after the nine rank
    // achievements.
    EXPECT_NE(c.achievements->getParamsById(c.ranks->count)->text("linkName").rfind("Rank_", 0), 0u)
        << "no rank achievement beyond the top rank";
}

TEST(RealContent, RadioMessagesForEveryHintStep) {
    const Content& c = content();
    // The steps are looked up by name, so each name here must match a record letter for letter.
    for (const char* step : {"tutorial_start",
                             "tutorial_drill",
                             "tutorial_creatures",
                             "tutorial_chests",
                             "tutorial_lockedchests",
                             "tutorial_usingkeys",
                             "tutorial_givekey",
                             "tutorial_clams",
                             "tutorial_foundkey",
                             "tutorial_foundair",
                             "tutorial_founddefence",
                             "tutorial_foundattack",
                             "tutorial_foundsuperboost",
                             "tutorial_foundturboboost",
                             "tutorial_air",
                             "tutorial_useairboost",
                             "tutorial_giveairboost",
                             "tutorial_usedefenceboost",
                             "tutorial_givedefenceboost",
                             "tutorial_useattackboost",
                             "tutorial_giveattackboost",
                             "tutorial_mines",
                             "tutorial_collectable",
                             "tutorial_missions",
                             "tutorial_supplies",
                             "tutorial_upgrading",
                             "tutorial_suitsandships",
                             "tutorial_shark",
                             "tutorial_lantern",
                             "tutorial_noswipe",
                             "tutorial_refinery",
                             "tutorial_messagebottle",
                             "tutorial_torpedos"})
        EXPECT_NE(c.radio->getParamsByName(step), nullptr) << step;
    // Ids start at 1, so the lookup's size is one past the last id. The ASSERT inside makes a gap
    // in the ids a failure.
    for (size_t id = 1; id < c.radio->lookUp.size(); ++id) {
        const auto* message = c.radio->getParamsById(static_cast<std::int32_t>(id));
        ASSERT_NE(message, nullptr) << id;
        EXPECT_GT(message->lineCount, 0);
        for (std::int32_t line = 1; line <= message->lineCount; ++line)
            EXPECT_NE(message->line(line), nullptr) << message->text("name") << line;
        EXPECT_EQ(c.rewardProblem(message->text("reward")), "") << message->text("name");
        EXPECT_TRUE(message->has("characterAssetNormal"));
    }
}

// A press above the seabed shows these in order, the last one again for every later press.
TEST(RealContent, RadioMessagesUrgingTheDiverDown) {
    const Content& c = content();
    for (const char* name :
         {"go_loot_1",  "go_loot_2",  "go_loot_3",  "go_loot_4",  "go_loot_5",  "go_loot_6",
          "go_loot_7",  "go_loot_8",  "go_loot_9",  "go_loot_10", "go_loot_11", "go_loot_12",
          "go_loot_13", "go_loot_14", "go_loot_15", "go_loot_16", "go_loot_17", "go_loot_18",
          "go_loot_19", "go_loot_20", "go_loot_21", "go_loot_22", "go_loot_23", "go_loot_24"}) {
        const auto* message = c.radio->getParamsByName(name);
        ASSERT_NE(message, nullptr) << name;
        EXPECT_EQ(message->text("reward"), "None") << name;
        EXPECT_EQ(message->text("characterAssetNormal"), "Radio_Captain") << name;
    }
    // The sequence has to end at 24; a further message would need adding to the names above.
    EXPECT_EQ(c.radio->getParamsByName("go_loot_25"), nullptr);
}

TEST(RealContent, MissionsCoverEveryStatistic) {
    const Content& c = content();
    expectContiguous(*c.missions, "missions");
    // The names the dive reports; each must stand in some goal, and no goal may name another.
    const auto& names = utils::MissionManager::statisticNames();
    const std::set<std::string> stats(names.begin(), names.end());
    // A name listed twice would collapse in the set and leave fewer than 36, so this guards
    // against repeats too.
    ASSERT_EQ(stats.size(), 36u);
    std::set<std::string> covered;
    std::map<std::string, int> difficulties;
    for (std::int32_t id = 1; id <= c.missions->count; ++id) {
        const auto* mission = c.missions->getParamsById(id);
        // The first mission of a difficulty creates its entry, so a misspelt difficulty shows up
        // as an additional one.
        ++difficulties[mission->text("difficulty")];
        EXPECT_GT(mission->integer("xpReward"), 0);
        ASSERT_GT(mission->goalCount, 0) << id;
        for (std::int32_t g = 1; g <= mission->goalCount; ++g) {
            // Goals are fetched by id, so their ids must run from 1 to the count, although the
            // table itself would take others.
            const auto* goal = mission->goal(g);
            ASSERT_NE(goal, nullptr) << id << "/" << g;
            // A goal may count several statistics at once, joined by a bar: "A|B" is checked as
            // two names and covers both.
            for (const auto& stat : split(goal->at("statName"), '|')) {
                EXPECT_TRUE(stats.count(stat)) << stat;
                covered.insert(stat);
            }
            // A target of zero or an unreadable one would be met from the start, so it has to be
            // above 0.
            EXPECT_GT(game::DataValue::toInt(goal->at("targetValue")), 0);
            const std::string type = goal->at("type");
            EXPECT_TRUE(type == "overall" || type == "dive" || type == "accumulated") << type;
        }
    }
    // Unused names appear as a difference here; unknown ones have already failed in the loop.
    EXPECT_EQ(covered, stats);
    // Must come before the lookups by name below: reading a missing difficulty would insert it and
    // change the size.
    EXPECT_EQ(difficulties.size(), 3u);
    EXPECT_GE(difficulties["easy"], 2);
    EXPECT_GE(difficulties["hard"], 1);
    EXPECT_GE(difficulties["pro"], 1);
}

TEST(RealContent, ResultsTextsAndBidders) {
    const Content& c = content();
    ASSERT_GT(c.results->tipCount, 0);
    // Tip ids must run from 1 to the count, so that each counted tip can also be found.
    for (std::int32_t id = 1; id <= c.results->tipCount; ++id)
        EXPECT_NE(c.results->getTipById(id), nullptr) << id;
    ASSERT_NE(c.results->getHighestRatedSummary(0, 0), nullptr) << "every dive gets a summary";
    // With no coins and no depth the summary chosen must be one that asks for no coins.
    EXPECT_EQ(c.results->getHighestRatedSummary(0, 0)->integer("coinLimit"), 0);

    ASSERT_FALSE(c.buyers->categories.empty());
    for (const auto& [type, category] : c.buyers->categories) {
        // Fatal, because the list is read right after with a call that throws if the key is
        // missing.
        ASSERT_TRUE(category.count("roots")) << type;
        // Each backslash name in a pattern must be a list of the same category with at least one
        // entry. The count is tested first, so that the access after it cannot throw.
        for (const auto& pattern : category.at("roots")) {
            for (const auto& list : placeholders(pattern))
                EXPECT_FALSE(category.count(list) == 0 || category.at(list).empty())
                    << type << ": " << pattern;
        }
    }
    // Names are drawn at random, so this is a sample; the loop above has already gone through
    // every pattern.
    for (int i = 0; i < 50; ++i) {
        const std::string name = c.buyers->genBuyerName();
        EXPECT_FALSE(name.empty());
        // A backslash left in the name would mean that a placeholder was not replaced.
        EXPECT_EQ(name.find('\\'), std::string::npos) << name;
    }
}

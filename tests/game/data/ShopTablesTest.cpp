// The upgrade, supply, suit, ship, collection and buyer tables.
#include <gtest/gtest.h>

#include "game/data/BuyersData.h"
#include "game/data/CollectionsData.h"
#include "game/data/FiFixture.h"
#include "game/data/ShipsData.h"
#include "game/data/SuitsData.h"
#include "game/data/SuppliesData.h"
#include "game/data/UpgradesData.h"
#include "platform/trace/Trace.h"

using fixtures::encodeXml;

// The walk goes by id from 1 up to the highest id, not by record: ids 1, 2 and 4 give three
// records, then a null for the gap at 3, then one more null when the walk runs past 4.
TEST(ShopTables, WalkVisitsGapsAsNullsThenEnds) {
    auto bytes = encodeXml(R"(<suits>
        <suit id="1"><name>A</name></suit><suit id="2"><name>B</name></suit>
        <suit id="4"><name>D</name></suit></suits>)");
    game::SuitsData suits(bytes);
    EXPECT_EQ(suits.count, 3);
    suits.resetIndex();
    std::vector<std::string> seen;
    // `isDone` turns true only in the call that runs past the last id, so a caller's loop body
    // also sees that closing null and must check every entry before using it.
    while (!suits.isDone) {
        const game::DataRecord* record = suits.getNextEntry();
        seen.push_back(record ? record->text("name") : "(null)");
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"A", "B", "(null)", "D", "(null)"}));
    // Asking again after the end is harmless: it returns null and leaves `isDone` set until
    // `resetIndex` starts the walk over at id 1.
    EXPECT_EQ(suits.getNextEntry(), nullptr);
    EXPECT_TRUE(suits.isDone);
    suits.resetIndex();
    EXPECT_FALSE(suits.isDone);
    EXPECT_EQ(suits.getNextEntry()->text("name"), "A");
    // Three ways to miss: 3 is a gap inside the list, 0 lies below the first id, and 5 is just
    // past the highest one.
    EXPECT_EQ(suits.getParamsById(3), nullptr);
    EXPECT_EQ(suits.getParamsById(0), nullptr);
    EXPECT_EQ(suits.getParamsById(5), nullptr);
}

TEST(ShopTables, FieldLookUpsPreferTheHigherIdAndMissNull) {
    auto bytes = encodeXml(R"(<s>
        <supply id="2"><name>Air Boost</name><iconName>Air</iconName><showCount>true</showCount></supply>
        <supply id="3"><name>Air Boost</name><iconName>AirValue</iconName><cost>450</cost></supply></s>)");
    game::SuppliesData supplies(bytes);
    // Both records carry this name, and the search returns id 3 rather than id 2.
    EXPECT_EQ(supplies.getParamsByName("Air Boost")->text("id"), "3");
    // The icon name must match as a whole: "AirValue" on the higher id begins with "Air" but is
    // passed over, and `showCount` proves that id 2 was found.
    EXPECT_EQ(supplies.getParamsByIconName("Air")->text("showCount"), "true");
    // Id 1 has no record: the search skips it and still reports nothing found.
    EXPECT_EQ(supplies.getParamsByName("Turbo Boost"), nullptr);
    EXPECT_EQ(supplies.getParamsByName(""), nullptr);
}

TEST(ShopTables, UpgradesByTypeAndLevelWithProperties) {
    auto bytes = encodeXml(R"(<u>
        <upgrade id="1"><type>drill</type><level>3</level><name>Old</name></upgrade>
        <upgrade id="2"><type>drill</type><level>03</level><name>New</name>
            <properties><damagePoints>3</damagePoints><cost>999</cost></properties><extra>x</extra></upgrade>
        <upgrade id="3"><type>air</type><level>3</level></upgrade></u>)");
    game::UpgradesData upgrades(bytes);
    // Levels compare as numbers, so "03" matches 3. Ids 1 and 2 then both qualify, and the higher
    // id wins.
    const auto* drill = upgrades.getParamsByTypeAndLevel("drill", 3);
    ASSERT_NE(drill, nullptr);
    EXPECT_EQ(drill->text("name"), "New");
    EXPECT_EQ(drill->intProperty("damagePoints"), 3);
    // `cost` is read as an ordinary field although it sits inside `<properties>`, while the
    // unfamiliar `extra` is read as a property although it stands outside. Where a value ends up
    // does not simply follow the nesting.
    EXPECT_EQ(drill->text("cost"), "999");
    EXPECT_EQ(drill->property("extra"), "x");
    EXPECT_EQ(upgrades.getParamsByTypeAndLevel("drill", 4), nullptr);
    EXPECT_EQ(upgrades.getParamsByTypeAndLevel("gun", 3), nullptr);
    // Without a `<properties>` element or an extra field, the record has no property set at all,
    // so callers must test `properties` before relying on it.
    EXPECT_FALSE(upgrades.getParamsById(1)->properties);
}

// `<name>` and `<description>` occur twice in one ship, and the empty `<perk/>` is the divider:
// those before it describe the ship, those after it fill `perkName` and `perkDescription`. Other
// fields after it, here `cost` and `iconName`, keep their usual names.
TEST(ShopTables, ShipPerkNamesComeAfterThePerkElement) {
    auto bytes = encodeXml(R"(<ships>
        <ship id="1"><name>Party</name><description>Starter</description>
            <buyMenuOffset x="10" y="-4" waterLevel="30"/><diveMenuOffset y="12" waterLevel="40"/>
            <perk/><name>SkeletonKey</name><description>Opens locks</description><cost>500</cost>
            <iconName>Party</iconName></ship>
        <ship id="2"><name>Plain</name><cost>10</cost></ship></ships>)");
    game::ShipsData ships(bytes);
    const auto* party = ships.getParamsByIconName("Party");
    ASSERT_NE(party, nullptr);
    EXPECT_EQ(party->text("name"), "Party");
    EXPECT_EQ(party->text("perkName"), "SkeletonKey");
    EXPECT_EQ(party->text("description"), "Starter");
    EXPECT_EQ(party->text("perkDescription"), "Opens locks");
    EXPECT_EQ(party->text("cost"), "500");
    // Attributes are flattened into fields named after their element: `y` of `buyMenuOffset`
    // becomes `buyMenuOffsetY`, but `waterLevel` drops the "Offset" and becomes
    // `buyMenuWaterLevel`.
    EXPECT_EQ(party->text("buyMenuOffsetY"), "-4");
    EXPECT_EQ(party->text("buyMenuWaterLevel"), "30");
    EXPECT_EQ(party->text("diveMenuOffsetY"), "12");
    EXPECT_EQ(party->text("diveMenuWaterLevel"), "40");
    const auto* plain = ships.getParamsByName("Plain");
    ASSERT_NE(plain, nullptr);
    // With no `<perk/>` the perk fields are absent, not empty, so `has` tells a ship with a perk
    // from one without.
    EXPECT_FALSE(plain->has("perkName"));
    EXPECT_FALSE(plain->has("perkDescription"));
}

TEST(ShopTables, CollectionItemsKeepFileOrder) {
    auto bytes = encodeXml(
        R"(<c><collection id="1"><name>Shells</name><iconName>Shells</iconName>)"
        R"(<labelPos x="5" y="6"/><openAsset x="1" y="2">Coll_Shells_Open</openAsset>)"
        R"(<item id="1"><name>Conch</name><iconName>Shell1</iconName><tapType>Label</tapType></item>)"
        R"(<item id="2"><name>Letter</name><iconName>Shell2</iconName><tapType>Story</tapType></item>)"
        R"(<item id="3"><name>Disc</name><iconName>Shell3</iconName><tapType>Vinyl</tapType></item>)"
        R"(<auctionMin>100</auctionMin></collection>)"
        R"(<collection id="2"><name>Later</name><iconName>Later</iconName>)"
        R"(<item id="1"><name>Other conch</name><iconName>Shell1</iconName><tapType>Label</tapType></item>)"
        R"(</collection></c>)");
    game::CollectionsData collections(bytes);
    const auto* shells = collections.getParamsByCollectionIconName("Shells");
    ASSERT_NE(shells, nullptr);
    EXPECT_EQ(shells->itemCount, 3);
    // This stops the test before the indexing below could read past the end of a shorter list.
    ASSERT_EQ(shells->items.size(), 3u);
    EXPECT_EQ(shells->items[0].at("name"), "Conch");
    EXPECT_EQ(shells->items[2].at("tapType"), "Vinyl");
    // The item look-ups return a pointer to the text, null when no item matches, so a caller must
    // check before dereferencing as this line does.
    EXPECT_EQ(*collections.getItemTapTypeByIconName("Shell2"), "Story");
    // `auctionMin` follows the last item in the XML and still lands on the collection, so reading
    // goes back to collection fields once an item closes.
    EXPECT_EQ(shells->text("auctionMin"), "100");
    EXPECT_EQ(shells->text("labelPosX"), "5");
    // The element's own text is kept under its plain name, while its `x` and `y` become
    // `openAssetX` and `openAssetY` beside it.
    EXPECT_EQ(shells->text("openAsset"), "Coll_Shells_Open");
    EXPECT_EQ(shells->text("openAssetY"), "2");
    // The higher collection id is searched first.
    EXPECT_EQ(*collections.getItemNameByIconName("Shell1"), "Other conch");
    // Despite the method's name, the key here is an item's icon name: "Shell1" is no item's
    // `<name>`. Both collections hold that icon, and the one with the higher id is returned.
    EXPECT_EQ(collections.getParamsByItemName("Shell1")->text("name"), "Later");
    EXPECT_EQ(collections.getParamsByItemName("Nothing"), nullptr);
    EXPECT_EQ(collections.getItemNameByIconName("Nothing"), nullptr);
    EXPECT_EQ(collections.getParamsByCollectionName("Later")->text("id"), "2");
}

TEST(ShopTables, CollectionItemOutOfOrderWritesTheErrorAndReadsSixNodes) {
    // The capture has to exist before the table is built, because the constructor parses the XML
    // and writes its complaints then.
    platform::TraceCapture capture;
    auto bytes = encodeXml(
        R"(<c><collection id="1"><name>Odd</name>)"
        R"(<item id="7"><iconName>First</iconName><name>Second</name><tapType>Label</tapType></item>)"
        R"(</collection></c>)");
    game::CollectionsData collections(bytes);
    // The complaints quote the item's id, 7, not its position in the list. `tapType` stands in its
    // expected third place, so it draws none.
    EXPECT_TRUE(capture.contains("Collections XML error - expecting name in 7"));
    EXPECT_TRUE(capture.contains("Collections XML error - expecting icon name in 7"));
    EXPECT_FALSE(capture.contains("expecting tap type"));
    const auto* odd = collections.getParamsById(1);
    ASSERT_EQ(odd->itemCount, 1);
    // Item fields are taken by position, not by element name: the first text becomes `name` and
    // the second `iconName`, whatever their tags say. The misplaced item is reported but still
    // kept and counted.
    EXPECT_EQ(odd->items[0].at("name"), "First");
    EXPECT_EQ(odd->items[0].at("iconName"), "Second");
    EXPECT_EQ(odd->items[0].at("tapType"), "Label");
}

namespace {

// Replays fixed draws so that each uniform choice is known.
struct Draws {
    std::vector<double> values;
    size_t next = 0;
    // The draws wrap round when they run out, so a short list can serve a longer run of choices.
    // `values` must not be empty, since the remainder would then divide by zero.
    double operator()() { return values[next++ % values.size()]; }
};

// Wraps the given root patterns in a single category whose `first` and `last` lists hold one value
// each, leaving the pattern as the only thing that varies.
std::vector<std::uint8_t> buyers(const std::string& roots) {
    return encodeXml("<data><category type=\"pirate\"><roots>" + roots +
                     "</roots><first><value>Salty</value></first>"
                     "<last><value>Jones</value></last></category></data>");
}

} // namespace

TEST(ShopTables, BuyerNamePatterns) {
    // A backslash word is replaced by a value from the list of that name; everything else,
    // including double and trailing spaces, must come through unchanged.
    struct Case {
        std::string pattern;
        std::string expected;
    } cases[] = {
        {"\\first \\last", "Salty Jones"},   {"Captain \\last", "Captain Jones"},
        {"Plain Name", "Plain Name"},        {"\\first  the Bold", "Salty  the Bold"},
        {"\\first \\last ", "Salty Jones "},
    };
    for (const auto& c : cases) {
        std::string xmlPattern;
        for (char ch : c.pattern)
            xmlPattern += ch;
        // The pattern goes into the XML unescaped, so a new case must not contain characters such
        // as `<` or `&`.
        game::BuyersData data(buyers("<value>" + xmlPattern + "</value>"));
        data.random = Draws{{0.0}};
        EXPECT_EQ(data.genBuyerName(), c.expected) << c.pattern;
    }
}

TEST(ShopTables, BuyerChoicesUseFloorOfDrawTimesCount) {
    auto bytes = encodeXml(R"(<data>
        <category type="a"><roots><value>\w</value></roots><w><value>A1</value><value>A2</value></w></category>
        <category type="b"><roots><value>x</value><value>\w</value></roots>
            <w><value>B1</value><value>B2</value><value>B3</value></w></category>
        <category type="a"><roots><value>\w</value></roots><w><value>Z</value></w></category>
    </data>)");
    game::BuyersData data(bytes);
    // The repeated type replaced the first category "a".
    EXPECT_EQ(data.categories.size(), 2u);
    // The draws pick category, root and word in turn: floor(0.99 * 2) = 1 gives "b", floor(0.5 *
    // 2) = 1 gives its `\w` root, and floor(0.7 * 3) = 2 gives "B3".
    data.random = Draws{{0.99, 0.5, 0.7}};
    EXPECT_EQ(data.genBuyerName(), "B3");
    // floor(0.1 * 2) = 0 picks "a", whose lists now hold one value each, so any draw below 1 gives
    // index 0. Getting "Z" rather than "A1" or "A2" shows that the later category's words replaced
    // the earlier ones instead of joining them.
    data.random = Draws{{0.1, 0.3}};
    EXPECT_EQ(data.genBuyerName(), "Z");
}

namespace {

// A record without an id, or whose id is 0 or no number, still counts but no look-up reaches
// it; only an id no list could hold (below 0, above 100,000) is refused, with its line, so a
// hostile id never grows the list without bound.
template <class Table> void expectIdRangeGuard(const std::string& element) {
    platform::TraceCapture capture;
    // An empty `id` leaves the attribute out altogether, which is a different case from an id that
    // is present but not a number.
    auto record = [&](const std::string& id, const std::string& name) {
        return "<" + element + (id.empty() ? "" : " id=\"" + id + "\"") + "><name>" + name +
               "</name></" + element + ">";
    };
    auto bytes = encodeXml("<d>" + record("0", "Zero") + record("100001", "Huge") +
                           record("x", "Word") + record("", "None") + record("-1", "Negative") +
                           record("2", "Two") + record("2", "Again") + "</d>");
    Table table(bytes);
    // Only 100001 and -1 are refused. The check on all captured lines that follows shows that id
    // 0, the word, the missing id and the repeated id pass silently.
    EXPECT_EQ(capture.count("id out of range"), 2u) << element;
    EXPECT_EQ(capture.lines().size(), 2u) << element;
    // The repeated id replaces the first and still counts, as do the records without an id.
    EXPECT_EQ(table.count, 5) << element;
    // The list is as long as the highest accepted id plus one, here slots 0 to 2. Had 100001 been
    // accepted, it would have needed 100,002 slots.
    EXPECT_EQ(table.lookUp.size(), 3u) << element;
    ASSERT_NE(table.getParamsById(2), nullptr) << element;
    EXPECT_EQ(table.getParamsById(2)->text("name"), "Again") << element;
    EXPECT_EQ(table.getParamsById(1), nullptr) << element;
    EXPECT_EQ(table.getParamsById(0), nullptr) << element;
    EXPECT_EQ(table.getParamsById(-1), nullptr) << element;
    table.resetIndex();
    // Untyped pointers let one template compare entries by address, whatever record type the table
    // returns.
    std::vector<const void*> walked;
    while (!table.isDone) {
        walked.push_back(table.getNextEntry());
    }
    EXPECT_EQ(walked, (std::vector<const void*>{nullptr, table.getParamsById(2), nullptr}));
}

} // namespace

// A suit without an id counts in `count`, keeps its own fields, and no look-up finds it.
TEST(ShopTables, SuitWithoutAnIdCountsAndStaysOutOfReach) {
    platform::TraceCapture capture;
    game::SuitsData suits(encodeXml(R"(<d>
        <suit id="1"><name>One</name><iconName>One</iconName></suit>
        <suit><name>NoId</name><iconName>NoId</iconName><cost>5</cost></suit>
    </d>)"));
    EXPECT_EQ(suits.count, 2);
    EXPECT_EQ(suits.getParamsByName("NoId"), nullptr);
    EXPECT_EQ(suits.getParamsByIconName("NoId"), nullptr);
    ASSERT_NE(suits.getParamsById(1), nullptr);
    // The suit without an id must not spill its fields into the one read before it: `cost` belongs
    // to the second suit alone.
    EXPECT_FALSE(suits.getParamsById(1)->has("cost"));
    EXPECT_EQ(suits.getParamsById(1)->text("name"), "One");
    EXPECT_TRUE(capture.lines().empty());
}

TEST(ShopTables, RecordIdsOutsideZeroToOneHundredThousandAreRefused) {
    // The element name must be the one the table reads as a record. A failed `ASSERT` inside the
    // helper returns from that call only, so the remaining tables are still checked.
    expectIdRangeGuard<game::SuitsData>("suit");
    expectIdRangeGuard<game::ShipsData>("ship");
    expectIdRangeGuard<game::SuppliesData>("supply");
    expectIdRangeGuard<game::UpgradesData>("upgrade");
    expectIdRangeGuard<game::CollectionsData>("collection");
}

// Hint, mode and icon name travel joined by ":" to the hint pop-up: a record that would split
// wrongly is reported when the table loads, and a sound one is not.
TEST(ShopTables, UnlockTextsThatWouldSplitWronglyAreTracedAtLoad) {
    struct Case {
        const char* what;
        const char* record;
        bool traced;
    };
    // A colon within the mode is allowed once, between the network and its destination. An empty
    // destination or a second colon is traced, as is a colon anywhere in the hint.
    const Case suitCases[] = {
        {"plain hint and shop mode", "<unlockHint>Buy it</unlockHint><unlockMode>shop</unlockMode>",
         false},
        {"social mode with one destination",
         "<unlockHint>Like us\\nto wear it</unlockHint><unlockMode>facebook:Saltvane</unlockMode>",
         false},
        {"hint with a colon", "<unlockHint>Note: like us</unlockHint><unlockMode>shop</unlockMode>",
         true},
        {"social mode without a destination",
         "<unlockHint>Like us</unlockHint><unlockMode>facebook:</unlockMode>", true},
        {"social destination with a colon",
         "<unlockHint>Like us</unlockHint><unlockMode>facebook:Salt:vane</unlockMode>", true},
    };
    for (const Case& c : suitCases) {
        SCOPED_TRACE(c.what);
        // A fresh capture for each case keeps one record's complaint from satisfying the check of
        // the next.
        platform::TraceCapture capture;
        game::SuitsData suits(encodeXml(std::string("<d><suit id=\"1\"><iconName>Odd</iconName>") +
                                        c.record + "</suit></d>"));
        // Tracing does not reject the record: a suit with a faulty hint or mode is still loaded
        // and can be found.
        ASSERT_NE(suits.getParamsByIconName("Odd"), nullptr);
        EXPECT_EQ(capture.contains("suits.fi:") && capture.contains("Odd"), c.traced);
    }
    // These ships carry no `unlockMode`, so the hint is checked on its own.
    const Case shipCases[] = {
        {"plain ship hint", "<unlockHint>Reach rank 5</unlockHint>", false},
        {"ship hint with a colon", "<unlockHint>Rank: 5</unlockHint>", true},
    };
    for (const Case& c : shipCases) {
        SCOPED_TRACE(c.what);
        platform::TraceCapture capture;
        game::ShipsData ships(encodeXml(std::string("<d><ship id=\"1\"><iconName>Odd</iconName>") +
                                        c.record + "</ship></d>"));
        ASSERT_NE(ships.getParamsByIconName("Odd"), nullptr);
        EXPECT_EQ(capture.contains("ships.fi:") && capture.contains("Odd"), c.traced);
    }
}

// The market keeps an offer's lifetime in whole seconds of 32 bits: at load a lifetime below 0,
// one whose seconds pass 32 bits, or a shortest one above the longest is held to what fits,
// with a line saying so. Lifetimes that fit are left as written.
TEST(ShopTables, CollectionLifetimesOutsideWhatTheMarketHoldsAreClampedAtLoad) {
    struct Case {
        const char* min;
        const char* max;
        // The kept values are compared as text, so a lifetime that fits must keep its exact
        // spelling, such as "12.7".
        const char* keptMin;
        const char* keptMax;
        const char* complaint; // empty when nothing is traced
    };
    // The limit follows from minutes times 60: 35,791,394 gives 2,147,483,640, just under the
    // signed 32-bit maximum of 2,147,483,647, while one minute more gives 2,147,483,700. When the
    // two disagree, the shortest is lowered to the longest: 20 and 10 become 10 and 10. With 5 and
    // -10 the longest is first raised to 0, which then pulls the shortest down to 0 as well.
    for (const Case& c : {
             Case{"35", "200", "35", "200", ""},
             Case{"12.7", "30", "12.7", "30", ""},
             // Past 32 bits of milliseconds (35,791 minutes), within 32 bits of seconds.
             Case{"35792", "40000", "35792", "40000", ""},
             Case{"35791394", "35791394", "35791394", "35791394", ""},
             Case{"-5", "10", "0", "10", "refreshTimeMin -5 is below 0"},
             Case{"5", "-10", "0", "0", "refreshTimeMax -10 is below 0"},
             Case{"20", "10", "10", "10", "refreshTimeMin 20 is above refreshTimeMax"},
             Case{"10", "35791395", "10", "35791394", "refreshTimeMax 35791395 has more seconds"},
             Case{"99999999999", "99999999999", "35791394", "35791394", "has more seconds"},
         }) {
        SCOPED_TRACE(std::string(c.min) + " " + c.max);
        platform::TraceCapture capture;
        game::CollectionsData collections(encodeXml(
            std::string(R"(<c><collection id="1"><name>Shells</name><iconName>Shells</iconName>)") +
            "<refreshTimeMin>" + c.min + "</refreshTimeMin><refreshTimeMax>" + c.max +
            "</refreshTimeMax></collection></c>"));
        const auto* shells = collections.getParamsById(1);
        ASSERT_NE(shells, nullptr);
        EXPECT_EQ(shells->text("refreshTimeMin"), c.keptMin);
        EXPECT_EQ(shells->text("refreshTimeMax"), c.keptMax);
        // The trace line names the collection, so its absence shows that lifetimes which fit are
        // accepted without a word.
        EXPECT_EQ(capture.contains("Collections data: Shells"), *c.complaint != '\0');
        if (*c.complaint != '\0') {
            EXPECT_TRUE(capture.contains(c.complaint));
        }
    }
}

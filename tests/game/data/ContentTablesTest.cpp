// The one list of data files: its order, the tables it builds from the installed files, and a
// file that cannot be read, or does not read whole, stopping the load where it is.
#include "game/data/ContentTables.h"
#include "game/data/ActorData.h"
#include "game/data/BuyersData.h"
#include "game/data/PrefabData.h"
#include "game/data/SuitsData.h"
#include "game/data/TileData.h"
#include "platform/files/AppFiles.h"
#include "platform/trace/Trace.h"
#include "utils/XMLManager.h"
#include "vorn/utils/FiBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using game::ContentTables;

namespace {

// The installed files through the game's own reader, with every name it was asked for.
struct RecordingReader {
    // Filled in call order before the read is tried, so a refused file is still the last entry and
    // the tests can see where a load stopped.
    std::vector<std::string> asked;
    // Compared on each call, so a test can load with it unset, then name a file here and make just
    // the next reload fail.
    std::string failOn;
    // The lambda holds this object by pointer: it has to outlive each call made through the
    // reader, and a later change to failOn reaches readers already handed out.
    ContentTables::Reader reader() {
        return [this](const std::string& file, std::vector<std::uint8_t>& out) {
            asked.push_back(file);
            if (file == failOn) {
                // A failing read gives no bytes along with its false, so nothing left in the
                // buffer can pass for the file.
                out.clear();
                return false;
            }
            return utils::XMLManager::getBinaryXML(file, out);
        };
    }
};

struct ContentTablesTest : ::testing::Test {
    // Runs before each test body, since the readers there fetch the installed files through
    // XMLManager.
    void SetUp() override { platform::setInstallDir(SALTVANE_RUNTIME_DIR); }
};

} // namespace

// Compares static lists and opens no file, so it needs neither the fixture nor an install folder.
TEST(ContentTablesList, TheStartUpOrderThenTheBuyersWhichWaitForTheirScreen) {
    const std::vector<std::string> startUp = {
        "actors.fi",        "creatures.fi",    "loot.fi",           "coral.fi",    "templates.fi",
        "locations.fi",     "tiletypes.fi",    "genparams.fi",      "upgrades.fi", "supplies.fi",
        "collections.fi",   "achievements.fi", "suits.fi",          "ships.fi",    "ranks.fi",
        "radiomessages.fi", "missions.fi",     "resultsmessages.fi"};
    // Whole vectors are compared, so a file that merely changes place fails here too; the prefab
    // files depend on that order.
    EXPECT_EQ(ContentTables::startUpFiles(), startUp);
    std::vector<std::string> all = startUp;
    all.push_back("buyers.fi");
    EXPECT_EQ(ContentTables::files(), all);
    EXPECT_EQ(utils::XMLManager::allFiles(), all) << "the reader names the same files";
    // A set drops repeats, so equal sizes show that no file is listed twice.
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), all.size());
    // Addresses are compared, because two separate strings with the same text would pass a
    // comparison by value.
    EXPECT_EQ(&utils::XMLManager::SUITS, &ContentTables::SUITS) << "one definition of each name";
}

TEST_F(ContentTablesTest, EveryStartUpTableIsBuiltFromItsFileAndReachableByItsType) {
    RecordingReader read;
    ContentTables tables;
    platform::TraceCapture traces;
    // The second argument is the bitmap scaler, read back below. Without a third argument the
    // buyers stay out of the load.
    ASSERT_TRUE(tables.load(read.reader(), 3));
    EXPECT_EQ(read.asked, ContentTables::startUpFiles());
    EXPECT_FALSE(traces.contains("FATAL"));

    for (const ContentTables::Row& row : ContentTables::rows()) {
        SCOPED_TRACE(row.file);
        // A lookup under the wrong type finds nothing rather than a table of another kind.
        const bool isActors = row.type == ContentTables::tagOf<game::ActorData>();
        // For suits.fi the type tag differs, so the lookup must give null although the table is
        // loaded. The atStartUp half covers rows of the right type that this load leaves out.
        EXPECT_EQ(tables.get<game::ActorData>(row.file) != nullptr, isActors && row.atStartUp);
    }
    EXPECT_NE(tables.get<game::SuitsData>(ContentTables::SUITS), nullptr);
    EXPECT_NE(tables.get<game::TileData>(ContentTables::TILE_TYPES), nullptr);
    // ships.fi is loaded by now, so null here comes from the type check and not from a missing
    // table.
    EXPECT_EQ(tables.get<game::SuitsData>(ContentTables::SHIPS), nullptr);
    // The type is right this time, but nothing has built the table yet.
    EXPECT_EQ(tables.get<game::BuyersData>(ContentTables::BUYERS_NAMES), nullptr);

    // The prefabs resolve their names through the actors, creatures and loot, never the coral.
    for (const std::string& file : {ContentTables::TEMPLATES, ContentTables::LOCATIONS}) {
        const auto* prefabs = tables.get<game::PrefabData>(file);
        ASSERT_NE(prefabs, nullptr) << file;
        EXPECT_FALSE(prefabs->grids.empty()) << file;
        // Pointers are compared: a prefab set refers to the very tables held here, not to copies.
        // Actors, creatures and loot must therefore be built before templates.fi and locations.fi,
        // as the start-up order has it.
        EXPECT_EQ(prefabs->actors, tables.get<game::ActorData>(ContentTables::ACTORS));
        EXPECT_EQ(prefabs->creatures, tables.get<game::ActorData>(ContentTables::CREATURES));
        EXPECT_EQ(prefabs->loot, tables.get<game::ActorData>(ContentTables::LOOT));
    }
    EXPECT_EQ(tables.bitmapScaler(), 3);

    // The collection screen builds the buyers when it opens, and again on the next visit.
    ASSERT_TRUE(tables.reload(ContentTables::BUYERS_NAMES, read.reader()));
    auto* buyers = tables.get<game::BuyersData>(ContentTables::BUYERS_NAMES);
    EXPECT_NE(buyers, nullptr);
    ASSERT_TRUE(tables.reload(ContentTables::BUYERS_NAMES, read.reader()));
    // Looked up afresh, because a successful reload may put a new table in place and a pointer
    // taken earlier would then be stale.
    EXPECT_NE(tables.get<game::BuyersData>(ContentTables::BUYERS_NAMES), nullptr);
    // A name outside the list is refused with false.
    EXPECT_FALSE(tables.reload("nothing.fi", read.reader()));

    tables.dispose();
    // The second call meets tables already emptied and has to be harmless; lookups afterwards give
    // null.
    tables.dispose();
    EXPECT_EQ(tables.get<game::ActorData>(ContentTables::ACTORS), nullptr);
}

TEST_F(ContentTablesTest, AFileThatCannotBeReadStopsTheLoadThereAndKeepsWhatCameBefore) {
    const auto& order = ContentTables::startUpFiles();
    // The first file, one from the middle and the last, so the stop is tried at both ends of the
    // order.
    for (const std::string& failing :
         {ContentTables::ACTORS, ContentTables::TEMPLATES, ContentTables::RESULTSMESSAGES}) {
        SCOPED_TRACE(failing);
        RecordingReader read;
        read.failOn = failing;
        ContentTables tables;
        platform::TraceCapture capture;
        EXPECT_FALSE(tables.load(read.reader(), 2));
        // Counted, not just searched for, so that one failure is reported once.
        EXPECT_EQ(capture.count("FATAL: data file missing or unreadable: " + failing), 1u);
        ASSERT_FALSE(read.asked.empty());
        EXPECT_EQ(read.asked.back(), failing) << "nothing after it is read";
        // This form of std::equal walks only the names asked for, so it checks that they are a
        // prefix of the order. When templates.fi fails that means five names, the failing one
        // included.
        EXPECT_TRUE(std::equal(read.asked.begin(), read.asked.end(), order.begin()));
        // actors.fi is the first file: it is absent only when it is the one that fails, and stays
        // in place when a later file stops the load.
        EXPECT_EQ(tables.get<game::ActorData>(ContentTables::ACTORS) != nullptr,
                  failing != ContentTables::ACTORS);
    }
    // A failed rebuild leaves the table that was there.
    RecordingReader read;
    ContentTables tables;
    // The third argument makes the load build the buyers too, which gives the reload below an
    // earlier table to keep.
    ASSERT_TRUE(tables.load(read.reader(), 2, true));
    auto* buyers = tables.get<game::BuyersData>(ContentTables::BUYERS_NAMES);
    ASSERT_NE(buyers, nullptr);
    // Set after the load has succeeded, so only the reload meets the failure.
    read.failOn = ContentTables::BUYERS_NAMES;
    platform::TraceCapture capture;
    EXPECT_FALSE(tables.reload(ContentTables::BUYERS_NAMES, read.reader()));
    // The same address, not merely an equal table: a pointer taken before the failed reload still
    // holds.
    EXPECT_EQ(tables.get<game::BuyersData>(ContentTables::BUYERS_NAMES), buyers);
    EXPECT_TRUE(capture.contains("the table read before stays: buyers.fi"));
    EXPECT_FALSE(capture.contains("FATAL")) << "the game goes on";
}

TEST_F(ContentTablesTest, AFileThatDoesNotReadWholeStopsTheLoadLikeAMissingOne) {
    // Cut short, or with a broken header: the reader ends its pass early, the table would be
    // partial.
    struct Case {
        std::string file;
        // Changes the bytes after a good read. The reader still reports success, so the damage has
        // to be found from the content alone.
        std::function<void(std::vector<std::uint8_t>&)> damage;
    };
    // Four kinds of damage: a cut at a fixed byte, a cut at half the size, a changed first byte,
    // and no bytes at all. The empty ranks.fi counts as damaged, not missing, because its read
    // returned true.
    const Case cases[] = {
        {ContentTables::MISSIONS, [](auto& bytes) { bytes.resize(560); }},
        {ContentTables::TEMPLATES, [](auto& bytes) { bytes.resize(bytes.size() / 2); }},
        {ContentTables::ACTORS, [](auto& bytes) { bytes[0] = 'x'; }},
        {ContentTables::RANKS, [](auto& bytes) { bytes.clear(); }},
    };
    const auto& order = ContentTables::startUpFiles();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<std::string> asked;
        ContentTables tables;
        platform::TraceCapture capture;
        EXPECT_FALSE(tables.load(
            [&](const std::string& file, std::vector<std::uint8_t>& out) {
                asked.push_back(file);
                const bool read = utils::XMLManager::getBinaryXML(file, out);
                if (file == c.file) {
                    c.damage(out);
                }
                // The result of the real read is passed on, so the load reports a damaged file and
                // not an unreadable one.
                return read;
            },
            2));
        EXPECT_TRUE(capture.contains("FATAL: data file damaged: " + c.file));
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.back(), c.file) << "nothing after it is read";
        EXPECT_TRUE(std::equal(asked.begin(), asked.end(), order.begin()));
    }
    // A damaged rebuild leaves the table that was there.
    RecordingReader read;
    ContentTables tables;
    ASSERT_TRUE(tables.load(read.reader(), 2, true));
    auto* buyers = tables.get<game::BuyersData>(ContentTables::BUYERS_NAMES);
    platform::TraceCapture capture;
    EXPECT_FALSE(tables.reload(ContentTables::BUYERS_NAMES,
                               [](const std::string& file, std::vector<std::uint8_t>& out) {
                                   utils::XMLManager::getBinaryXML(file, out);
                                   out.resize(out.size() / 2);
                                   // Reports success whatever happened, which leaves the refusal
                                   // to the check of the content.
                                   return true;
                               }));
    EXPECT_TRUE(capture.contains("Data file damaged, the table read before stays: buyers.fi"));
    EXPECT_EQ(tables.get<game::BuyersData>(ContentTables::BUYERS_NAMES), buyers);
}

// A file cut between two items holds only whole items: without the document's end it would read
// as a shorter table (four ranks of ten) and the game would start on it.
TEST_F(ContentTablesTest, AFileCutBetweenTwoItemsStopsTheLoadLikeADamagedOne) {
    for (const std::string& file : {ContentTables::RANKS, ContentTables::SUITS}) {
        SCOPED_TRACE(file);
        std::vector<std::uint8_t> whole;
        ASSERT_TRUE(utils::XMLManager::getBinaryXML(file, whole));
        const auto cuts = fitest::cutsBetweenItems(whole);
        // Guards the two picks below: with more than twenty cuts, the middle one and the last one
        // are different places.
        ASSERT_GT(cuts.size(), 20u);
        // The last cut loses the least, so it is the one most easily taken for a whole file.
        for (std::size_t cut : {cuts[cuts.size() / 2], cuts.back()}) {
            std::vector<std::string> asked;
            ContentTables tables;
            platform::TraceCapture capture;
            EXPECT_FALSE(tables.load(
                [&](const std::string& name, std::vector<std::uint8_t>& out) {
                    asked.push_back(name);
                    const bool read = utils::XMLManager::getBinaryXML(name, out);
                    if (name == file) {
                        // Only the file under test is cut. For suits.fi the twelve files before it
                        // must load whole before the load reaches it.
                        out.resize(cut);
                    }
                    return read;
                },
                2))
                << "cut at " << cut;
            EXPECT_EQ(capture.count("FATAL: data file damaged: " + file), 1u) << "cut at " << cut;
            EXPECT_EQ(asked.back(), file) << "nothing after it is read";
        }
    }
}

// Every data file, cut between any two of its items (every such cut of the ranks, a spread of a
// hundred in the others), is refused and leaves the table read before it.
TEST_F(ContentTablesTest, EveryFileCutBetweenAnyTwoItemsIsRefused) {
    RecordingReader read;
    ContentTables tables;
    // Loads the buyers as well, so each file in the list has an earlier table that a refused
    // reload can leave in place.
    ASSERT_TRUE(tables.load(read.reader(), 2, true));
    for (const std::string& file : ContentTables::files()) {
        SCOPED_TRACE(file);
        std::vector<std::uint8_t> whole;
        ASSERT_TRUE(utils::XMLManager::getBinaryXML(file, whole));
        const auto all = fitest::cutsBetweenItems(whole);
        const auto cuts = file == ContentTables::RANKS ? all : fitest::spread(all, 100);
        // Keeps the loop from passing on a handful of cuts, should the helper find few places
        // between items.
        ASSERT_GE(cuts.size(), 20u);
        for (std::size_t cut : cuts) {
            // A new capture for each cut, so a message left by an earlier cut cannot satisfy the
            // check.
            platform::TraceCapture capture;
            EXPECT_FALSE(tables.reload(file,
                                       [&](const std::string&, std::vector<std::uint8_t>& out) {
                                           // Copies the first bytes up to the cut from the whole
                                           // file, which is read once and stays unchanged.
                                           out.assign(whole.begin(), whole.begin() + cut);
                                           return true;
                                       }))
                << "cut at " << cut;
            EXPECT_TRUE(capture.contains("Data file damaged, the table read before stays: " + file))
                << "cut at " << cut;
        }
        // The uncut file is accepted through the same call, which shows that the refusals above
        // came from the cuts.
        EXPECT_TRUE(tables.reload(file, read.reader())) << "the whole file reads";
    }
}

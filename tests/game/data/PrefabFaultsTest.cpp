// The prefab files' faults mended at load time, from fixture files: a restricted depth without
// both rows ends at the next prefab, row or message; a prefab with rows of unequal width, no row,
// an id not its position or a depth range upside down is skipped; each is traced with its file and
// prefab. And the game's own bands offer content at the seabed, deep down and very deep.
#include <gtest/gtest.h>

#include "game/data/ActorData.h"
#include "game/data/DepthBandManagerActorData.h"
#include "game/data/FiFixture.h"
#include "game/data/PrefabData.h"
#include "platform/files/AppFiles.h"
#include "platform/trace/Trace.h"
#include "utils/XMLManager.h"

#include <algorithm>
#include <set>

using fixtures::encodeXml;

namespace {

struct Tables {
    game::ActorData none{encodeXml("<a/>")};
};

std::set<std::int32_t> offered(const game::DepthBandManager& bands, std::int32_t row) {
    const auto& ids = bands.getIdsForDepth(row);
    return std::set<std::int32_t>(ids.begin(), ids.end());
}

TEST(PrefabFaults, ARestrictedDepthWithoutBothRowsEndsAtTheNextElementItWaitsFor) {
    struct Case {
        const char* name;
        const char* first; // prefab 1's depth and what follows it
    };
    const Case cases[] = {
        {"no max, a message next", R"(<depth restricted="true"><min>5</min></depth>
            <message>m1</message><row>1</row>)"},
        {"no min, a row next", R"(<message>m1</message><depth restricted="true"><max>50</max>
            </depth><row>1</row>)"},
        {"neither, the next prefab", R"(<message>m1</message><row>1</row>
            <depth restricted="true"/>)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tables t;
        platform::TraceCapture traces;
        const std::string xml = std::string("<templates><prefab id=\"1\">") + c.first +
                                R"(</prefab><prefab id="2"><depth restricted="true"><min>10</min>
            <max>20</max></depth><message>m2</message><row>1,2</row><row>-,?</row></prefab>
            <prefab id="3"><depth restricted="false"/><message>m3</message><row>3</row></prefab>
            </templates>)";
        game::PrefabData prefabs(encodeXml(xml), t.none, t.none, t.none, 1);
        ASSERT_EQ(prefabs.grids.size(), 3u);
        EXPECT_EQ(prefabs.getMessageId(1), "m1");
        EXPECT_EQ(prefabs.getMessageId(2), "m2");
        EXPECT_EQ(prefabs.getMessageId(3), "m3");
        // The later prefabs load whole; the faulty one is never offered.
        EXPECT_EQ(prefabs.grids[1].cells.size(), 2u);
        EXPECT_EQ(prefabs.grids[0].cells.size(), 1u);
        EXPECT_FALSE(prefabs.isAccepted(1));
        EXPECT_TRUE(prefabs.isAccepted(2) && prefabs.isAccepted(3));
        auto bands = prefabs.bandList();
        EXPECT_EQ(offered(*bands, 15), (std::set<std::int32_t>{2, 3}));
        EXPECT_EQ(offered(*bands, 5), (std::set<std::int32_t>{3}));
        for (int row = 0; row <= 60; ++row) {
            EXPECT_EQ(offered(*bands, row).count(1), 0u) << row;
        }
        EXPECT_EQ(traces.count("templates.fi: prefab 1 has a restricted depth without both min "
                               "and max; skipped"),
                  1u);
    }
}

TEST(PrefabFaults, PrefabsBreakingTheFormAreSkippedAndTheRestLoad) {
    struct Case {
        const char* name;
        const char* prefab2;
        const char* trace;
    };
    const Case cases[] = {
        {"rows of unequal width", R"(<prefab id="2"><depth restricted="false"/>
            <message>m</message><row>1,2</row><row>1</row></prefab>)",
         "locations.fi: prefab 2 has row 2 of 1 cells, not 2; skipped"},
        {"no row", R"(<prefab id="2"><depth restricted="false"/><message>m</message></prefab>)",
         "locations.fi: prefab 2 has no row; skipped"},
        {"an id not its position", R"(<prefab id="3"><depth restricted="false"/>
            <message>m</message><row>1</row></prefab>)",
         "locations.fi: prefab 2 has id 3, not its position; skipped"},
        {"a depth range with min above max", R"(<prefab id="2"><depth restricted="true">
            <min>30</min><max>20</max></depth><message>m</message><row>1</row></prefab>)",
         "locations.fi: prefab 2 has a depth range with min 30 above max 20; skipped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tables t;
        platform::TraceCapture traces;
        const std::string xml = std::string(R"(<locations><prefab id="1"><depth restricted="true">
            <min>10</min><max>20</max></depth><message>a</message><row>1</row></prefab>)") +
                                c.prefab2 + R"(<prefab id="3"><depth restricted="true"><min>10</min>
            <max>20</max></depth><message>c</message><row>-</row></prefab></locations>)";
        game::PrefabData prefabs(encodeXml(xml), t.none, t.none, t.none, 1);
        ASSERT_EQ(prefabs.grids.size(), 3u);
        EXPECT_EQ(traces.count(c.trace), 1u) << c.trace;
        EXPECT_FALSE(prefabs.isAccepted(2));
        auto bands = prefabs.bandList();
        EXPECT_EQ(offered(*bands, 15), (std::set<std::int32_t>{1, 3}));
        EXPECT_EQ(offered(*bands, 5), std::set<std::int32_t>{});
        for (int row = 0; row <= 60; ++row) {
            EXPECT_EQ(offered(*bands, row).count(2), 0u) << row;
        }
        EXPECT_EQ(prefabs.getMessageId(3), "c");
    }
}

// The bands are kept as the data gives them: every kind of content the dive generates is on
// offer at the seabed's first rows, deep down and very deep.
TEST(PrefabFaults, TheGameBandsOfferContentAtEveryDepth) {
    platform::setInstallDir(SALTVANE_RUNTIME_DIR);
    auto read = [](const std::string& file) {
        std::vector<std::uint8_t> bytes;
        EXPECT_TRUE(utils::XMLManager::getBinaryXML(file, bytes)) << file;
        return bytes;
    };
    platform::TraceCapture traces;
    game::ActorData actors(read(utils::XMLManager::ACTORS));
    game::ActorData creatures(read(utils::XMLManager::CREATURES));
    game::ActorData loot(read(utils::XMLManager::LOOT));
    game::PrefabData templates(read(utils::XMLManager::TEMPLATES), actors, creatures, loot, 1);
    game::PrefabData locations(read(utils::XMLManager::LOCATIONS), actors, creatures, loot, 1);
    EXPECT_EQ(templates.grids.size(), 30u);
    EXPECT_EQ(locations.grids.size(), 96u);
    EXPECT_FALSE(traces.contains("skipped")) << "the game's prefabs pass every check";
    game::DepthBandManagerActorData creatureBands(&creatures);
    game::DepthBandManagerActorData actorBands(&actors);
    game::DepthBandManagerActorData lootBands(&loot);
    auto chests = [&actors](const std::vector<std::int32_t>& ids) {
        size_t found = 0;
        for (const auto& [name, record] : actors.lookUp) {
            for (std::int32_t id : ids) {
                found += record->integer("id") == id && record->text("behaviour") == "Chest";
            }
        }
        return found;
    };
    for (std::int32_t row : {10, 300, 1999}) {
        SCOPED_TRACE(row);
        EXPECT_NE(templates.bandList()->getIdByDepth(row), -1);
        // A band's first row belongs to the band above it, so the shallowest locations are
        // authored from row 9 for the seabed's first row to offer them.
        EXPECT_NE(locations.bandList()->getIdByDepth(row), -1);
        EXPECT_NE(creatureBands.getIdByDepth(row), -1);
        EXPECT_NE(lootBands.getIdByDepth(row), -1);
        EXPECT_GT(chests(actorBands.getIdsForDepth(row)), 0u);
    }
}

} // namespace

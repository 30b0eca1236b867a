// Depth bands and prefab sets read from fixture files.
#include <gtest/gtest.h>

#include "game/data/ActorData.h"
#include "game/data/DepthBandManagerActorData.h"
#include "game/data/DepthBandManagerBinary.h"
#include "game/data/FiFixture.h"
#include "game/data/PrefabData.h"
#include "platform/files/AppFiles.h"
#include "platform/trace/Trace.h"
#include "utils/XMLManager.h"

using fixtures::encodeXml;

namespace {

// Makes two methods of the base callable from a test, so ids can be filed by hand without a data
// file.
class OpenBands : public game::DepthBandManager {
public:
    using DepthBandManager::addToBand;
    using DepthBandManager::allowForAllDepths;
};

// Takes only the limits of each band, in list order, so band layouts can be compared without their
// ids.
std::vector<std::pair<int, int>> rows(const game::DepthBandManager& manager) {
    std::vector<std::pair<int, int>> out;
    for (const auto& band : manager.bands())
        out.emplace_back(band->min, band->max);
    return out;
}

} // namespace

TEST(DepthBands, BoundariesSplitAndFilingIsHalfOpen) {
    OpenBands bands;
    // On an empty manager this also makes the band from 0 to 12, so the list has no gap above the
    // first depth given.
    bands.addDepthBand(12, 30);
    EXPECT_EQ(rows(bands), (std::vector<std::pair<int, int>>{{0, 12}, {12, 30}}));
    // Each limit splits the band it falls in: 10 divides 0-12 and 20 divides 12-30. Bands are
    // never laid over each other.
    bands.addDepthBand(10, 20);
    EXPECT_EQ(rows(bands),
              (std::vector<std::pair<int, int>>{{0, 10}, {10, 12}, {12, 20}, {20, 30}}));
    // The range spans two bands by now, so id 7 is filed in both 10-12 and 12-20.
    bands.addToBand(7, 10, 20);
    // A range of a single depth still lands in the band around it, here 12-20.
    bands.addToBand(8, 15, 15);
    // A band holds depths above its min up to and including its max: 10 still belongs to 0-10,
    // which is empty, while 11 is in 10-12 and 20 is in 12-20.
    EXPECT_EQ(bands.getIdsForDepth(10), std::vector<std::int32_t>{});
    EXPECT_EQ(bands.getIdsForDepth(11), std::vector<std::int32_t>{7});
    EXPECT_EQ(bands.getIdsForDepth(20), (std::vector<std::int32_t>{7, 8}));
    EXPECT_EQ(bands.getIdsForDepth(25), std::vector<std::int32_t>{});
    // Past the deepest band the last band answers for the list, and nothing for the draw.
    bands.allowForAllDepths(9);
    EXPECT_EQ(bands.getIdsForDepth(500), std::vector<std::int32_t>{9});
    EXPECT_EQ(bands.getIdByDepth(500), -1);
    // The clone has id lists of its own. At 25 the only id is 9, so the draw has one possible
    // answer, and removing it from the copy must not empty the original.
    auto copy = bands.clone();
    copy->removeId(9);
    EXPECT_EQ(copy->getIdByDepth(25), -1);
    EXPECT_EQ(bands.getIdByDepth(25), 9);
}

TEST(DepthBands, ActorTableWithoutRestrictionsUsesTheDefaultBand) {
    // One actor has no depth at all and the other is marked unrestricted; both are filed for all
    // depths.
    game::ActorData actors(encodeXml(
        R"(<a><actor id="3"><name>A</name></actor><actor id="4"><name>B</name><depth restricted="false"/></actor></a>)"));
    game::DepthBandManagerActorData bands(&actors);
    EXPECT_EQ(rows(bands), (std::vector<std::pair<int, int>>{{1, 10}}));
    // Depth 0 lies outside 1-10, so the list falls back to the last band while the draw gives -1.
    EXPECT_EQ(bands.getIdsForDepth(0).size(), 2u);
    EXPECT_EQ(bands.getIdByDepth(0), -1);
    // Either of the two ids may be drawn, so the test only rules out -1.
    EXPECT_NE(bands.getIdByDepth(5), -1);
}

TEST(PrefabData, GridsMessagesPlacementsAndBands) {
    game::ActorData actors(
        encodeXml(R"(<a><actor id="1"><name>Lamp</name><asset>Actor_Lantern</asset>
        <behaviour>Lantern</behaviour><type>Tappable</type><toughness>2</toughness>
        <properties><strength>3</strength></properties></actor></a>)"));
    game::ActorData creatures(encodeXml("<a/>"));
    game::ActorData loot(encodeXml("<a/>"));
    // The first prefab gives max before min, so the reading must not depend on their order. A
    // leading ! in a cell marks a location, and bounds and positions are in pixels before scaling.
    auto bytes = encodeXml(R"(<prefabs>
        <prefab id="1"><depth restricted="true"><max>40</max><min>20</min></depth>
            <message>None</message>
            <row>-,-,!5</row><row>?,!-,3</row>
            <actor name="Lamp" id="07" x="40" y="10" rotation="90" layer="Background" zOrder="2"
                   flipHoriz="true" flipVert="no" boundL="31" boundT="0" boundR="62" boundB="31"/>
            <actor name="Lamp" id="1" x="0" y="0" boundL="40" boundT="40" boundR="900" boundB="900"/>
            <actor name="Ghost" id="1" x="0" y="0" boundL="0" boundT="0" boundR="1" boundB="1"/>
        </prefab>
        <prefab id="2"><depth restricted="false"/><message>location_wreck</message><row>1</row></prefab>
        <prefab id="3"><message>never</message><row>-</row></prefab>
    </prefabs>)");
    // The scaler of 2 doubles positions: the lamp at 40, 10 is expected at 80, 20.
    game::PrefabData prefabs(bytes, actors, creatures, loot, 2);
    ASSERT_EQ(prefabs.grids.size(), 3u);
    EXPECT_EQ(prefabs.getMessageId(1), "None");
    EXPECT_EQ(prefabs.getMessageId(2), "location_wreck");
    // Prefab ids start at 1 while grids are indexed from 0; an id past the last one gives an empty
    // message.
    EXPECT_EQ(prefabs.getMessageId(4), "");

    const auto& cells = prefabs.grids[0].cells;
    ASSERT_EQ(cells.size(), 2u);
    // Cells are addressed by row, then column. The mark is taken off the type and kept as a flag.
    EXPECT_EQ(cells[0][2].type, "5");
    EXPECT_TRUE(cells[0][2].isLocation);
    EXPECT_EQ(cells[1][1].type, "-");
    EXPECT_TRUE(cells[1][1].isLocation);
    EXPECT_EQ(cells[1][0].type, "?");
    EXPECT_FALSE(cells[1][0].isLocation);

    // The first lamp covers columns 1-2 and rows 0-1: its bounds end exactly on cell edges.
    ASSERT_TRUE(cells[0][1].actorList);
    const auto& lamp = *(*cells[0][1].actorList)[0];
    // The id is read as a number, so "07" loses its zero in the name.
    EXPECT_EQ(lamp.defName, "Lamp_7");
    EXPECT_EQ(lamp.x, 80);
    EXPECT_EQ(lamp.y, 20);
    EXPECT_TRUE(lamp.flipHoriz);
    // The text "no" does not count as true.
    EXPECT_FALSE(lamp.flipVert);
    EXPECT_EQ(lamp.layer, "Background");
    EXPECT_EQ(lamp.mode, "actor");
    EXPECT_EQ(lamp.assetClass, "Actor_Lantern");
    EXPECT_EQ(lamp.toughness, 2);
    // The placed actor shares the property map of the actor table; a map of its own comes only
    // with instantiate.
    EXPECT_EQ(lamp.properties, actors.getParamsByName("Lamp")->properties);
    // The cells an actor covers point to one object, so a change made through one cell shows in
    // the others.
    EXPECT_EQ((*cells[1][2].actorList)[0].get(), &lamp);
    EXPECT_EQ((*cells[0][2].actorList)[0].get(), &lamp);
    // The third placement lies in this corner cell, but no table knows its name, so it is dropped
    // and the cell keeps a null list.
    EXPECT_FALSE(cells[0][0].actorList);
    // The second lamp reaches past the grid: only the cells that exist hold it.
    EXPECT_EQ(cells[1][1].actorList->size(), 2u);
    // With cells of 31 pixels before scaling, the lamp starts at 40 / 31 = 1 in both directions
    // and would end at 900 / 31 = 29.
    EXPECT_EQ(cells[1][2].actorList->size(), 2u);

    auto bands = prefabs.bandList();
    // Id 1 comes from its range of 20 to 40 and id 2 from being unrestricted. Prefab 3 has no
    // depth entry and is in neither list.
    EXPECT_EQ(bands->getIdsForDepth(30), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(bands->getIdsForDepth(5), std::vector<std::int32_t>{2});
    // The list handed out is a copy, so removing an id from it leaves the prefab set as it was.
    bands->removeId(2);
    EXPECT_EQ(prefabs.bandList()->getIdsForDepth(5), std::vector<std::int32_t>{2});
}

TEST(ActorDefCopies, InstantiateUsesTheRelativeOffsetAndCopiesProperties) {
    auto properties = std::make_shared<game::TextMap>(game::TextMap{{"locked", "true"}});
    game::ActorDef def(3, 4, 0, "Chest", "actor", "Chest_Art", "Chest", "Tappable", 5, properties,
                       "", 0, false, false, 0.25);
    // Set to values that instantiate must ignore: the result is 100 + 3 and 200 + 4, from the
    // offsets given first to the constructor.
    def.x = 50;
    def.y = 60;
    auto copy = def.instantiate(100, 200, "Chest_1_1");
    EXPECT_EQ(copy->x, 103);
    EXPECT_EQ(copy->y, 204);
    EXPECT_EQ(copy->instanceName, "Chest_1_1");
    // An instance has already been chosen, so its chance is 1 whatever the definition carried.
    EXPECT_EQ(copy->genChance, 1);
    (*copy->properties)["open"] = "true";
    // The instance got a copy of the map, so writing to it does not reach the shared one.
    EXPECT_EQ(properties->count("open"), 0u);
    // An instance keeps the relative offset and can serve as a definition again: from 0, 0 it
    // gives 3, 4, not 103, 204.
    auto again = copy->instantiate(0, 0, "x");
    EXPECT_EQ(again->x, 3);
    EXPECT_EQ(again->y, 4);
    // Takes the position as it stands and adds no offset.
    auto placed = def.instantiateAt(7, 8, "Dynamic_Actor_1");
    EXPECT_EQ(placed->x, 7);
    EXPECT_EQ(placed->y, 8);
    EXPECT_TRUE(def.hasType("Tappable"));
}

TEST(PrefabData, TakesTheScreenMetricsAsArguments) {
    game::ActorData actors(
        encodeXml(R"(<a><actor id="1"><name>Rock</name><asset>Scenery_Rock_Small</asset>
        <behaviour>StaticBitmap</behaviour><type>Scenery</type></actor></a>)"));
    game::ActorData none(encodeXml("<a/>"));
    auto bytes = encodeXml(R"(<p><prefab id="1"><depth restricted="false"/><message>None</message>
        <row>-,-,-</row><actor name="Rock" id="1" x="31" y="5" boundL="62" boundT="0" boundR="70" boundB="10"/></prefab></p>)");
    // Scaler 3 with cells of 93 by 93, which is 31 times 3. The left bound of 62 becomes 186, and
    // 186 / 93 is exactly 2.
    game::PrefabData prefabs(bytes, actors, none, none, 3, 93, 93);
    const auto& cells = prefabs.grids[0].cells[0];
    ASSERT_TRUE(cells[2].actorList);
    EXPECT_FALSE(cells[1].actorList);
    // The position scales to 93, which lies in column 1, yet the actor is filed in column 2: the
    // bounds choose the cells, not the position.
    EXPECT_EQ((*cells[2].actorList)[0]->x, 93);
    EXPECT_EQ((*cells[2].actorList)[0]->y, 15);

    // Wider tiles than the art's: the same bounds (186 to 210 pixels) cover cells 1 and 2.
    game::PrefabData wide(bytes, actors, none, none, 3, 100, 100);
    const auto& wideCells = wide.grids[0].cells[0];
    EXPECT_FALSE(wideCells[0].actorList);
    EXPECT_TRUE(wideCells[1].actorList);
    EXPECT_TRUE(wideCells[2].actorList);
}

// The prefab sets file their bands from their own single pass; a second reading of the file by
// the band manager, over the same band boundaries, files exactly the same ids in every band:
// for the game's two sets, and for a set with depths before the first prefab, unrestricted and
// restricted depths in one prefab, an incomplete range and an upside-down one.
TEST(PrefabData, BandsFromTheOnePassMatchASecondReadingOfTheFile) {
    // A plain test has no SetUp to do this, and the reads below need the folder.
    platform::setInstallDir(SALTVANE_RUNTIME_DIR);
    auto installed = [](const std::string& file) {
        std::vector<std::uint8_t> bytes;
        EXPECT_TRUE(utils::XMLManager::getBinaryXML(file, bytes)) << file;
        return bytes;
    };
    // Declared before the loop and kept through it, as each prefab set built there refers to these
    // three tables.
    game::ActorData actors(installed(utils::XMLManager::ACTORS));
    game::ActorData creatures(installed(utils::XMLManager::CREATURES));
    game::ActorData loot(installed(utils::XMLManager::LOOT));
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files = {
        {"templates.fi", installed(utils::XMLManager::TEMPLATES)},
        {"locations.fi", installed(utils::XMLManager::LOCATIONS)},
        {"edges", encodeXml(R"(<templates>
            <depth restricted="true"><min>3</min><max>9</max></depth><depth restricted="false"/>
            <prefab id="1"><depth restricted="true"><max>40</max><min>20</min></depth>
              <message>a</message><row>1</row></prefab>
            <prefab id="2"><depth restricted="true"><min>50</min></depth><message>b</message>
              <row>1</row></prefab>
            <prefab id="3"><depth restricted="true"><min>30</min><max>10</max></depth>
              <message>c</message><row>1</row></prefab>
            <prefab id="4"><depth restricted="false"/><depth restricted="true"><min>5</min>
              <max>6</max></depth><message>d</message><row>1</row></prefab>
            <prefab id="5"><message>e</message><row>1</row></prefab>
            </templates>)")},
    };
    for (const auto& [label, bytes] : files) {
        SCOPED_TRACE(label);
        platform::TraceCapture quiet;
        game::PrefabData prefabs(bytes, actors, creatures, loot, 1);
        const auto onePass = prefabs.bandList();
        std::vector<bool> accepted;
        // Ids count from 1 while the vector counts from 0, so entry 0 answers for prefab 1.
        for (std::size_t id = 1; id <= prefabs.grids.size(); ++id) {
            accepted.push_back(prefabs.isAccepted(static_cast<std::int32_t>(id)));
        }
        game::DepthBandManagerBinary reread;
        // Only the limits are carried over, so the second reading has to find the ids by itself.
        for (const auto& band : onePass->bands()) {
            reread.addDepthBand(band->min, band->max);
        }
        // The flags tell the second reading which prefabs the first one accepted, so both file the
        // same set.
        reread.loadBinaryBands(bytes, "prefab", &accepted);
        // Asserted before the loop, which uses one index for both lists and needs them equally
        // long.
        ASSERT_EQ(rows(reread), rows(*onePass));
        for (std::size_t i = 0; i < onePass->bands().size(); ++i) {
            EXPECT_EQ(reread.bands()[i]->idList, onePass->bands()[i]->idList) << "band " << i;
        }
        // With a single band the comparison would say little about how ids are shared out by
        // depth.
        EXPECT_GT(onePass->bands().size(), 1u);
    }
}

// The tile-type, generation and actor tables, from fixture files through the real reader.
#include <gtest/gtest.h>

#include <cmath>

#include "game/data/ActorData.h"
#include "game/data/FiFixture.h"
#include "game/data/GenParamsData.h"
#include "game/data/TileData.h"
#include "platform/trace/Trace.h"

using fixtures::encodeXml;

namespace {
// Shared input for the empty case: tables built from it must end up exactly as those built from a
// two-byte fragment or from no bytes at all.
const std::vector<std::uint8_t> HEADER_ONLY{0xE0, 0x00, 0x00, 0x01, 0x00};
}

// Three inputs go through three constructors each, so building a table from bad bytes has to
// finish without throwing and leave zero counts, no colour stops and null look-ups. Callers can
// then query a table without asking first whether its file was readable.
TEST(WorldTables, HeaderOnlyAndBrokenFilesGiveEmptyTables) {
    for (const auto& bytes :
         {HEADER_ONLY, std::vector<std::uint8_t>{0x12, 0x00}, std::vector<std::uint8_t>{}}) {
        game::TileData tiles(bytes);
        game::GenParamsData gen(bytes);
        game::ActorData actors(bytes);
        EXPECT_EQ(tiles.count(), 0);
        EXPECT_EQ(tiles.getParamsById("0"), nullptr);
        EXPECT_EQ(gen.depthCount, 0);
        EXPECT_EQ(gen.horizChance, 0);
        EXPECT_EQ(gen.vertChance, 0);
        EXPECT_EQ(gen.getDepthParamsById(1), nullptr);
        EXPECT_TRUE(gen.depthColours.empty());
        EXPECT_EQ(actors.getParamsByName("x"), nullptr);
        EXPECT_EQ(actors.getParamsById("1"), nullptr);
    }
}

TEST(WorldTables, TileIdsAreTextsAndRepeatsCountOnce) {
    auto bytes = encodeXml(R"(<data>
        <tile id="0" toughness="1"><std assetName="Tile_0_Std"/><mined id="0" colour="0x112233"/></tile>
        <tile id="07" toughness="3"><top assetName="Tile_7_Top"/><topOre assetName="Tile_7_TopOre"/></tile>
        <tile id="2" toughness="2"/>
        <tile id="2" toughness="5"><btm assetName="Tile_2_Btm"/></tile>
    </data>)");
    game::TileData tiles(bytes);
    // Four tile elements carry three distinct id texts, "0", "07" and "2", so the count is 3: it
    // follows the keys, not the elements read.
    EXPECT_EQ(tiles.count(), 3);
    // Ids are compared as text and not as numbers, so "7" does not find the tile written as "07".
    EXPECT_EQ(tiles.getParamsById("7"), nullptr);
    ASSERT_NE(tiles.getParamsById("07"), nullptr);
    // A layer's asset name is stored under the element's own name: the assetName of the topOre
    // child is read back as the field "topOre".
    EXPECT_EQ(tiles.getParamsById("07")->text("topOre"), "Tile_7_TopOre");
    EXPECT_FALSE(tiles.getParamsById("07")->has("midOre"));
    // The later record with id "2" decides: toughness is 5 and not 2. The first one has no field
    // that the second lacks, so both replacing and merging the records would pass here.
    EXPECT_EQ(tiles.getParamsById("2")->text("toughness"), "5");
    EXPECT_EQ(tiles.getParamsById("2")->text("btm"), "Tile_2_Btm");
    // The attributes of the mined child get the child's name as a prefix, which keeps its id apart
    // from the tile's own id. The colour stays the text from the file and is not turned into a
    // number.
    EXPECT_EQ(tiles.getParamsById("0")->text("minedId"), "0");
    EXPECT_EQ(tiles.getParamsById("0")->text("minedColour"), "0x112233");
}

// Tile ids are map keys: every text is one, and none is refused.
TEST(WorldTables, AnyTileIdTextIsKept) {
    // The capture has to exist before the table is built, because the reading and any trace lines
    // it causes happen in the constructor.
    platform::TraceCapture capture;
    auto bytes = encodeXml(R"(<data>
        <tile id="-1" toughness="1"/><tile id="abc" toughness="2"/><tile id="0" toughness="3"/>
        <tile id="100001" toughness="4"/>
        <tile toughness="5"><std assetName="Tile_None_Std"/></tile>
    </data>)");
    game::TileData tiles(bytes);
    // Five tiles are read and four have an id, so the count is 4.
    EXPECT_EQ(tiles.count(), 4);
    EXPECT_EQ(tiles.getParamsById("-1")->text("toughness"), "1");
    EXPECT_EQ(tiles.getParamsById("abc")->text("toughness"), "2");
    EXPECT_EQ(tiles.getParamsById("0")->text("toughness"), "3");
    EXPECT_EQ(tiles.getParamsById("100001")->text("toughness"), "4");
    // The tile without an id is kept nowhere, and its fields stay its own.
    EXPECT_FALSE(tiles.getParamsById("100001")->has("std"));
    EXPECT_EQ(tiles.getParamsById(""), nullptr);
    // Passing over the tile without an id is silent too: none of the five tiles causes a trace
    // line.
    EXPECT_TRUE(capture.lines().empty());
}

// Depth records are kept in a list: a record without a usable id counts but no look-up reaches
// it; only a number no list could hold is refused, with its line.
TEST(WorldTables, DepthIdsOutsideTheListAreRefused) {
    platform::TraceCapture capture;
    auto depths = encodeXml(R"(<d>
        <depth id="0" value="10" music="dive 1"><tile id="1" chance="5"/></depth>
        <depth id="x" value="20" music="dive 1"/>
        <depth id="1" value="30" music="dive 1"/><oreChance value="9"/>
        <depth id="-1" value="40" music="dive 2"><tile id="2" chance="5"/></depth>
        <depth id="100001" value="50" music="dive 2"><corridorChance value="3"/></depth>
    </d>)");
    game::GenParamsData gen(depths);
    // Of the five depths, "0", "x" and "1" are counted, while -1 and 100001 are refused, which
    // gives 3.
    EXPECT_EQ(gen.depthCount, 3);
    // The file does have a depth with id 0, but look-ups start at 1, so asking for 0 gives null.
    EXPECT_EQ(gen.getDepthParamsById(0), nullptr);
    ASSERT_NE(gen.getDepthParamsById(1), nullptr);
    // The refused records' fields go nowhere, not into a neighbour.
    EXPECT_TRUE(gen.getDepthParamsById(1)->tiles.empty());
    // The oreChance element stands after the closing tag of depth 1 and still belongs to it: such
    // a field goes to the depth read last, not to the element that encloses it.
    EXPECT_EQ(gen.getDepthParamsById(1)->text("oreChance"), "9");
    EXPECT_FALSE(gen.getDepthParamsById(1)->has("corridorChance"));
    // The list holds two entries while the count is 3, so neither number can be used in place of
    // the other.
    EXPECT_EQ(gen.depthParams.size(), 2u);
    // Two lines with this text and two lines in all: the id "x" is counted without any complaint.
    EXPECT_EQ(capture.count("id out of range"), 2u);
    EXPECT_EQ(capture.lines().size(), 2u);
}

// Actors are kept by name: an id that is missing or no number is just a field.
TEST(WorldTables, ActorsWithoutANumericIdAreFoundByName) {
    platform::TraceCapture capture;
    auto bytes = encodeXml(R"(<data>
        <actor><name>NoId</name><asset>Actor_A</asset></actor>
        <creature id="abc"><name>Word</name></creature>
        <lootItem id="-3"><name>Negative</name></lootItem>
    </data>)");
    game::ActorData actors(bytes);
    // The actor, creature and lootItem elements all feed the same table, so one look-up by name
    // serves all three kinds.
    ASSERT_NE(actors.getParamsByName("NoId"), nullptr);
    EXPECT_EQ(actors.getParamsByName("NoId")->text("asset"), "Actor_A");
    EXPECT_FALSE(actors.getParamsByName("NoId")->has("id"));
    // Comparing the pointers shows that both look-ups lead to one record and not to two copies.
    // The id is matched as text, so a word or "-3" works as well as a number.
    EXPECT_EQ(actors.getParamsById("abc"), actors.getParamsByName("Word"));
    EXPECT_EQ(actors.getParamsById("-3"), actors.getParamsByName("Negative"));
    EXPECT_EQ(actors.getParamsById(""), nullptr);
    EXPECT_TRUE(capture.lines().empty());
}

TEST(WorldTables, GenerationParametersAndColourStops) {
    auto bytes = encodeXml(R"(<gen>
        <colour value="10" rgb="0x3FA9D8"/>
        <horiz chance="40"/>
        <depth id="1" value="10" music="dive 1">
            <tile id="1" chance="60"/><tile id="2" chance="40"/>
            <oreChance value="5"/><corridorChance value="12"/><actorGenChance value="8"/>
        </depth>
        <vert chance="30"/><colour value="200" rgb="1193046"/>
        <depth id="2" value="60" music="dive 2"><tile id="3" chance="1"/></depth>
        <horiz chance="45"/>
    </gen>)");
    game::GenParamsData gen(bytes);
    EXPECT_EQ(gen.depthCount, 2);
    // The horiz element appears twice, with 40 and then 45, and the last one read wins.
    EXPECT_EQ(gen.horizChance, 45);
    EXPECT_EQ(gen.vertChance, 30);
    // The colour stops stand before and between the depths in the file, yet they are gathered in
    // one list of their own, in file order.
    ASSERT_EQ(gen.depthColours.size(), 2u);
    EXPECT_EQ(gen.depthColours[0].depth, 10);
    EXPECT_EQ(gen.depthColours[0].rgb, 0x3FA9D8u);
    // The colour may be written in hex with 0x or as a plain decimal: 1193046 is the same number
    // as 0x123456.
    EXPECT_EQ(gen.depthColours[1].rgb, 1193046u);
    const auto* first = gen.getDepthParamsById(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text("music"), "dive 1");
    // Tiles keep the order of the file, so index 1 is the second tile element, with id 2 and
    // chance 40.
    ASSERT_EQ(first->tiles.size(), 2u);
    EXPECT_EQ(first->tiles[1].id, 2);
    EXPECT_EQ(first->tiles[1].chance, 40);
    EXPECT_EQ(first->integer("corridorChance"), 12);
    // Depth 1 has an oreChance and depth 2 has none: a new depth starts with no fields from the
    // one before it.
    EXPECT_FALSE(gen.getDepthParamsById(2)->has("oreChance"));
    // One past the last id and one before the first both give null, so a caller has to check the
    // result before using it.
    EXPECT_EQ(gen.getDepthParamsById(3), nullptr);
    EXPECT_EQ(gen.getDepthParamsById(0), nullptr);
}

TEST(WorldTables, ActorRecordsAndProperties) {
    auto bytes = encodeXml(R"(<actors>
        <actor id="1"><name>Mine_Length2</name><asset>Actor_Mine</asset><behaviour>Mine</behaviour>
            <type>Updateable,Collidable</type><toughness>1</toughness>
            <depth restricted="false"/>
            <properties><strength>4</strength><damageClass>2d6</damageClass></properties>
            <lootType>Standard</lootType>
            <min>5</min>
        </actor>
        <creature id="2"><name>SharkA</name><behaviour>CreatureShark</behaviour><genChance>0.3</genChance>
            <depth restricted="true"/><min>40</min><max>90</max></creature>
        <lootItem id="3"><asset>Loot_Orphan</asset></lootItem>
        <actor id="4"><name>SharkA</name><asset>Actor_Replacement</asset></actor>
    </actors>)");
    game::ActorData actors(bytes, "actors.fi");
    const auto* mine = actors.getParamsByName("Mine_Length2");
    ASSERT_NE(mine, nullptr);
    // The properties map is optional in a record, and it is dereferenced further down, so the test
    // stops here if it is absent.
    ASSERT_TRUE(mine->properties);
    EXPECT_EQ(mine->property("strength"), "4");
    EXPECT_EQ(mine->property("damageClass"), "2d6");
    // After the end of "properties" an unnamed element still lands in the map...
    EXPECT_EQ(mine->property("lootType"), "Standard");
    // ...while a named field inside or after it is the record's own field.
    EXPECT_EQ(mine->text("min"), "5");
    EXPECT_EQ(mine->properties->count("min"), 0u);
    // The restricted attribute of the depth child becomes the record's field "depthRestricted",
    // kept as the text "false".
    EXPECT_EQ(mine->text("depthRestricted"), "false");
    // The list of types stays one text: splitting it at the commas is left to whoever reads it.
    EXPECT_EQ(mine->text("type"), "Updateable,Collidable");

    // A later record with the same name takes the key; a record without a name is unreachable.
    EXPECT_EQ(actors.getParamsByName("SharkA")->text("asset"), "Actor_Replacement");
    // Look-up by id reaches only records that are kept under a name, so the nameless loot item is
    // not found by its id either.
    EXPECT_EQ(actors.getParamsById("3"), nullptr);
    EXPECT_EQ(actors.getParamsById("4")->text("name"), "SharkA");
    // Id 2 belonged to the first SharkA. Record 4 took over that name, so the old record is gone
    // from both look-ups.
    EXPECT_EQ(actors.getParamsById("2"), nullptr);
    EXPECT_EQ(actors.getParamsById("1"), mine);
    EXPECT_EQ(actors.getParamsByName("Nobody"), nullptr);
}

TEST(WorldTables, CreatureRecordInActorsFileAndRestrictedDepth) {
    auto bytes = encodeXml(R"(<data><creature id="1"><name>Crab1</name><depth restricted="true"/>
        <min>12</min><max>30</max><properties><subType>red</subType></properties></creature></data>)");
    game::ActorData actors(bytes);
    const auto* crab = actors.getParamsByName("Crab1");
    ASSERT_NE(crab, nullptr);
    EXPECT_EQ(crab->text("depthRestricted"), "true");
    // Here min and max follow the depth element instead of standing inside it, and they are read
    // as the creature's own fields.
    EXPECT_EQ(crab->integer("min"), 12);
    EXPECT_EQ(crab->integer("max"), 30);
    EXPECT_EQ(crab->property("subType"), "red");
}

TEST(WorldTables, EmptyFieldDoesNotSwallowTheNextRecord) {
    // The first behaviour element has no text between its tags. A reader still waiting for that
    // text would take the next one it met, so the second actor shows that the wait ends with the
    // element.
    auto bytes = encodeXml(R"(<data>
        <actor id="1"><name>Lantern1</name><behaviour></behaviour></actor>
        <actor id="2"><name>Lantern2</name></actor>
    </data>)");
    game::ActorData actors(bytes);
    ASSERT_NE(actors.getParamsByName("Lantern1"), nullptr);
    // An empty element leaves no field at all, so has() tells it apart from one that was given a
    // text.
    EXPECT_FALSE(actors.getParamsByName("Lantern1")->has("behaviour"));
    ASSERT_NE(actors.getParamsByName("Lantern2"), nullptr);
    EXPECT_EQ(actors.getParamsByName("Lantern2")->text("id"), "2");
}

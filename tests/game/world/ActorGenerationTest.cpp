// Creatures and chests on freshly grown water, with recording spawn and actor managers: the
// chance draw, skipped and stopping nodes, the candidate kinds in order, large fish moved up and
// left, chest copies aligned on their anchor, stored in the tiles and marked for removal.
#include "WorldFixture.h"

#include "game/actors/Actor.h"
#include "game/actors/ActorSpawnManager.h"
#include "game/actors/CreatureSpawnManager.h"
#include "game/dive/Viewport.h"
#include "game/world/ContentGenerator.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"

using game::ContentGenerator;
using game::TileNode;
using worldtest::ScriptedDraws;

namespace {

constexpr int T = 31;

class RecordingCreatures : public game::CreatureSpawnManager {
public:
    std::string behaviour = "CreatureTang";
    bool give = true;
    std::vector<std::pair<std::string, std::int32_t>> asked;
    std::shared_ptr<game::ActorDef> generate(const std::string& kind, std::int32_t row,
                                             bool) override {
        asked.emplace_back(kind, row);
        if (!give) {
            return nullptr;
        }
        return std::make_shared<game::ActorDef>(0, 0, 0.0, kind, "creature", "Art", behaviour, "",
                                                1, nullptr, "Foreground", 0, false, false);
    }
};

class RecordingChests : public game::ActorSpawnManager {
public:
    std::vector<std::pair<std::string, std::int32_t>> asked;
    std::shared_ptr<game::ActorDef> templ;
    std::shared_ptr<game::ActorDef> generate(const std::string& kind, std::int32_t row,
                                             bool) override {
        asked.emplace_back(kind, row);
        templ =
            std::make_shared<game::ActorDef>(0, 0, 0.0, "Chest", "actor", "Chest_Art", "Chest",
                                             "Tappable", 1, nullptr, "Foreground", 0, true, false);
        return templ;
    }
};

// Spawns an actor for every record: a 40 x 20 picture with its registration point at its
// top-left, shown in a layer at the record's screen position.
class RecordingSpawns : public game::ActorManager {
public:
    std::shared_ptr<platform::Sprite> layer = platform::make<platform::Sprite>();
    std::vector<std::shared_ptr<game::ActorDef>> spawned;
    std::vector<std::unique_ptr<game::Actor>> actors;
    std::vector<game::Actor*> inserted;
    game::Actor* spawnAutoActor(const std::shared_ptr<game::ActorDef>& record) override {
        spawned.push_back(record);
        auto actor = std::make_unique<game::Actor>();
        actor->actorDef = record;
        actor->worldX = record->x;
        actor->worldY = record->y;
        actor->renderObject = platform::make<platform::Bitmap>(
            std::make_shared<platform::BitmapData>(40, 20, true, 0xFF000000));
        actor->renderObject->setX(record->x - game::Game::viewPort->x);
        actor->renderObject->setY(record->y - game::Game::viewPort->y);
        layer->addChild(actor->renderObject);
        actors.push_back(std::move(actor));
        return actors.back().get();
    }
    void insertActorIntoWorldData(game::Actor& actor) override { inserted.push_back(&actor); }
};

// A 3 x 3 block of nodes, linked, at columns 4-6 and rows 19-21; '#' solid, '.' open.
struct Block {
    std::deque<TileNode> nodes;
    TileNode* at[3][3];
    explicit Block(const std::vector<std::string>& rows) {
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                at[r][c] = rows[r][c] == ' ' ? nullptr
                                             : &nodes.emplace_back(rows[r][c] == '#' ? 0 : -1, 0, 0,
                                                                   2, 1, (4 + c) * T, (19 + r) * T);
            }
        }
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                if (!at[r][c]) {
                    continue;
                }
                if (c < 2 && at[r][c + 1]) {
                    at[r][c]->leaves[TileNode::EAST] = at[r][c + 1];
                    at[r][c + 1]->leaves[TileNode::WEST] = at[r][c];
                }
                if (r < 2 && at[r + 1][c]) {
                    at[r][c]->leaves[TileNode::SOUTH] = at[r + 1][c];
                    at[r + 1][c]->leaves[TileNode::NORTH] = at[r][c];
                }
            }
        }
    }
    TileNode* centre() const { return at[1][1]; }
};

struct Generation : ::testing::Test {
    std::unique_ptr<game::TileData> tiles = worldtest::tileTable(R"(<tile id="0" toughness="1"/>)");
    std::unique_ptr<game::GenParamsData> gen = worldtest::genTable(R"(<horiz chance="0"/>
<vert chance="0"/><depth id="1" value="1" music="dive 1"><tile id="0" chance="1"/>
<actorGenChance value="5"/></depth>)");
    ContentGenerator generator{*tiles, *gen, nullptr, nullptr, nullptr, 10 * T};
    RecordingCreatures creatures;
    RecordingChests chests;
    RecordingSpawns spawns;
    game::Viewport camera{100, 500, 310, 310};

    void SetUp() override {
        worldtest::setTileSize(T);
        generator.setDepth(20);
        game::Game::creatureSpawnMan = &creatures;
        game::Game::actorSpawnMan = &chests;
        game::Game::actorMan = &spawns;
        game::Game::viewPort = &camera;
    }
    void TearDown() override {
        game::Game::creatureSpawnMan = nullptr;
        game::Game::actorSpawnMan = nullptr;
        game::Game::actorMan = nullptr;
        game::Game::viewPort = nullptr;
    }
};

TEST_F(Generation, TheChanceTestIsAtMostAndSolidNodesAreSkipped) {
    Block block({"...", "...", "###"});
    const std::vector<TileNode*> nodes{block.at[2][0], block.centre(), block.at[1][0]};
    // A solid node draws its chance and nothing else; 0.05 x 100 = 5 passes, just above fails.
    ScriptedDraws draws({0.0, 0.05, 0.0, 0.0501});
    generator.generateActors(nodes);
    EXPECT_EQ(draws.left(), 0u);
    ASSERT_EQ(creatures.asked.size(), 1u);
    EXPECT_EQ(creatures.asked[0], (std::pair<std::string, std::int32_t>{"small fish", 20}));
    ASSERT_EQ(spawns.spawned.size(), 1u);
    EXPECT_EQ(spawns.spawned[0]->x, 5 * T);
    EXPECT_EQ(spawns.spawned[0]->y, 20 * T);
    EXPECT_EQ(spawns.spawned[0]->layer, "Midground");
    EXPECT_EQ(spawns.spawned[0]->instanceName, "Dynamic_Actor_1");
}

TEST_F(Generation, CandidateKindsInTheirOrder) {
    struct Case {
        std::vector<std::string> rows;
        double pick;
        std::string asked; // creature kind, or chest kind after "chest:"
    };
    // Centre open; its south solid with a solid east neighbour, east open over rock, west open:
    // small fish, crab, small chest, chest, long fish.
    const std::vector<std::string> floor = {"...", "...", "###"};
    const std::vector<std::string> water = {"...", "...", "..."};
    const std::vector<Case> cases = {
        {floor, 0.0, "small fish"},
        {floor, 0.2, "crab"},
        {floor, 0.4, "chest:small chest"},
        {floor, 0.6, "chest:normal chest"},
        {floor, 0.8, "long fish"},
        // Open water below: small fish, tall jelly, long fish.
        {water, 0.4, "tall jellyfish"},
        {water, 0.7, "long fish"},
        // No crab without rock beside the floor, no chest without a floor beside: small fish,
        // small chest, long fish.
        {{"...", "...", " # "}, 0.5, "chest:small chest"},
        {{"...", "...", " # "}, 0.9, "long fish"},
        // West only open: no long fish.
        {{"...", "..#", "..."}, 0.9, "tall jellyfish"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked + " at " + std::to_string(c.pick));
        Block block(c.rows);
        creatures.asked.clear();
        chests.asked.clear();
        ScriptedDraws draws({0.0, c.pick});
        generator.generateActors({block.centre()});
        const bool chest = c.asked.rfind("chest:", 0) == 0;
        if (chest) {
            ASSERT_EQ(chests.asked.size(), 1u);
            EXPECT_EQ(chests.asked[0].first, c.asked.substr(6));
            EXPECT_TRUE(creatures.asked.empty());
        } else {
            ASSERT_EQ(creatures.asked.size(), 1u);
            EXPECT_EQ(creatures.asked[0].first, c.asked);
        }
    }
}

TEST_F(Generation, AnOpenNodeWithoutOpenSidesEndsThePass) {
    Block block({"...", "#.#", "..."});
    ScriptedDraws draws({0.0, 0.0, 0.0, 0.0});
    generator.generateActors({block.centre(), block.at[0][1], block.at[2][1]});
    EXPECT_TRUE(creatures.asked.empty());
    EXPECT_EQ(draws.left(), 3u) << "only the first node's chance was drawn";
}

TEST_F(Generation, LargeFishMoveUpAndLeftWhenThereIsRoomAndEndThePassWhenNot) {
    for (const char* behaviour : {"CreaturePufferfish", "CreatureMutoid"}) {
        SCOPED_TRACE(behaviour);
        creatures.behaviour = behaviour;
        spawns.spawned.clear();
        Block room({"...", "...", "..."});
        ScriptedDraws draws({0.0, 0.0});
        generator.generateActors({room.centre()});
        ASSERT_EQ(spawns.spawned.size(), 1u);
        EXPECT_EQ(spawns.spawned[0]->x, 4 * T);
        EXPECT_EQ(spawns.spawned[0]->y, 19 * T);
        // No north-west neighbour on either route: nothing spawned, and the next node waits.
        Block cramped({" ..", "...", "..."});
        cramped.at[1][0]->leaves[TileNode::NORTH] = nullptr;
        ScriptedDraws more({0.0, 0.0, 0.0, 0.0});
        generator.generateActors({cramped.centre(), cramped.at[2][1]});
        EXPECT_EQ(spawns.spawned.size(), 1u);
        EXPECT_EQ(more.left(), 2u);
    }
    // Other small fish stay where they are without room.
    creatures.behaviour = "CreatureTang";
    Block cramped({" ..", "...", "..."});
    ScriptedDraws draws({0.0, 0.0});
    generator.generateActors({cramped.centre()});
    EXPECT_EQ(spawns.spawned.back()->x, 5 * T);
}

TEST_F(Generation, ChestCopiesSitBottomCentreOnTheirAnchorAndLeaveForTheirTiles) {
    struct Case {
        std::vector<std::string> rows;
        double pick;
        int anchorX, anchorY;
    };
    const std::vector<Case> cases = {
        // Small chest: the middle of the node's bottom edge.
        {{"...", "...", "###"}, 0.4, 5 * T + 15, 21 * T},
        // Chest: the east neighbour's bottom-left corner when it is open...
        {{"...", "...", "###"}, 0.6, 6 * T, 21 * T},
        // ...even when the test was met on the west side only.
        {{"...", "...", "##."}, 0.6, 6 * T, 21 * T},
        // ...else the node's own.
        {{"...", "..#", "###"}, 0.75, 5 * T, 21 * T},
    };
    int number = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.anchorX) + "," + std::to_string(c.anchorY));
        Block block(c.rows);
        spawns.spawned.clear();
        spawns.inserted.clear();
        ScriptedDraws draws({0.0, c.pick});
        generator.generateActors({block.centre()});
        ASSERT_EQ(spawns.spawned.size(), 1u);
        const auto& copy = spawns.spawned[0];
        EXPECT_NE(copy, chests.templ) << "a copy, not the template";
        EXPECT_EQ(copy->instanceName, "Dynamic_Actor_" + std::to_string(number++));
        EXPECT_EQ(copy->layer, "Background");
        EXPECT_EQ(copy->x, c.anchorX);
        EXPECT_EQ(copy->y, c.anchorY);
        ASSERT_EQ(spawns.inserted.size(), 1u);
        game::Actor& actor = *spawns.inserted[0];
        // The 40 x 20 picture, moved so that its bottom centre is the anchor.
        EXPECT_EQ(actor.worldX, c.anchorX - 20);
        EXPECT_EQ(actor.worldY, c.anchorY - 20);
        EXPECT_EQ(actor.renderObject->x(), c.anchorX - 20 - camera.x);
        EXPECT_EQ(actor.renderObject->y(), c.anchorY - 20 - camera.y);
        EXPECT_TRUE(actor.isRemove);
    }
}

TEST(ActorManagerWriteBack, ARecordGoesFromTheArtsTileToOneTileBeyondItsEdges) {
    worldtest::setTileSize(T);
    game::Viewport camera(0, 0, 310, 310);
    auto tiles = worldtest::tileTable(R"(<tile id="0" toughness="1"/>)");
    auto gen = worldtest::genTable(R"(<horiz chance="0"/><vert chance="0"/>
<depth id="1" value="1" music="dive 1"><tile id="0" chance="1"/></depth>)");
    ContentGenerator generator(*tiles, *gen, nullptr, nullptr, nullptr, 10 * T);
    camera.y = 13 * T;
    game::TileLayer layer(nullptr, nullptr, &camera, nullptr, &generator, T, T, 10 * T);
    layer.populate();
    layer.initViewport();
    game::Game::tileLayer1 = &layer;
    game::Game::viewPort = &camera;
    game::ActorManager manager;
    game::Actor actor;
    // Mirrored by its own drawing, as a creature: the written-back point moves to the right edge.
    actor.flipHoriz = true;
    actor.actorDef = std::make_shared<game::ActorDef>(0, 0, 0.0, "Chest", "actor", "Art", "Chest",
                                                      "", 1, nullptr, "Background", 0, true, false);
    actor.actorDef->instanceName = "Dynamic_Actor_9";
    actor.worldX = 2 * T + 5;
    actor.worldY = 15 * T + 3;
    auto holder = platform::make<platform::Sprite>();
    // 40 x 20 at world (2T + 5, 15T + 3): columns 2-3, row 15, and one tile beyond: columns
    // 2-4, rows 15-16.
    actor.renderObject = holder->addChild(platform::make<platform::Bitmap>(
        std::make_shared<platform::BitmapData>(40, 20, true, 0xFF000000)));
    actor.renderObject->setX(actor.worldX - camera.x);
    actor.renderObject->setY(actor.worldY - camera.y);
    actor.originTile = layer.getTileAt(actor.worldX, actor.worldY);
    ASSERT_NE(actor.originTile, nullptr);
    manager.insertActorIntoWorldData(actor);
    const auto placed = actor.actorDef;
    EXPECT_EQ(placed->x, 2 * T + 5 + 40);
    EXPECT_EQ(actor.worldX, 2 * T + 5 + 40);
    EXPECT_EQ(placed->instanceName, "Dynamic_Actor_9");
    EXPECT_TRUE(placed->flipHoriz);
    int anchored = 0;
    for (const TileNode& tile : layer.allNodes()) {
        const bool under = (tile.pos.y == 15 * T || tile.pos.y == 16 * T) && tile.pos.x >= 2 * T &&
                           tile.pos.x <= 4 * T;
        EXPECT_EQ(tile.isActorInTile(placed.get()), under) << tile.toString();
        anchored += under ? 1 : 0;
    }
    EXPECT_EQ(anchored, 6);
    game::Game::tileLayer1 = nullptr;
    game::Game::viewPort = nullptr;
}

} // namespace

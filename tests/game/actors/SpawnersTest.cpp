// The spawner actors in a small real world: each creature spawner asks for its kind and places
// what comes where the creature's art needs it, the chest spawner's room test, placement and
// uses, the message bottle's corner, the diagnostics when nothing comes, and the bubble vent
// that starts afresh whenever its tile comes back into view.
#include "game/actors/ActorChestSpawner.h"
#include "game/actors/ActorSpawnManager.h"
#include "game/actors/BubbleSpawner.h"
#include "game/actors/CreatureSpawnManager.h"
#include "game/actors/CreatureSpawner.h"
#include "game/actors/LootManager.h"
#include "game/actors/MessageBottleSpawner.h"
#include "game/actors/SpawnerMakers.h"
#include "game/effects/BubbleEffect.h"
#include "game/effects/VisualEffectManager.h"
#include "game/world/TileDef.h"
#include "platform/assets/AssetLibrary.h"
#include "support/ActorWorld.h"
#include "support/PickerTables.h"
#include "utils/BitmapDataManager.h"

#include <gtest/gtest.h>

namespace {

using actorstest::actorTable;
using actorstest::ScriptedDraws;
using actorstest::TestActor;
using game::ActorDef;

// SetUp and TearDown both walk this list, so a word added here gets a test actor in its maker slot
// and has that slot cleared again afterwards. A test that spawns a kind not listed here would not
// get a TestActor, and made() would not show it.
const std::vector<std::string> CREATURE_WORDS = {
    ActorDef::BEHAVIOUR_CREATURETANG,          ActorDef::BEHAVIOUR_CREATUREPUFFERFISH,
    ActorDef::BEHAVIOUR_CREATUREMUTOID,        ActorDef::BEHAVIOUR_CREATURELONGFISH,
    ActorDef::BEHAVIOUR_CREATURETALLJELLYFISH, ActorDef::BEHAVIOUR_CREATURECRAB,
    ActorDef::BEHAVIOUR_CREATUREPROBE,         ActorDef::BEHAVIOUR_CHEST,
    ActorDef::BEHAVIOUR_FLOATINGLOOT};

// The world of the actor tests with the real spawners in their slots, test actors standing in
// for the creatures, chests and loot they make, and art for those that need some.
struct SpawnerWorld : actorstest::ActorWorld {
    platform::TraceCapture traces;
    // The managers below are built on this table's raw pointer. Members are destroyed in reverse
    // order, so declaring the table first lets it outlive them.
    std::unique_ptr<game::ActorData> table;
    std::unique_ptr<game::CreatureSpawnManager> creatures;
    std::unique_ptr<game::ActorSpawnManager> chests;
    std::unique_ptr<game::LootManager> loot;
    utils::BitmapDataManager bitmaps;
    game::VisualEffectManager effects;
    // Art class names registered by art(), kept so that TearDown can unregister exactly those.
    std::vector<std::string> artNames;

    void SetUp() override {
        ActorWorld::SetUp();
        // Must follow ActorWorld::SetUp, which puts a test actor in the bubble spawner's slot as
        // its test behaviour. Registering the real makers afterwards replaces it, and the vent
        // test's cast to BubbleSpawner depends on that.
        game::registerSpawnerMakers();
        for (const std::string& word : CREATURE_WORDS) {
            // The maker captures the fixture and reads artSize when an actor is made, so a test
            // may change the size after SetUp. It also means that the slot must not outlive the
            // fixture.
            game::ActorManager::setMaker(word, [this](const game::ActorParts& parts) {
                return std::make_shared<TestActor>(parts, artSize);
            });
        }
        game::Game::bitmapDataMan = &bitmaps;
    }

    void TearDown() override {
        // Goes first because it disposes the actors, which may still reach the effects and
        // managers published in Game. Those are only taken down further below.
        ActorWorld::TearDown();
        // Also clears a maker that a test put in one of these slots itself, such as the chest
        // maker that captures a test's local counter by reference.
        for (const std::string& word : CREATURE_WORDS) {
            game::ActorManager::clearMaker(word);
        }
        // The asset library is shared by the whole process, so a class left registered would still
        // answer in later tests.
        for (const std::string& name : artNames) {
            platform::assets().unregisterClass(name);
        }
        effects.dispose();
        // These statics point at members of the fixture or at managers it owns, and would dangle
        // once it is destroyed.
        game::Game::actorMan = nullptr;
        game::Game::creatureSpawnMan = nullptr;
        game::Game::actorSpawnMan = nullptr;
        game::Game::lootMan = nullptr;
        game::Game::vfxMan = nullptr;
        game::Game::bitmapDataMan = nullptr;
    }

    // Call this before spawning or placing anything: build() creates both the tiles and the actor
    // manager, so there is nothing to publish until it has run. The spawn managers are left for
    // each test to publish as it needs them.
    void world(const std::vector<std::string>& rows) {
        build(rows);
        game::Game::actorMan = actors.get();
        game::Game::vfxMan = &effects;
    }

    // A `width` x `height` picture under the art class name.
    void art(const std::string& name, int width, int height) {
        // The size is captured by value and a new bitmap is made on each call, so actors sharing
        // an art class do not share a display object.
        platform::assets().registerClass(name, [width, height](const platform::Symbol*) {
            return platform::make<platform::Bitmap>(
                std::make_shared<platform::BitmapData>(width, height, true, 0xFF8080FF));
        });
        artNames.push_back(name);
    }

    // A spawner record placed at the tile, held by it and by the tiles listed after it.
    std::shared_ptr<ActorDef> placed(const std::string& behaviour, int col, int row,
                                     bool flip = false, std::vector<game::TileNode*> more = {}) {
        // The background layer and z-order 4 are fixed here because the tests look for them on
        // what the spawner makes. The position is the tile's top-left corner: column 2, row 1
        // gives (62, 31).
        auto def = std::make_shared<ActorDef>(col * actorstest::TILE, row * actorstest::TILE, 0.0,
                                              "Spawner_3", "actor", "", behaviour, "Scenery", 0,
                                              nullptr, ActorDef::LAYER_BACKGROUND, 4, flip, false);
        def->instanceName = "Spawner_3_1";
        // Holding the record in the tiles is what lets a test see whether a spawner took itself
        // out. The tile must exist, as at() gives null for a blank in the grid.
        at(col, row)->addActor(def);
        for (game::TileNode* tile : more) {
            tile->addActor(def);
        }
        return def;
    }

    // Searches the whole grid and not just the tiles the record was placed in, so a record moved
    // to some other tile is found too.
    bool anyTileHolds(const ActorDef* def) const {
        for (const auto& node : nodes) {
            if (node.isActorInTile(def)) {
                return true;
            }
        }
        return false;
    }

    // The live actors but the diver's neighbours: here, what the spawners left.
    std::vector<TestActor*> made() const {
        std::vector<TestActor*> out;
        for (const auto& actor : actors->actors()) {
            // The cast drops actors that are not test actors, including a real spawner that failed
            // to leave. Tests that need the spawner gone therefore check actors->actors() as well.
            // The pointers are borrowed from the manager.
            if (auto* test = dynamic_cast<TestActor*>(actor.get())) {
                out.push_back(test);
            }
        }
        return out;
    }
};

TEST_F(SpawnerWorld, EachCreatureSpawnerAsksForItsKindAndLeavesTheTilesForGood) {
    world({".....", ".....", "....."});
    // One record per kind, so each request has a single right answer whatever the random draw
    // gives.
    table = actorTable({{"creature", 1, "Tang", ActorDef::BEHAVIOUR_CREATURETANG},
                        {"creature", 2, "Eel", ActorDef::BEHAVIOUR_CREATURELONGFISH},
                        {"creature", 3, "Tall", ActorDef::BEHAVIOUR_CREATURETALLJELLYFISH},
                        {"creature", 4, "Crab", ActorDef::BEHAVIOUR_CREATURECRAB},
                        {"creature", 5, "Probe", ActorDef::BEHAVIOUR_CREATUREPROBE}});
    creatures = std::make_unique<game::CreatureSpawnManager>(table.get());
    game::Game::creatureSpawnMan = creatures.get();
    for (const char* name : {"Art_Tang", "Art_Eel", "Art_Tall", "Art_Crab", "Art_Probe"}) {
        art(name, 31, 31);
    }
    const std::pair<std::string, std::string> cases[] = {
        {ActorDef::BEHAVIOUR_CREATURESMALLFISHSPAWNER, "Tang"},
        {ActorDef::BEHAVIOUR_CREATURELONGFISHSPAWNER, "Eel"},
        {ActorDef::BEHAVIOUR_CREATURETALLJELLYSPAWNER, "Tall"},
        {ActorDef::BEHAVIOUR_CREATURECRABSPAWNER, "Crab"},
        {ActorDef::BEHAVIOUR_CREATUREPROBESPAWNER, "Probe"}};
    for (const auto& [behaviour, creature] : cases) {
        // The record sits in two neighbouring tiles, so a spawner that cleared only the tile it
        // came from would still be found by anyTileHolds().
        auto record = placed(behaviour, 2, 1, false, {at(3, 1)});
        actors->spawnWorldActor(record);
        const auto left = made();
        ASSERT_EQ(left.size(), 1u) << behaviour;
        EXPECT_EQ(left[0]->actorDef->defName, creature) << behaviour;
        EXPECT_EQ(left[0]->name, record->instanceName) << "the creature bears the spawner's name";
        // Counted on the manager's own list, since made() would leave out a spawner that stayed.
        EXPECT_EQ(actors->actors().size(), 1u) << "the spawner is gone";
        EXPECT_FALSE(anyTileHolds(record.get())) << "never offered again";
        // Empties the manager between cases; otherwise the next one would find two creatures where
        // it expects one.
        actors->dispose();
    }
}

TEST_F(SpawnerWorld, SmallFishSpawnerShiftsPufferfishAndMutoidsOneTileUpAndBack) {
    world({".....", ".....", "....."});
    const int t = actorstest::TILE;
    art("Art_Fish", 93, 93);
    struct Case {
        std::string behaviour;
        bool flip;
        int x, y;
    };
    // The spawner stands at (62, 31). A pufferfish or mutoid goes one tile up and one tile back,
    // against its facing: to (31, 0) unflipped, or (93, 0) flipped. The tang row shows that other
    // small fish stay at (62, 31), even when flipped.
    const Case cases[] = {{ActorDef::BEHAVIOUR_CREATUREPUFFERFISH, false, 2 * t - t, t - t},
                          {ActorDef::BEHAVIOUR_CREATUREPUFFERFISH, true, 2 * t + t, t - t},
                          {ActorDef::BEHAVIOUR_CREATUREMUTOID, false, 2 * t - t, t - t},
                          {ActorDef::BEHAVIOUR_CREATURETANG, true, 2 * t, t}};
    for (const Case& c : cases) {
        // A fresh table and manager for each case, because the spawner writes its layer, z-order
        // and flip into the manager's shared record. With only one record in the table, the small
        // fish request must return the kind under test.
        table = actorTable({{"creature", 1, "Fish", c.behaviour}});
        creatures = std::make_unique<game::CreatureSpawnManager>(table.get());
        game::Game::creatureSpawnMan = creatures.get();
        auto record = placed(ActorDef::BEHAVIOUR_CREATURESMALLFISHSPAWNER, 2, 1, c.flip);
        actors->spawnWorldActor(record);
        const auto left = made();
        ASSERT_EQ(left.size(), 1u) << c.behaviour;
        EXPECT_EQ(left[0]->worldX, c.x) << c.behaviour << " flip " << c.flip;
        EXPECT_EQ(left[0]->worldY, c.y) << c.behaviour << " flip " << c.flip;
        // The shared template carries what the spawner wrote.
        const auto& templ = *left[0]->actorDef;
        // Compares addresses: a second request returns the very record the live creature uses, so
        // the spawner handed on the manager's template and not a copy.
        EXPECT_EQ(&templ, creatures->generate(game::CreatureSpawnManager::SMALL_FISH, 1).get());
        // The layer is the one value not taken over from the spawner, whose own record is on the
        // background. Z-order 4 and the flip do come from it.
        EXPECT_EQ(templ.layer, ActorDef::LAYER_MIDGROUND);
        EXPECT_EQ(templ.zOrder, 4);
        EXPECT_EQ(templ.flipHoriz, c.flip);
        actors->dispose();
    }
}

TEST_F(SpawnerWorld, SpawnersThatGetNothingSaySoAndStillGo) {
    world({".....", ".....", "#####"});
    // Holds only a crab, so the probe spawner's request finds no match although a creature manager
    // is there to ask.
    table = actorTable({{"creature", 1, "Crab", ActorDef::BEHAVIOUR_CREATURECRAB}});
    creatures = std::make_unique<game::CreatureSpawnManager>(table.get());
    game::Game::creatureSpawnMan = creatures.get();
    // A lantern is an actor but not a chest, so the chest spawner has a manager and a non-empty
    // table and still gets nothing.
    auto chestTable = actorTable({{"actor", 1, "Lamp", ActorDef::BEHAVIOUR_LANTERN}});
    chests = std::make_unique<game::ActorSpawnManager>(chestTable.get());
    game::Game::actorSpawnMan = chests.get();
    struct Case {
        std::string behaviour;
        std::string line;
    };
    // The bottle case gets by with no loot manager published at all, so the spawner has to cope
    // with Game::lootMan being null.
    const Case cases[] = {
        {ActorDef::BEHAVIOUR_CREATUREPROBESPAWNER, game::CreatureSpawner::NO_CREATURE},
        {ActorDef::BEHAVIOUR_ACTORCHESTSPAWNER, game::ActorChestSpawner::NO_CHEST},
        {ActorDef::BEHAVIOUR_MESSAGEBOTTLESPAWNER, game::MessageBottleSpawner::NO_BOTTLE}};
    for (const Case& c : cases) {
        // The lines are compared as a whole list below, so whatever was traced during setup or by
        // the case before has to go first.
        traces.clear();
        auto record = placed(c.behaviour, 1, 1);
        actors->spawnWorldActor(record);
        // An exact match, so a spawner that reported twice or added another line would fail as
        // well.
        EXPECT_EQ(traces.lines(), std::vector<std::string>{c.line}) << c.behaviour;
        EXPECT_TRUE(actors->actors().empty()) << c.behaviour;
        EXPECT_FALSE(anyTileHolds(record.get())) << c.behaviour;
    }
}

TEST_F(SpawnerWorld, ChestSpawnerAsksForASmallChestBesideRockOrAnOverhang) {
    // Row 1 holds the spawners; the floor below has a gap under column 4.
    world({"......", "...#..", "####.#"});
    // Both records are chests, so the kind of request the spawner makes decides between them: a
    // small chest request gives PirateChest, a plain one may give BigChest.
    table = actorTable({{"actor", 1, "PirateChest", ActorDef::BEHAVIOUR_CHEST},
                        {"actor", 2, "BigChest", ActorDef::BEHAVIOUR_CHEST}});
    chests = std::make_unique<game::ActorSpawnManager>(table.get());
    game::Game::actorSpawnMan = chests.get();
    art("Art_PirateChest", 10, 10);
    art("Art_BigChest", 20, 10);
    struct Case {
        int col;
        std::string expected;
    };
    // "chest" puts the big chest first: the scripted pick of 0 takes it whenever it may come.
    const Case cases[] = {{1, "BigChest"},    // open sides over rock
                          {2, "PirateChest"}, // rock to the east
                          {5, "PirateChest"}, // an overhang to the west, no tile to the east
                          {0, "BigChest"}};   // no tile to the west
    for (const Case& c : cases) {
        // Built anew in each case, so each starts from the same three values. Draws left unused
        // are dropped when the case ends and cannot shift the next one's pick.
        ScriptedDraws scripted({0.5, 0.5, 0.0});
        actors->spawnWorldActor(placed(ActorDef::BEHAVIOUR_ACTORCHESTSPAWNER, c.col, 1));
        const auto left = made();
        ASSERT_EQ(left.size(), 1u) << c.col;
        EXPECT_EQ(left[0]->actorDef->defName, c.expected) << "column " << c.col;
        actors->dispose();
        // A placed chest puts its own record into the tiles it covers. Emptying the lists by hand
        // keeps one case's chest out of the next, which matters for neighbours such as columns 1
        // and 2.
        for (auto& node : nodes) {
            node.actorList.reset();
        }
    }
}

TEST_F(SpawnerWorld, ChestsAreClamsLeavesTheCrampedSpawnerEmpty) {
    actorstest::PlayerProfile player;
    // Comes before any spawn, as the equipped item changes which chests may be given.
    player.equip("Clammer");
    world({"......", "...#..", "######"});
    // PirateChest is what a cramped spawner got in the test above. It is listed here to show that
    // it no longer comes once the item is equipped, even though the table offers it.
    table = actorTable({{"actor", 1, "PirateChest", ActorDef::BEHAVIOUR_CHEST},
                        {"actor", 2, "ClamChest", ActorDef::BEHAVIOUR_CHEST}});
    chests = std::make_unique<game::ActorSpawnManager>(table.get());
    game::Game::actorSpawnMan = chests.get();
    art("Art_ClamChest", 10, 10);
    // Column 2 has rock to the east, so the spawner asks for a small chest, and no clam answers
    // that request.
    actors->spawnWorldActor(placed(ActorDef::BEHAVIOUR_ACTORCHESTSPAWNER, 2, 1));
    EXPECT_TRUE(made().empty());
    EXPECT_TRUE(traces.contains(game::ActorChestSpawner::NO_CHEST));
    // Column 1 has open sides over rock, so the plain request goes out and the clam chest answers
    // it. The first spawn left no actor behind, so the count of one below is this chest alone.
    actors->spawnWorldActor(placed(ActorDef::BEHAVIOUR_ACTORCHESTSPAWNER, 1, 1));
    ASSERT_EQ(made().size(), 1u);
    EXPECT_EQ(made()[0]->actorDef->defName, "ClamChest");
}

TEST_F(SpawnerWorld, ThePlacedChestStandsOnTheFloorAndHoldsAUsePerShownTile) {
    world({".....", ".....", "#####"});
    const int t = actorstest::TILE;
    table = actorTable({{"actor", 1, "BigChest", ActorDef::BEHAVIOUR_CHEST}});
    chests = std::make_unique<game::ActorSpawnManager>(table.get());
    game::Game::actorSpawnMan = chests.get();
    art("Art_BigChest", 40, 12);
    // A camera away from the origin keeps world and screen positions apart, so a chest moved in
    // the world without its picture following would show.
    camera->x = 5;
    // Two of the tiles the chest covers are shown already.
    layer->renderTiles.push_back(std::make_unique<game::TileDef>(nullptr, at(1, 1)));
    layer->renderTiles.push_back(std::make_unique<game::TileDef>(nullptr, at(2, 1)));
    int respawns = 0;
    auto record = placed(ActorDef::BEHAVIOUR_ACTORCHESTSPAWNER, 2, 1);
    // Replaces the maker from SetUp with one that counts spawned() calls. The hook is attached
    // inside the maker because the first call comes during spawnWorldActor(), before the test can
    // reach the actor.
    game::ActorManager::setMaker(ActorDef::BEHAVIOUR_CHEST, [&](const game::ActorParts& parts) {
        auto chest = std::make_shared<TestActor>(parts, artSize);
        chest->onSpawned = [&](TestActor&) { ++respawns; };
        return chest;
    });
    actors->spawnWorldActor(record);
    const auto left = made();
    ASSERT_EQ(left.size(), 1u);
    TestActor& chest = *left[0];
    // Copied to the tile's bottom centre, then its art's bottom centre moved there.
    EXPECT_EQ(chest.worldX, static_cast<int>(2 * t + t / 2.0) - 20);
    // The chest's tile spans x 62 to 93 and ends at y 62. Its bottom centre, 77.5, is cut to 77,
    // and half the 40 pixel width off that gives x 57; the 12 pixel height off the bottom gives y
    // 50.
    EXPECT_EQ(chest.worldY, 2 * t - 12);
    EXPECT_EQ(chest.screenX(), chest.worldX - 5);
    EXPECT_EQ(respawns, 2) << "spawned once more at its final place";
    EXPECT_EQ(chest.actorDef->layer, ActorDef::LAYER_BACKGROUND);
    EXPECT_EQ(chest.actorDef->zOrder, 4);
    // Placement rewrites position, layer and z-order, so working on a copy leaves the manager's
    // template as it was for the next chest.
    EXPECT_NE(chest.actorDef.get(), chests->generate("chest", 1).get()) << "a record of its own";
    EXPECT_TRUE(at(1, 1)->isActorInTile(chest.actorDef.get()));
    EXPECT_TRUE(at(2, 1)->isActorInTile(chest.actorDef.get()));
    EXPECT_FALSE(anyTileHolds(record.get()));
    // From x 57 to 97 the chest reaches into columns 1, 2 and 3, but only the first two are among
    // the shown tiles. It therefore has two uses and not three.
    EXPECT_EQ(chest.useCount(), 2);
    // Each shown tile that leaves takes its use away; the chest goes with the last.
    actors->removeActor(*chest.actorDef);
    EXPECT_EQ(made().size(), 1u);
    actors->removeActor(*chest.actorDef);
    EXPECT_TRUE(made().empty());
}

TEST_F(SpawnerWorld, MessageBottleSpawnerPutsTheNextBottlesCornerOnItsPlace) {
    // Has to stand for the whole test: its inventory records which bottles the player already has,
    // and the second half fills it.
    actorstest::PlayerProfile player;
    world({".....", ".....", "....."});
    table = actorTable({{"lootItem", 1, "Story_Red", ActorDef::BEHAVIOUR_FLOATINGLOOT, 1, 0, "",
                         "<lootType>MessageBottle</lootType>"}});
    loot = std::make_unique<game::LootManager>(table.get());
    game::Game::lootMan = loot.get();
    art("Art_Story_Red", 9, 6);
    auto record = placed(ActorDef::BEHAVIOUR_MESSAGEBOTTLESPAWNER, 2, 1);
    actors->spawnWorldActor(record);
    auto left = made();
    ASSERT_EQ(left.size(), 1u);
    // The expected shifts match half of the 9 by 6 art, with 4.5 taken up to 5: from the tile
    // corner (62, 31) to (67, 34).
    EXPECT_EQ(left[0]->worldX, 2 * actorstest::TILE + 5);
    EXPECT_EQ(left[0]->worldY, actorstest::TILE + 3);
    EXPECT_EQ(left[0]->actorDef->layer, ActorDef::LAYER_BACKGROUND) << "the spawner's layer";
    // The address differs from the manager's own record, so the spawner's position and layer are
    // not written into the shared one.
    EXPECT_NE(left[0]->actorDef.get(), loot->generate("MessageBottle", 1).get()) << "a copy";
    actors->dispose();

    // With all the listed bottles collected there is no next one to give, even though the table
    // still holds Story_Red.
    for (const std::string& bottle : game::LootManager::MESSAGE_BOTTLES) {
        player.inventory().addItemToCollection(bottle);
    }
    traces.clear();
    actors->spawnWorldActor(placed(ActorDef::BEHAVIOUR_MESSAGEBOTTLESPAWNER, 2, 1));
    EXPECT_TRUE(made().empty());
    EXPECT_EQ(traces.lines(), std::vector<std::string>{game::MessageBottleSpawner::NO_BOTTLE});
}

TEST_F(SpawnerWorld, ABubbleVentScrolledOutAndBackStartsAFreshFlow) {
    world({".....", ".....", "....."});
    auto record = placed(ActorDef::BEHAVIOUR_BUBBLESPAWNER, 2, 1, false, {at(3, 1)});
    const int t = actorstest::TILE;
    // The cast succeeds only if the real spawner maker fills this slot, not the test actor from
    // the base fixture.
    auto* vent = dynamic_cast<game::BubbleSpawner*>(actors->spawnWorldActor(record));
    ASSERT_NE(vent, nullptr);
    game::BubbleEffect* first = vent->bubbleEffectRef;
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isFlowing());
    EXPECT_EQ(first->flow(), game::BubbleEffect::FLOW_TYPE_SCENERY);
    // The flow starts from the middle of the tile in whole pixels: half of 31 is cut to 15, giving
    // (77, 46).
    EXPECT_EQ(first->worldPoint().x, 2 * t + t / 2);
    EXPECT_EQ(first->worldPoint().y, t + t / 2);
    EXPECT_TRUE(anyTileHolds(record.get())) << "the vent stays in the tiles";
    // Stands for the second tile that holds the record coming into view. It adds a use to the same
    // vent, so two removals are needed before the flow ends.
    actors->spawnWorldActor(record);
    actors->removeActor(*record);
    EXPECT_TRUE(first->isFlowing()) << "one tile still shows it";
    actors->removeActor(*record);
    EXPECT_FALSE(first->isFlowing());
    // Its last bubbles rise on; then it is back in the pool.
    for (int frame = 0; frame < 2000 && !effects.activeEffects().empty(); ++frame) {
        // The loop waits until no effect is active, so the next spawn starts from an idle pool.
        // The frame limit stops a flow that never ends from hanging the test.
        effects.update();
    }
    auto* again = dynamic_cast<game::BubbleSpawner*>(actors->spawnWorldActor(record));
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again->bubbleEffectRef, nullptr);
    EXPECT_TRUE(again->bubbleEffectRef->isFlowing());
    EXPECT_EQ(again->bubbleEffectRef->worldPoint().x, 2 * t + t / 2);
    // The effects going first at the dive's end leave the vent nothing to end.
    std::shared_ptr<game::Actor> held;
    // Keeps the vent alive past actors->dispose(), because the last check still reads a field
    // through the raw pointer.
    for (const auto& actor : actors->actors()) {
        if (actor.get() == again) {
            held = actor;
        }
    }
    ASSERT_NE(held, nullptr);
    // The reverse of TearDown's order: the effects go while the vent still flows. The vent must
    // have let go of its effect by the end and not try to stop one already disposed. TearDown then
    // disposes both managers again, so a second call has to be harmless.
    effects.dispose();
    actors->dispose();
    EXPECT_EQ(again->bubbleEffectRef, nullptr);
}

} // namespace

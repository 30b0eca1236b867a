// The actor manager over a small real grid: drawing order, the tiles' use counts, removal,
// sleep, the tap pick, rays, sight, broadcasts and the factory's words and property forms.
#include "game/actors/ActorManager.h"
#include "platform/trace/Trace.h"
#include "support/ActorWorld.h"

#include <gtest/gtest.h>

namespace {

using actorstest::ActorWorld;
using actorstest::TestActor;
using actorstest::TILE;
using game::ActorDef;
using game::ActorManager;

// An open grid eight tiles wide and three deep over a floor of rock. The tests spawn in its top
// row or beside the diver, so the rock does not interfere with lists, drawing order or taps.
class ActorManagerWorld : public ActorWorld {
protected:
    // The base set-up comes first because build() works on the world it prepares; a fixture
    // derived from this one inherits both steps.
    void SetUp() override {
        ActorWorld::SetUp();
        build({"........", "........", "........", "########"});
    }
    // A higher child index is drawn later, so comparing two indices on one layer tells which actor
    // covers the other.
    int indexOn(const platform::Sprite& layerSprite, const TestActor* actor) const {
        return layerSprite.getChildIndex(actor->renderObject);
    }
};

// The last argument of spawn is the drawing order. The spawns come as 2, 5, 5, 3, 0, so the
// newcomers have to go in at the end, in the middle and at the very start, and a plain append
// would fail.
TEST_F(ActorManagerWorld, ForegroundKeepsDrawingOrderAndMidgroundGoesBelowAll) {
    TestActor* two = spawn(0, 0, "", "two", ActorDef::LAYER_FOREGROUND, 2);
    TestActor* five = spawn(0, 0, "", "five", ActorDef::LAYER_FOREGROUND, 5);
    TestActor* newFive = spawn(0, 0, "", "newFive", ActorDef::LAYER_FOREGROUND, 5);
    TestActor* three = spawn(0, 0, "", "three", ActorDef::LAYER_FOREGROUND, 3);
    TestActor* zero = spawn(0, 0, "", "zero", ActorDef::LAYER_FOREGROUND, 0);
    ASSERT_TRUE(two && five && newFive && three && zero);
    EXPECT_EQ(indexOn(*front, zero), 0);
    EXPECT_EQ(indexOn(*front, two), 1);
    EXPECT_EQ(indexOn(*front, three), 2);
    EXPECT_EQ(indexOn(*front, five), 3);
    EXPECT_EQ(indexOn(*front, newFive), 4) << "a newcomer goes on top of its equals";

    // An order of 9 would put this actor on top if the midground sorted as the foreground does. It
    // still lands at index 0, below the diver who was already there.
    TestActor* creature = spawn(0, 0, "", "creature", ActorDef::LAYER_MIDGROUND, 9);
    ASSERT_NE(creature, nullptr);
    EXPECT_EQ(indexOn(*mid, creature), 0);
    EXPECT_GT(mid->getChildIndex(diver), 0) << "the diver stays above the creature";
}

TEST_F(ActorManagerWorld, LayerWordsAndTheAutomaticSpawnsForeground) {
    TestActor* odd = spawn(0, 0, "", "odd", "Sideground");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->renderObject->parent(), front.get()) << "no layer word draws on the foreground";

    // This record starts with an empty layer. The automatic spawn writes the foreground into the
    // record itself, so the caller's def is changed as well as the place where the art goes.
    auto def = record(0, 0, "", std::string("auto"), "");
    game::Actor* automatic = actors->spawnAutoActor(def);
    ASSERT_NE(automatic, nullptr);
    EXPECT_EQ(def->layer, ActorDef::LAYER_FOREGROUND);
    EXPECT_EQ(automatic->renderObject->parent(), front.get());
}

// Each tile that holds the record asks for a spawn and later for a removal. A repeated spawn
// returns null but still raises the use count, so null here does not mean that the request was
// ignored.
TEST_F(ActorManagerWorld, ARecordInThreeTilesIsOneActorUntilItsLastTileLeaves) {
    auto def = record(0, 0, "", std::string("wide"));
    ASSERT_NE(actors->spawnWorldActor(def), nullptr);
    EXPECT_EQ(actors->spawnWorldActor(def), nullptr);
    EXPECT_EQ(actors->spawnWorldActor(def), nullptr);
    EXPECT_EQ(actors->actors().size(), 1u);
    EXPECT_EQ(actors->useCount("wide"), 3);
    // Three uses need three unforced removals: the count goes from 3 to 2 to 1 with the actor
    // still listed, and the third call takes the actor and its art away.
    actors->removeActor(*def);
    actors->removeActor(*def);
    EXPECT_EQ(actors->actors().size(), 1u);
    actors->removeActor(*def);
    EXPECT_TRUE(actors->actors().empty());
    EXPECT_TRUE(front->numChildren() == 0);
}

TEST_F(ActorManagerWorld, NamesMatchLiveAndMarkedActorsButNeverAMissingName) {
    TestActor* live = spawn(0, 0, "", "loot");
    ASSERT_NE(live, nullptr);
    // The mark is set by hand and no update follows, so the actor is still in the list when its
    // namesake asks to spawn.
    live->isRemove = true;
    // The second record lies at another x, which shows that the name alone decides the match.
    EXPECT_EQ(actors->spawnWorldActor(record(40, 0, "", std::string("loot"))), nullptr);
    EXPECT_EQ(actors->useCount("loot"), 2) << "a marked namesake still takes the use";

    actors->removeActor(*record(0, 0, "", std::string("nobody")), true);
    EXPECT_EQ(actors->actors().size(), 1u) << "an unknown name removes nothing, even forced";

    // Records without an instance name never stand for each other.
    auto first = record(0, 0, "", std::nullopt);
    // Both records lack a name and share a position. If two missing names counted as equal, the
    // second spawn would return null and add a use to the first.
    auto second = record(0, 0, "", std::nullopt);
    EXPECT_NE(actors->spawnWorldActor(first), nullptr);
    EXPECT_NE(actors->spawnWorldActor(second), nullptr);
    EXPECT_EQ(actors->actors().size(), 3u);
    // Even a forced removal finds its actor by name, so a nameless record takes nobody away, its
    // own actor included.
    actors->removeActor(*first, true);
    EXPECT_EQ(actors->actors().size(), 3u);
    // The same rule has to hold when a destroyed tile is the one asking for the removal, so the
    // nameless record is placed in a tile first and all three actors must survive.
    at(0, 0)->leaves[game::TileNode::SOUTH]->addActor(first);
    actors->tileDestroyed(at(0, 1));
    EXPECT_EQ(actors->actors().size(), 3u);
}

// The names follow the manager's own list order, which lets the removal tests compare order as
// well as content. A nameless actor shows as "?".
std::vector<std::string> names(const ActorManager& manager) {
    std::vector<std::string> out;
    for (const auto& a : manager.actors()) {
        out.push_back(a->name.value_or("?"));
    }
    return out;
}

TEST_F(ActorManagerWorld, AnActorRemovedInItsOwnSpawnLivesUntilTheSpawnReturns) {
    // A spawner that takes itself off at once: its record forced out of the tiles.
    auto def = record(0, 0, "Updateable Tappable", std::string("once"));
    // Starts at -1 so that a hook that never ran cannot be mistaken for one that ran and saw no
    // disposal.
    int disposedInside = -1;
    // The maker replaces the usual construction for the test behaviour, which is how the hook gets
    // into the actor before its spawn runs.
    game::ActorManager::setMaker(actorstest::TEST_BEHAVIOUR, [&](const game::ActorParts& parts) {
        auto a = std::make_shared<TestActor>(parts, 10);
        a->onSpawned = [&, def](TestActor& self) {
            // The forced removal ignores the use count and disposes the actor at once, while its
            // own spawn call is still on the stack.
            actors->removeActor(*def, true);
            disposedInside = self.disposals;
            // Writing to the actor after its removal needs the object to be alive. If the
            // manager's list held the last reference, this line would touch freed memory.
            self.name = std::string("still here");
        };
        return a;
    });
    game::Actor* result = actors->spawnWorldActor(def);
    EXPECT_NE(result, nullptr);
    EXPECT_EQ(disposedInside, 1);
    // The tap and update lists are checked too, because a spawn that filled them after the hook
    // returned would leave a disposed actor in them.
    EXPECT_TRUE(actors->actors().empty());
    EXPECT_TRUE(actors->tapList.empty());
    EXPECT_TRUE(actors->updateList.empty());
    EXPECT_EQ(front->numChildren(), 0);
}

TEST_F(ActorManagerWorld, TheFramesRemovalSwapsTheLastInButRemoveActorKeepsOrder) {
    for (const char* n : {"a", "b", "c", "d"}) {
        ASSERT_NE(spawn(0, 0, "Tappable", n), nullptr);
    }
    // With b marked, the update moves the last actor, d, into its slot: a, b, c, d becomes a, d,
    // c. The tap list goes through the same swap.
    static_cast<TestActor*>(actors->actors()[1].get())->isRemove = true;
    actors->update();
    EXPECT_EQ(names(*actors), (std::vector<std::string>{"a", "d", "c"}));
    EXPECT_EQ(actors->tapList.size(), 3u);
    EXPECT_EQ(actors->tapList[1]->name, "d");

    // One unforced call is enough because a was spawned once. The rest close up in order, a, d, c
    // to d, c, where a swap would have given c, d.
    actors->removeActor(*record(0, 0, "", std::string("a")));
    EXPECT_EQ(names(*actors), (std::vector<std::string>{"d", "c"}));
    EXPECT_EQ(actors->tapList[0]->name, "d");
}

TEST_F(ActorManagerWorld, AnActorSpawnedDuringUpdatesCollidesThatFrameAndUpdatesTheNext) {
    putDiver(1, 2);
    artSize = TILE;
    // The child is placed on the diver's own tile with art the size of a tile, so it overlaps him
    // from the moment it exists.
    const game::TileNode* diverTile = diver->mapNode();
    auto childDef = record(static_cast<int>(diverTile->pos.x), static_cast<int>(diverTile->pos.y),
                           "Updateable Collidable", std::string("child"));
    TestActor* parent = spawn(0, 0, "Updateable", "parent");
    ASSERT_NE(parent, nullptr);
    TestActor* child = nullptr;
    // The null check limits the parent to one child; without it the second update would spawn
    // again.
    parent->onUpdate = [&](TestActor&) {
        if (child == nullptr) {
            child = static_cast<TestActor*>(actors->spawnAutoActor(childDef));
        }
    };
    // The child joins while the updates are running, so it gets none in this frame, but the
    // collision step comes after and already includes it. The second frame then gives it its first
    // update.
    actors->update();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->updates, 0);
    EXPECT_EQ(child->collisions, 1);
    actors->update();
    EXPECT_EQ(child->updates, 1);
}

// The distance is measured from the camera's right side to the left of the art. Exactly
// sleepDistance away is still awake, and one pixel more is asleep and marked for removal.
TEST_F(ActorManagerWorld, SleepStartsOnePixelBeyondTheSleepDistance) {
    const int edge = static_cast<int>(camera->right()) + actors->sleepDistance;
    struct Case {
        int artLeft;
        bool asleep;
    } cases[] = {{edge, false}, {edge + 1, true}};
    for (const auto& c : cases) {
        // The position is part of the name, so the second actor is not taken for a further use of
        // the first, which stays awake in the list.
        TestActor* a = spawn(0, 0, "Updateable", "sleeper" + std::to_string(c.artLeft));
        ASSERT_NE(a, nullptr);
        a->worldX = c.artLeft;
        actors->update();
        EXPECT_EQ(actors->isSleep(*a), c.asleep) << c.artLeft;
        EXPECT_EQ(a->isRemove, c.asleep);
    }
}

class TapWorld : public ActorManagerWorld {
protected:
    // A 10 px square at screen (62, 31), drawn there by the frame.
    TestActor* at62(const std::string& type, const std::string& name) {
        TestActor* a = spawn(62, 31, type, name);
        // A tap is tested against the art where it was last drawn, so a frame has to run between
        // the spawn and the tap.
        actors->update();
        return a;
    }
};

// The art's middle is at 62 + 5 = 67 and 31 + 5 = 36. Each case holds one axis there and moves the
// other, in pairs one pixel apart on either side of the boundary.
TEST_F(TapWorld, ASmallArtIsPickedAcrossATileWideBoxButNotOnItsEdge) {
    TestActor* loot = at62("Tappable", "loot");
    ASSERT_NE(loot, nullptr);
    // The 10 px art widens to a tile: 52.5 to 83.5; the 9 px tap square reaches 4.5 either side.
    struct Case {
        double x;
        double y;
        std::string result;
    } cases[] = {
        {62 - 15, 36, "none"}, {62 - 14, 36, "tapped"}, {62 + 24, 36, "tapped"},
        {62 + 25, 36, "none"}, {67, 31 - 15, "none"},   {67, 31 - 14, "tapped"},
        {67, 31 + 25, "none"}, {67, 31 + 24, "tapped"},
    };
    // The same actor serves all eight taps, so a tap that hits must leave it in place and still
    // tappable.
    for (const auto& c : cases) {
        EXPECT_EQ(actors->tapAt(c.x, c.y), c.result) << c.x << "," << c.y;
    }
}

// Both actors share one spot, so the tap always reaches both. An aggressive creature wins, a calm
// one gives way to what lies under it, and a chest underneath turns the tap back into an attack.
TEST_F(TapWorld, ACreatureOverLootOrAChestDecidesBetweenTapAndAttack) {
    struct Case {
        bool agro;
        std::optional<std::string> underKind;
        std::string result;
        bool creatureTarget;
    } cases[] = {
        {true, std::nullopt, "attacked", true},
        {false, std::nullopt, "tapped", false},
        {false, std::string("Chest"), "attacked", true},
    };
    for (const auto& c : cases) {
        // The names are reused in each case, so the earlier actors must go first or spawn would
        // only count another use. The target is cleared so that the check below reads this case's
        // choice.
        actors->dispose();
        actors->clearTarget();
        TestActor* under = at62("Tappable", "under");
        TestActor* creature = at62("Fightable", "creature");
        ASSERT_TRUE(under && creature);
        under->kind = c.underKind;
        creature->agro = c.agro;
        EXPECT_EQ(actors->tapAt(67, 36), c.result);
        EXPECT_EQ(actors->targetActor.lock().get(), c.creatureTarget
                                                        ? static_cast<game::Actor*>(creature)
                                                        : static_cast<game::Actor*>(under));
    }
}

TEST_F(TapWorld, ATapOnWaterKeepsTheTargetAndRefreshesItsTile) {
    TestActor* creature = at62("Fightable", "creature");
    ASSERT_NE(creature, nullptr);
    ASSERT_EQ(actors->tapAt(67, 36), "attacked");
    // The tile is changed by hand after the attack, so the remembered target node is out of date
    // until the next tap.
    creature->originTile = at(5, 2);
    // Nothing lies under this tap. It reports "none" and keeps the creature as target, yet it
    // still copies the creature's present tile into targetActorNode.
    EXPECT_EQ(actors->tapAt(20, 80), "none");
    EXPECT_EQ(actors->targetActor.lock().get(), creature);
    EXPECT_EQ(actors->targetActorNode, at(5, 2));
}

TEST_F(ActorManagerWorld, BroadcastDeliversOncePerListAndListsOnce) {
    TestActor* fighter = spawn(0, 0, "Fightable", "fighter");
    TestActor* bystander = spawn(0, 0, "Tappable", "bystander");
    ASSERT_TRUE(fighter && bystander);
    // The fighter is in both the active and the fight list and hears the event twice; the
    // bystander is only in the active one. affectedActors still names each of them once, so its
    // size is not the number of deliveries.
    actors->broadcastEvent(nullptr,
                           ActorManager::BROADCAST_FLAG_ACTIVE | ActorManager::BROADCAST_FLAG_FIGHT,
                           game::Actor::WORLD_EVENT_LANTERNACTIVATED, std::string("1,2"));
    EXPECT_EQ(fighter->events.size(), 2u);
    EXPECT_EQ(bystander->events.size(), 1u);
    EXPECT_EQ(actors->affectedActors, (std::vector<game::Actor*>{fighter, bystander}));
}

// Rays and line of sight over a row, with a rock and with a hole in the grid.
class RayWorld : public ActorWorld {};

TEST_F(RayWorld, ARowRayStopsAtTheNearSideOfItsRock) {
    // Row 0 has a rock in column 4, row 1 is open, and row 2 lacks the tile in column 3.
    build({"....#..", ".......", "... ..."});
    const int y = TILE / 2;
    platform::Point p = actors->castRay(TILE / 2, y, 6 * TILE + TILE / 2, y);
    // The ray ends on the last pixel before the rock, not on the rock's own first pixel at 4 *
    // TILE.
    EXPECT_EQ(p.x, 4 * TILE - 1);
    EXPECT_EQ(p.y, y);
    EXPECT_EQ(actors->blockingTile, at(4, 0));
    EXPECT_FALSE(actors->isLineOfSight(at(0, 0), at(6, 0)));

    // The cast along the open row must also clear the blockingTile left by the cast before it. An
    // unhindered ray returns its requested end point unchanged.
    p = actors->castRay(TILE / 2, TILE + y, 6 * TILE + TILE / 2, TILE + y);
    EXPECT_EQ(p.x, 6 * TILE + TILE / 2);
    EXPECT_EQ(actors->blockingTile, nullptr);
    EXPECT_FALSE(actors->rayLeftGrid);
    EXPECT_TRUE(actors->isLineOfSight(at(0, 1), at(6, 1)));

    // Sight from a tile to itself still depends on the tile: rock cannot see itself, open water
    // can.
    EXPECT_FALSE(actors->isLineOfSight(at(4, 0), at(4, 0)));
    EXPECT_TRUE(actors->isLineOfSight(at(0, 0), at(0, 0)));
}

TEST_F(RayWorld, ARayThatMeetsAMissingTileIsNeverAClearShot) {
    build({".......", ".......", "... ..."});
    const int y = 2 * TILE + TILE / 2;
    actors->castRay(TILE / 2, y, 6 * TILE + TILE / 2, y);
    // A null blockingTile does not prove a clear path. A caller must read rayLeftGrid as well,
    // since a missing tile has no node to report.
    EXPECT_EQ(actors->blockingTile, nullptr);
    EXPECT_TRUE(actors->rayLeftGrid);
    EXPECT_FALSE(actors->isLineOfSight(at(0, 2), at(6, 2)));

    // Sight across the hole is refused too.
    artSize = TILE;
    putDiver(6, 2);
    TestActor* watcher = spawn(0, 2 * TILE, "", "watcher");
    ASSERT_NE(watcher, nullptr);
    // A full circle and a range of 10 over a distance of 6 tiles rule out angle and distance, so
    // only the hole can refuse the sight.
    EXPECT_FALSE(actors->actorCanSeePlayer(*watcher, 0, 360, 10));
}

// An open grid without rock or holes, so only the angle and the range can decide what is seen.
class SightWorld : public ActorWorld {
protected:
    void SetUp() override {
        ActorWorld::SetUp();
        build({".......", ".......", ".......", "......."});
    }
};

// The arguments after the eye are tilt, cone width and range in tiles. Facing right with no tilt,
// a 90 degree cone covers bearings 45 to 135, with 0 straight down. Every diver position is within
// 5 tiles, so the angle alone decides.
TEST_F(SightWorld, TheConeAndRangeDecideWhatACreatureSees) {
    artSize = TILE;
    TestActor* eye = spawn(3 * TILE, TILE, "", "eye");
    ASSERT_NE(eye, nullptr);
    eye->facing = game::Actor::DIR_RIGHT;
    struct Case {
        int col;
        int row;
        bool seen;
    } cases[] = {
        {5, 1, true},  // straight right, bearing 90
        {4, 0, true},  // upper right, about 135
        {4, 2, true},  // lower right, about 45
        {3, 3, false}, // straight below
        {3, 0, false}, // straight above
        {1, 1, false}, // behind
    };
    for (const auto& c : cases) {
        putDiver(c.col, c.row);
        EXPECT_EQ(actors->actorCanSeePlayer(*eye, 0, 90, 5), c.seen) << c.col << "," << c.row;
    }
}

TEST_F(SightWorld, ALeftFacingTiltedConeMissesADiverJustRightOfBelow) {
    // The small art sits in its tile's upper left corner, so its middle lies left of the tile's
    // middle and the diver two tiles down is slightly right of straight below it.
    artSize = 10;
    TestActor* eye = spawn(TILE, 0, "", "eye");
    ASSERT_NE(eye, nullptr);
    eye->facing = game::Actor::DIR_LEFT;
    putDiver(1, 2);
    EXPECT_FALSE(actors->actorCanSeePlayer(*eye, 60, 90, 5));
    // The same positions with a full circle give sight, which shows that the refusal above came
    // from the cone and not from range or rock.
    EXPECT_TRUE(actors->actorCanSeePlayer(*eye, 60, 360, 5));
}

// The diver is three columns away in the same row. The range includes its own limit, so 3 sees him
// and 2 does not, and the full circle keeps the angle out of it.
TEST_F(SightWorld, ADiverExactlyAtViewRangeIsSeen) {
    artSize = TILE;
    TestActor* eye = spawn(0, TILE, "", "eye");
    ASSERT_NE(eye, nullptr);
    putDiver(3, 1);
    EXPECT_TRUE(actors->actorCanSeePlayer(*eye, 0, 360, 3));
    EXPECT_FALSE(actors->actorCanSeePlayer(*eye, 0, 360, 2));
}

// The top row is rock and all below it is open. Art the size of a tile at row 1 touches the rock
// without overlapping it, so each pixel moved up is one pixel of overlap.
class RockWorld : public ActorWorld {
protected:
    void SetUp() override {
        ActorWorld::SetUp();
        build({"###", "...", "..."});
        artSize = TILE;
    }
};

TEST_F(RockWorld, AMoveIntoRockIsPushedBackWithinTheLimit) {
    ASSERT_EQ(ActorManager::maxCollisionResponse, TILE / 4);
    // A blocked move returns true and ends at TILE. When the overlap is over the limit, no push is
    // applied: the actor stays where it was sent, inside the rock, and the call returns false.
    struct Case {
        int toY;
        int endY;
        bool blocked;
    } cases[] = {
        {TILE - 2, TILE, true},                            // 2 px up into rock: pushed down 2
        {TILE - TILE / 4, TILE, true},                     // the limit itself is applied
        {TILE - TILE / 4 - 1, TILE - TILE / 4 - 1, false}, // one more is not applied
    };
    for (const auto& c : cases) {
        actors->dispose();
        TestActor* a = spawn(TILE, TILE, "", "mover");
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->moveWithCollisions(TILE, c.toY), c.blocked) << c.toY;
        EXPECT_EQ(a->worldY, c.endY) << c.toY;
        EXPECT_EQ(a->worldX, TILE);
    }
    // Touching the rock's lower side is not a collision, so a move to the present position reports
    // no block and leaves both coordinates and the tile alone.
    TestActor* still = spawn(TILE, TILE, "", "still");
    EXPECT_FALSE(still->moveWithCollisions(TILE, TILE));
    EXPECT_EQ(still->worldX, TILE);
    EXPECT_EQ(still->worldY, TILE);
    EXPECT_EQ(still->originTile, at(1, 1));
}

// Both cases start from the same flipped record and differ only in the scale of the art. With art
// 10 wide, mirrored art is written back at 2 * TILE and unmirrored art at 2 * TILE + 10.
TEST_F(ActorManagerWorld, WritingBackAddsTheWidthOnlyForArtTheActorMirrorsItself) {
    artSize = 10;
    struct Case {
        bool baseMirrored;
        int recordX;
    } cases[] = {{true, 2 * TILE}, {false, 2 * TILE + 10}};
    for (const auto& c : cases) {
        actors->dispose();
        auto def = record(2 * TILE, TILE, "", std::string("flipped"));
        def->flipHoriz = true;
        auto* a = static_cast<TestActor*>(actors->spawnWorldActor(def));
        ASSERT_NE(a, nullptr);
        ASSERT_LT(a->renderObject->scaleX(), 0) << "the base mirrors a flipped record's art";
        if (!c.baseMirrored) {
            // A creature draws its own facing on unmirrored art.
            a->renderObject->setScaleX(1);
        }
        // A frame runs before the write-back, so the record is made from an actor that has been
        // through the manager's normal update.
        actors->update();
        actors->insertActorIntoWorldData(*a);
        ASSERT_NE(a->actorDef, def) << "a fresh copy goes back into the tiles";
        EXPECT_EQ(a->actorDef->x, c.recordX) << c.baseMirrored;
        EXPECT_TRUE(a->actorDef->flipHoriz);
        EXPECT_TRUE(at(2, 1)->isActorInTile(a->actorDef.get()));
    }
}

TEST_F(ActorManagerWorld, TheFactoryKnowsItsWordsAndNeedsATile) {
    EXPECT_TRUE(ActorManager::isBehaviour("Chest"));
    EXPECT_FALSE(ActorManager::isBehaviour("chest"));
    // Behaviour words are case sensitive. An unknown word makes the spawn return null, and nothing
    // is left in the actor list.
    auto lower = record(0, 0, "", std::string("lower"));
    lower->behaviour = "chest";
    EXPECT_EQ(actors->spawnWorldActor(lower), nullptr);
    // This row is above the grid, so there is no tile to put the actor in and the spawn fails in
    // the same quiet way.
    EXPECT_EQ(actors->spawnWorldActor(record(0, -5 * TILE, "", std::string("above"))), nullptr);
    EXPECT_TRUE(actors->actors().empty());
}

TEST_F(ActorManagerWorld, ACreatureRecordEndsOnTheMidgroundAndArtMissingIsNamed) {
    auto crab = record(0, 0, "", std::string("crab7"));
    crab->behaviour = ActorDef::BEHAVIOUR_CREATURECRAB;
    crab->assetClass = "No_Such_Art";
    // With a maker in place the behaviour is known and can be built, which leaves the missing art
    // as the reason for the null result.
    game::ActorManager::setMaker(crab->behaviour, [](const game::ActorParts& parts) {
        return std::make_shared<TestActor>(parts, 10);
    });
    platform::TraceCapture trace;
    EXPECT_EQ(actors->spawnWorldActor(crab), nullptr);
    // Makers are static and outlive the fixture, so this one is cleared before it can reach other
    // tests in the same process.
    game::ActorManager::clearMaker(crab->behaviour);
    // The creature's layer is written into the record even though the spawn fails afterwards.
    EXPECT_EQ(crab->layer, ActorDef::LAYER_MIDGROUND);
    EXPECT_TRUE(trace.contains("crab7")) << "the line names the record";
}

TEST(ActorParts, ReadsTheFourPropertyForms) {
    auto props = std::make_shared<game::TextMap>();
    (*props)["locked"] = "True";
    (*props)["open"] = "true";
    (*props)["attackOnSight"] = "yes";
    (*props)["shout"] = "Yes";
    (*props)["coinValue"] = "12.9";
    (*props)["defence"] = "-3.5";
    (*props)["junk"] = "abc";
    game::ActorParts parts;
    parts.def = std::make_shared<game::ActorDef>(0, 0, 0.0, "n", "m", "a", "Chest", "", 1, props,
                                                 ActorDef::LAYER_FOREGROUND, 0, false, false);
    // Both flag forms compare the exact spelling: flagTrue takes only "true" and flagYes only
    // "Yes". Another case, or the other form's word, reads as false.
    EXPECT_FALSE(parts.flagTrue("locked"));
    EXPECT_TRUE(parts.flagTrue("open"));
    EXPECT_FALSE(parts.flagYes("attackOnSight"));
    EXPECT_FALSE(parts.flagYes("open"));
    EXPECT_TRUE(parts.flagYes("shout"));
    EXPECT_EQ(parts.integer("coinValue"), 12);
    // The fraction is cut towards zero, so -3.5 gives -3 where rounding down would give -4.
    EXPECT_EQ(parts.integer("defence"), -3);
    EXPECT_EQ(parts.integer("junk"), 0);
    // A missing property and an unreadable one both read as 0. To tell them apart use text(),
    // which gives no value for a missing key and the raw string for "junk".
    EXPECT_EQ(parts.integer("viewRange"), 0);
    EXPECT_EQ(parts.text("lootType"), std::nullopt);
    EXPECT_EQ(parts.text("junk"), std::string("abc"));
}

} // namespace

// Chests over the real services: the tap, key and bash rules, blasts, the grace, the opening's
// spill and bubbles, the clam's pearl, pause, and the record that a rebuilt chest comes back from.
#include "support/LootWorld.h"

#include "game/actors/Chest.h"
#include "game/actors/FloatingLoot.h"
#include "game/effects/BubbleEffect.h"
#include "game/world/TileNode.h"

#include <set>

using actorstest::LootWorld;
using actorstest::ScriptedDraws;
using actorstest::TILE;
using game::Chest;
using game::FloatingLoot;
using utils::PlayerStats;

namespace {

// Every test places its chest through chest(), which keeps the placement record in a member. Tests
// read that record to see what the chest wrote back, and rebuilt() makes a new chest from it.
struct ChestWorld : LootWorld {
    // Rock below three rows of water; the chest stands on the rock in the second column.
    static constexpr int CHEST_X = TILE;
    // Row 2 is the last row of water and the rock starts at 3 * TILE, so the chest's top edge lies
    // six pixels into the row above the rock.
    static constexpr int CHEST_Y = 2 * TILE + 6;

    void SetUp() override {
        LootWorld::SetUp();
        buildWorld({"....", "....", "....", "####"});
    }

    // Each call replaces the record, so record and rebuilt() refer to the latest chest only. A
    // test that places several chests gives each its own instance name and removes one before
    // placing the next. A failed spawn is reported here but still returns null.
    Chest* chest(const std::string& table = "PirateChest", const std::string& art = "TestChest",
                 const std::string& instance = "Chest_1") {
        record = placed(table, CHEST_X, CHEST_Y, instance, art);
        for (game::TileNode* t : {at(1, 2), at(2, 2)}) {
            t->addActor(record);
        }
        auto* made = dynamic_cast<Chest*>(actors->spawnWorldActor(record));
        EXPECT_NE(made, nullptr);
        return made;
    }

    // The pointers are borrowed from the actor manager's list and come in its order. Items already
    // marked for removal are left out, so a collected item does not count as loose.
    std::vector<FloatingLoot*> loose() const {
        std::vector<FloatingLoot*> out;
        for (const auto& a : actors->actors()) {
            if (auto* l = dynamic_cast<FloatingLoot*>(a.get()); l != nullptr && !l->isRemove) {
                out.push_back(l);
            }
        }
        return out;
    }

    // Takes the chest off as its tiles leaving the view do, and builds it again from them.
    Chest* rebuilt() {
        // Only the record links the old chest to the new one, so whatever survives must have been
        // written there. A caller has to replace its old pointer with the one returned here.
        actors->removeActor(*record, true);
        auto* again = dynamic_cast<Chest*>(actors->spawnWorldActor(record));
        EXPECT_NE(again, nullptr);
        return again;
    }

    std::shared_ptr<game::ActorDef> record;
};

TEST_F(ChestWorld, AnUnlockedChestOpensOnATapAndItsGraceTapsDoNothing) {
    Chest* c = chest();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getTapType(), "open");
    EXPECT_TRUE(c->isTapResponse());
    loot->queue = {"Coin_Copper", "Coin_Copper", "Coin_Copper", "Coin_Copper", "Coin_Copper"};
    c->tapped();
    EXPECT_TRUE(c->isOpen);
    EXPECT_EQ(diveCount(PlayerStats::NORMAL_CHESTS_OPENED), 1);
    // The tap changes the record as well as the actor, since the record is what a later rebuild
    // starts from.
    EXPECT_EQ(record->type, "Scenery");
    EXPECT_EQ(record->properties->at("open"), "true");
    EXPECT_EQ(c->clip()->currentLabel(), "PopOpen");

    // The grace: taps still reach the chest and change nothing.
    frames(30);
    EXPECT_TRUE(c->isTapResponse());
    const auto spilled = loose().size();
    c->tapped();
    EXPECT_EQ(diveCount(PlayerStats::NORMAL_CHESTS_OPENED), 1);
    EXPECT_EQ(loose().size(), spilled);
    // With the 30 frames above this makes 59 updates, the last count at which the chest must still
    // take taps. The single frame after it reaches 60.
    frames(29);
    EXPECT_TRUE(c->isTapResponse()) << "60 updates of grace";
    frames(1);
    EXPECT_FALSE(c->isTapResponse());
    EXPECT_EQ(c->clip()->currentFrame(), 72) << "the opening holds on its last frame";
}

TEST_F(ChestWorld, TheSpillCountFollowsTheDrawAndEveryItemHasItsOwnName) {
    // spawnMin 2 and spawnMax 4: the count draw rounds to 2, 3 or 4.
    struct Case {
        double countDraw;
        size_t items;
    };
    // The count is the minimum plus the rounded draw times the span of 2. A draw of 0.1 gives 2 +
    // round(0.2) = 2, 0.5 gives 2 + round(1.0) = 3, and 0.9 gives 2 + round(1.8) = 4.
    for (const Case& k : {Case{0.1, 2}, Case{0.5, 3}, Case{0.9, 4}}) {
        SCOPED_TRACE(k.countDraw);
        Chest* c = chest("PirateChest", "TestChest", "Chest_" + std::to_string(k.items));
        c->lootType = "Standard";
        c->spawnMin = 2;
        c->spawnMax = 4;
        // Four names cover the largest case. The script below likewise holds one count draw and
        // four pairs of impulse draws, nine in all, so the smaller cases leave some unused.
        loot->queue = {"Coin_Copper", "Coin_Silver", "Coin_Copper", "Coin_Gold"};
        // Each item's two impulse draws: x = round(d * 20) - 10, y = -2 - round(d * 4).
        ScriptedDraws draws({k.countDraw, 0.0, 0.0, 1.0 - 1e-9, 0.99, 0.5, 0.5, 0.25, 0.75});
        // Only the chest is removed at the end of a case, so loot from earlier cases is still in
        // the world. The spill is therefore measured as a difference, while the name check below
        // runs over all of it and also proves that names do not repeat between chests.
        const auto before = loose().size();
        c->tapped();
        frames(20);
        const auto after = loose();
        ASSERT_EQ(after.size() - before, k.items);
        std::set<std::string> names;
        for (FloatingLoot* l : after) {
            names.insert(l->name.value_or(""));
            EXPECT_NE(l->name->find("#"), std::string::npos) << *l->name;
        }
        EXPECT_EQ(names.size(), after.size()) << "names are unique";
        actors->removeActor(*record, true);
    }
}

TEST_F(ChestWorld, ImpulsesSpanTheirRangeScaledToTheDevice) {
    Main::bitmapScaler = 3;
    Chest* c = chest();
    c->lootType = "Standard";
    // Equal limits fix the count at 2 whatever is drawn, but the count draw is still taken. That
    // is why the script below starts with one extra value before the impulse pairs.
    c->spawnMin = c->spawnMax = 2;
    loot->queue = {"Coin_Copper", "Coin_Copper"};
    // Count, then x and y of each item: the ends of both ranges.
    ScriptedDraws draws({0.0, 0.0, 0.0, 0.99, 0.99});
    c->tapped();
    // Up to the frame of the spill only, before the loot moves.
    while (loose().empty() && c->clip()->currentFrame() < 72) {
        // Ticking only the clip's stage, and not calling frames(), leaves the new loot without an
        // update, so its velocities are still the impulses. The frame limit ends the loop if
        // nothing ever spills.
        clipStage->tick();
    }
    const auto items = loose();
    ASSERT_EQ(items.size(), 2u);
    // Newest last in the active list.
    EXPECT_DOUBLE_EQ(items[0]->velX, -10);
    EXPECT_DOUBLE_EQ(items[0]->velY, -2);
    EXPECT_DOUBLE_EQ(items[1]->velX, 10);
    EXPECT_DOUBLE_EQ(items[1]->velY, -6);
}

TEST_F(ChestWorld, ACollectionSmallChestForcesItsLastItemUnlessOneCameEarlier) {
    struct Case {
        const char* what;
        std::vector<std::string> queue;
        bool lastForced;
    };
    const std::vector<Case> cases = {
        {"no small item drawn", {"Coin_Copper", "Coin_Copper", "Skeleton_Skull"}, true},
        {"the first was small", {"Mermaid_Comb", "Coin_Copper", "Coin_Copper"}, false},
    };
    // Each case stands on the loot table: which of its first two items are small collection
    // items decides whether the last one is forced.
    const auto isSmall = [this](const std::string& name) {
        const auto record = loot->byName(name);
        if (!record) {
            // A lambda that returns a value cannot use an ASSERT macro, so a missing table row is
            // recorded as a failure and then answered as not small.
            ADD_FAILURE() << "the loot table no longer has " << name;
            return false;
        }
        // The checks run in this order so that an item with no properties, or with none called
        // lootType, is answered as not small before the value is looked up.
        return record->properties && record->properties->count("lootType") > 0 &&
               record->properties->at("lootType") == "CollectionSmall";
    };
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const bool earlierSmall = isSmall(k.queue[0]) || isSmall(k.queue[1]);
        ASSERT_EQ(earlierSmall, !k.lastForced)
            << "the loot table changed under this case: "
            << (k.lastForced ? "one of the first two items is a small collection item now"
                             : "neither of the first two items is a small collection item now");
        // The third item only has to exist. What matters is how it was asked for, so its own kind
        // plays no part.
        ASSERT_NE(loot->byName(k.queue[2]), nullptr)
            << "the loot table no longer has " << k.queue[2];
        Chest* c = chest("PirateChest", "TestChest", "Small_" + std::to_string(++n));
        c->lootType = "Standard,CollectionSmall";
        c->spawnMin = c->spawnMax = 3;
        loot->queue = {k.queue.begin(), k.queue.end()};
        // The request list grows across cases. Emptying it here makes index 2 below the third item
        // of this chest.
        loot->requests.clear();
        c->tapped();
        frames(20);
        ASSERT_EQ(loot->requests.size(), 3u);
        // When neither earlier item was small, the last request is narrowed from the full list to
        // the small collection type and its flag is set. When one was, the last item is asked for
        // like the others, with the full list and the flag clear.
        EXPECT_EQ(std::get<0>(loot->requests[2]),
                  k.lastForced ? "CollectionSmall" : "Standard,CollectionSmall");
        EXPECT_EQ(std::get<2>(loot->requests[2]), k.lastForced) << "drawn without chances";
        actors->removeActor(*record, true);
    }
}

TEST_F(ChestWorld, ASmallCollectionChestOfOneItemSpillsOneDrawnWithoutChances) {
    Chest* c = chest();
    c->lootType = "CollectionSmall";
    c->spawnMin = c->spawnMax = 1;
    loot->queue = {"Mermaid_Comb"};
    c->tapped();
    frames(20);
    ASSERT_EQ(loot->requests.size(), 1u);
    // A single item is also the last item, so the forcing rule applies to it at once and only one
    // request is made.
    EXPECT_EQ(loot->requests[0], std::make_tuple(std::string("CollectionSmall"), 2, true));
}

TEST_F(ChestWorld, LockedChestsUseAKeyTheSkeletonKeyOrAreBashed) {
    Chest* c = chest("PirateChestLocked");
    ASSERT_TRUE(c->isLocked);
    inventory().addKey();
    const auto keys = inventory().getSupplyCount("Key");
    ASSERT_GT(keys, 0);
    // The tap type has to be read while the chest is still locked, and it depends on what the
    // inventory holds at that moment.
    EXPECT_EQ(c->getTapType(), "use key");
    int keyUsedEvents = 0;
    hud->addEventListener(
        game::HUDManager::KEY_USED, [&](platform::Event&) { ++keyUsedEvents; },
        platform::ListenerOwner::strong());
    c->tapped();
    EXPECT_TRUE(c->isOpen);
    EXPECT_EQ(inventory().getSupplyCount("Key"), keys - 1);
    EXPECT_EQ(keyUsedEvents, 1);
    EXPECT_EQ(diveCount(PlayerStats::LOCKED_CHESTS_OPENED), 1);
}

TEST_F(ChestWorld, TheSkeletonKeyOpensWithoutSpendingAKeyAndTheTipSaysUseKey) {
    usePerk("SkeletonKey");
    for (bool withKey : {false, true}) {
        SCOPED_TRACE(withKey);
        if (withKey) {
            inventory().addKey();
        }
        // The count is taken after any key was added, so finding it unchanged below proves that
        // the perk opened the chest and no key was spent. KEY_USED is still sent once in both
        // passes.
        const auto keys = inventory().getSupplyCount("Key");
        Chest* c = chest("PirateChestLocked", "TestChest", withKey ? "Locked_2" : "Locked_1");
        EXPECT_EQ(c->getTapType(), "use key");
        int keyUsedEvents = 0;
        // The scope is declared after the counter that its listener captures, so it is destroyed
        // first at the end of each pass.
        platform::ListenerScope listening;
        hud->addEventListener(
            game::HUDManager::KEY_USED, [&](platform::Event&) { ++keyUsedEvents; }, listening);
        c->tapped();
        EXPECT_TRUE(c->isOpen);
        EXPECT_EQ(inventory().getSupplyCount("Key"), keys);
        EXPECT_EQ(keyUsedEvents, 1);
        actors->removeActor(*record, true);
    }
}

TEST_F(ChestWorld, BashesTakeOneToThreeAndTheRecordFollowsEach) {
    Chest* c = chest("PirateChestLocked");
    // With no key held and no perk in use, bashing is the way left to open the chest.
    ASSERT_EQ(inventory().getSupplyCount("Key"), 0);
    EXPECT_EQ(c->getTapType(), "bash");
    // Seven points outlast the three scripted bashes: 7 - 1 = 6, 6 - 2 = 4 and 4 - 3 = 1, so the
    // chest ends one point short of opening.
    c->toughness = 7;
    // 1 + round(d * 2): 1, 2, 3.
    ScriptedDraws draws({0.1, 0.5, 0.9});
    std::vector<std::int32_t> seen;
    for (int i = 0; i < 3; ++i) {
        c->tapped();
        seen.push_back(c->toughness);
        EXPECT_EQ(record->toughness, c->toughness);
        EXPECT_EQ(c->clip()->currentLabel(), "Bash");
    }
    EXPECT_EQ(seen, (std::vector<std::int32_t>{6, 4, 1}));
    EXPECT_FALSE(c->isOpen);
    // The bash plays to its end and the chest is closed again.
    frames(12);
    EXPECT_FALSE(c->isClipPlaying);

    // The damage survives a rebuild; the next bash breaks it open.
    c = rebuilt();
    EXPECT_EQ(c->toughness, 1);
    // A new script supplies the next bash, since the first one's three draws are used up. A draw
    // of 0.1 takes 1 + round(0.2) = 1, exactly the point that is left.
    ScriptedDraws more({0.1});
    c->tapped();
    EXPECT_TRUE(c->isOpen);
    EXPECT_EQ(c->toughness, 0);
    EXPECT_EQ(record->toughness, 0);
    EXPECT_EQ(diveCount(PlayerStats::LOCKED_CHESTS_BASHED), 1);
    EXPECT_TRUE(c->isTapResponse()) << "a bashed-open chest keeps the tap's grace";
}

// Each chest takes two blasts, the first leaving it shut and the second opening it. An unlocked
// chest must then be counted as opened normally and a locked one as bashed, although the damage is
// the same.
TEST_F(ChestWorld, BlastsWearChestsDownAndReportHowTheyWereOpened) {
    struct Case {
        const char* table;
        const char* method;
        PlayerStats::Counter counter;
    };
    int n = 0;
    for (const Case& k : {Case{"PirateChest", "normal", PlayerStats::NORMAL_CHESTS_OPENED},
                          Case{"PirateChestLocked", "bashed", PlayerStats::LOCKED_CHESTS_BASHED}}) {
        SCOPED_TRACE(k.method);
        Chest* c = chest(k.table, "TestChest", "Blast_" + std::to_string(++n));
        c->toughness = 5;
        const auto before = diveCount(k.counter);
        // The roll of 1d1 can only be 1 and is added to the first argument, so this blast takes 2
        // + 1 = 3 and leaves 2 of the 5. The next takes 1 + 1 = 2 and brings it to zero.
        c->damageResponse(2, "1d1");
        EXPECT_FALSE(c->isOpen);
        EXPECT_EQ(record->toughness, 2);
        c->damageResponse(1, "1d1");
        EXPECT_TRUE(c->isOpen);
        EXPECT_EQ(record->toughness, 0);
        EXPECT_EQ(diveCount(k.counter), before + 1);
        // This differs from a chest bashed open by a tap, which goes on taking taps for a while.
        EXPECT_FALSE(c->isTapResponse()) << "no grace after a blast";
        c->damageResponse(9, "1d1");
        EXPECT_EQ(c->toughness, 0) << "an open chest takes no more damage";
        actors->removeActor(*record, true);
    }
}

TEST_F(ChestWorld, ARebuiltOpenChestShowsOpenNeverSpillsAndTakesNoTapsOrUpdates) {
    Chest* c = chest();
    c->lootType = "Standard";
    c->spawnMin = c->spawnMax = 1;
    loot->queue = {"Coin_Copper"};
    c->tapped();
    // Eighty frames outlast both the opening and the 60 updates of grace, so the chest is fully
    // settled and its loot is out before it is rebuilt.
    frames(80);
    ASSERT_EQ(loose().size(), 1u);
    c = rebuilt();
    EXPECT_TRUE(c->isSpawnedOpen);
    EXPECT_EQ(c->clip()->currentLabel(), "Open");
    EXPECT_FALSE(c->isClipPlaying);
    const auto& taps = actors->tapList;
    const auto& updates = actors->updateList;
    // Being absent from both lists is what keeps a rebuilt open chest from taking taps or updates.
    EXPECT_EQ(std::count(taps.begin(), taps.end(), c), 0);
    EXPECT_EQ(std::count(updates.begin(), updates.end(), c), 0);
    const auto bubbles = [this] {
        return std::count_if(
            effects->activeEffects().begin(), effects->activeEffects().end(),
            [](const auto& e) { return dynamic_cast<game::BubbleEffect*>(e.get()) != nullptr; });
    };
    // The first opening may have left bubbles that are still active, so the later count is
    // compared with this one and not with zero.
    const auto bubblesBefore = bubbles();
    // A name is queued so that a wrong spill would have something to give. The clip is then driven
    // by hand through the opening's frames, from 50 past its last frame at 72, where a chest being
    // opened would bubble and spill.
    loot->queue = {"Coin_Copper"};
    c->clip()->gotoAndPlay(50);
    frames(30);
    EXPECT_EQ(loose().size(), 1u) << "the clip's frames spill nothing";
    EXPECT_EQ(bubbles(), bubblesBefore) << "nor bubble";
}

TEST_F(ChestWorld, AChestTakenOffMidOpeningSpillsOnceWhenRebuilt) {
    Chest* c = chest();
    c->lootType = "Standard";
    c->spawnMin = c->spawnMax = 2;
    loot->queue = {"Coin_Copper", "Coin_Silver"};
    c->tapped();
    // Five frames stop the opening before its spill, so the chest is taken off while it still owes
    // its loot.
    frames(5);
    ASSERT_TRUE(loose().empty());
    c = rebuilt();
    EXPECT_EQ(loose().size(), 2u) << "the loot owed comes out as it is built";
    // The mark that loot is owed has left the record, so the next rebuild finds nothing to pay
    // out. The queue is filled again below so that a second spill would show.
    EXPECT_EQ(record->properties->count(Chest::PROPERTY_LOOT_DUE), 0u);
    loot->queue = {"Coin_Copper", "Coin_Silver"};
    rebuilt();
    EXPECT_EQ(loose().size(), 2u) << "once only";
}

TEST_F(ChestWorld, AClamGivesOneStillPearlWhenItsOpeningEnds) {
    // The queue is filled before the chest is built because a clam draws its pearl while it is
    // being made, as the item definition checked below shows.
    loot->queue = {"PearlLoot"};
    Chest* c = chest("ClamChest", "TestClam");
    ASSERT_NE(c->spawnItemDef, nullptr);
    EXPECT_EQ(c->spawnItemDef->defName, "PearlLoot");
    // Coins are queued and the requests cleared once the pearl is drawn, so any later draw for the
    // clam's own loot types would be seen.
    loot->queue = {"Coin_Copper", "Coin_Copper", "Coin_Copper"};
    loot->requests.clear();
    c->tapped();
    // "PopOpen" starts on frame 40: frame 60 is past the bubbles but short of the end.
    frames(20);
    EXPECT_TRUE(loose().empty()) << "nothing before the opening ends";
    // Ticking the clip alone stops on the very frame the pearl appears, before an update could
    // change its velocity.
    while (loose().empty() && c->clip()->currentFrame() < 72) {
        clipStage->tick();
    }
    EXPECT_EQ(c->clip()->currentFrame(), 72);
    const auto items = loose();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->tableName, "PearlLoot");
    EXPECT_EQ(items[0]->velX, 0);
    EXPECT_EQ(items[0]->velY, 0);
    // More frames after the end must not release a second pearl.
    frames(20);
    EXPECT_EQ(loose().size(), 1u);
    EXPECT_TRUE(loot->requests.empty()) << "its own loot types are never drawn";
}

TEST_F(ChestWorld, AGoldPearlShowsOnTheHolderFromTheStart) {
    loot->queue = {"GoldPearlLoot"};
    // The drawn pearl decides the holder's label while the chest is being built, so it can be read
    // without a tap.
    Chest* c = chest("ClamChest", "TestClam");
    auto holder = c->clip()->getChildByNameAs<platform::MovieClip>("PearlHolder");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->currentLabel(), "Gold");
}

TEST_F(ChestWorld, APauseMidOpeningFreezesTheClipAndResumeFinishesTheSpill) {
    Chest* c = chest();
    c->lootType = "Standard";
    c->spawnMin = c->spawnMax = 1;
    loot->queue = {"Coin_Copper"};
    c->tapped();
    frames(5);
    dive->pause();
    const int frozenAt = c->clip()->currentFrame();
    // The stage goes on ticking during the pause, for as many frames as are enough to finish the
    // spill after the resume. Only the pause can be holding the clip.
    for (int i = 0; i < 40; ++i) {
        clipStage->tick();
    }
    EXPECT_EQ(c->clip()->currentFrame(), frozenAt);
    EXPECT_TRUE(loose().empty());
    dive->resume();
    frames(40);
    EXPECT_EQ(loose().size(), 1u);
}

TEST_F(ChestWorld, TheChestSpansTheTilesItsArtCovers) {
    Chest* c = chest();
    // 124 art units at a quarter scale: 31 pixels from x 31, one tile.
    EXPECT_EQ(c->originTile, at(1, 2));
    EXPECT_EQ(c->getAreaOccupied(), std::vector<game::TileNode*>{at(1, 2)});
    // The area is worked out from the clip's present position on each call. Moved to x 41, the art
    // runs 31 pixels to 72, past the tile edge at 62, so it now covers two tiles.
    c->clip()->setX(c->clip()->x() + 10);
    EXPECT_EQ(c->getAreaOccupied(), (std::vector<game::TileNode*>{at(1, 2), at(2, 2)}));
    // Its taps land in the tap area only.
    const platform::Rectangle b = c->tapBounds();
    EXPECT_DOUBLE_EQ(b.width, 25);
    EXPECT_DOUBLE_EQ(b.height, 20);
}

} // namespace

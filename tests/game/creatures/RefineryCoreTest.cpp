// The refinery core on its real record and sheet: the harpoon's lethal and survivable hits with
// the fuse timed by the wobble, area damage that sets it off whatever its toughness (a mine's blast
// over its centre tile, not over its outer tiles), the chain to another core, and lantern light.
#include "game/creatures/RefineryCore.h"
#include "AtlantisWorld.h"
#include "game/actors/Blast.h"
#include "game/actors/Mine.h"
#include "game/dive/TurnManagerIntention.h"

#include <gtest/gtest.h>

namespace {

using creaturestest::AtlantisWorld;
using creaturestest::TILE;
using game::RefineryCore;

// Rock all round a wide cave: each blast shows in the rock it breaks.
const std::vector<std::string> CAVE = {"##############", "#............#", "#............#",
                                       "#............#", "#............#", "##############"};

// Holds the helpers that place cores and mines and measure a harpoon's damage. The tests share one
// clock: a hit core shakes for 22 frames, and what follows, blast or answer, comes on the last of
// them.
class Core : public AtlantisWorld {
protected:
    // A core whose picture's centre tile is (col, row).
    RefineryCore* coreAt(int col, int row, const std::string& instance = "core") {
        // The picture is three tiles each way and a record is placed by its top-left corner, hence
        // one tile less on both axes: coreAt(3, 2) puts the corner at (2, 1).
        return spawn<RefineryCore>(
            record("RefineryCore", (col - 1) * TILE, (row - 1) * TILE, instance));
    }

    game::Mine* mineAt(int col, int row, const std::string& instance) {
        const game::DataRecord* source = Main::actorData->getParamsByName("Mine_Length1");
        // EXPECT with a return, because ASSERT can't be used in a function that returns a value.
        EXPECT_NE(source, nullptr);
        if (source == nullptr) {
            return nullptr;
        }
        // The properties are copied so that the placed mine has its own map and the shared table
        // stays as it was; a record without properties gets an empty map.
        auto properties = std::make_shared<game::TextMap>(source->properties ? *source->properties
                                                                             : game::TextMap{});
        auto def = std::make_shared<game::ActorDef>(
            col * TILE, row * TILE, 0.0, source->text("name"), "actor", source->text("asset"),
            source->text("behaviour"), source->text("type"), source->integer("toughness"),
            properties, game::ActorDef::LAYER_MIDGROUND, 0, false, false);
        def->instanceName = instance;
        return dynamic_cast<game::Mine*>(grid.actors->spawnWorldActor(def));
    }

    // The damage one scripted harpoon deals, measured on a core that survives it.
    int harpoonDamage() {
        // The probe stands well away from the core under test, with toughness to spare. The same
        // four draws are scripted again later, so that blow deals the same damage as this one.
        auto* probe = coreAt(10, 2, "probe");
        probe->toughness = 1000;
        {
            actorstest::ScriptedDraws draws({0.9, 0.5, 0.5, 0.5});
            probe->attacked();
        }
        const int damage = 1000 - probe->toughness;
        // The probe is taken out, with a frame for the removal, before the real core is placed.
        probe->isRemove = true;
        frames(1);
        return damage;
    }

    // Tests compare this before and after a blow, so effects that were already showing don't
    // matter.
    size_t effectsShown() const { return effects->activeEffects().size(); }
};

TEST_F(Core, HarpoonedToExactlyNothingItShowsTheBlastAtOnceBlastsAfterTheWobbleThenAnswers) {
    build(CAVE);
    grid.putDiver(10, 4);
    // Measured first, so that toughness can be set to exactly the blow's damage: the core drops to
    // 0 and not below, the edge between living and exploding.
    const int damage = harpoonDamage();
    ASSERT_GT(damage, 0);
    auto* core = coreAt(3, 2);
    ASSERT_NE(core, nullptr);
    // Held past its removal, to look at it.
    auto held = core->shared_from_this();
    EXPECT_EQ(core->originTile, at(3, 2)) << "the tile under its picture's centre";
    EXPECT_EQ(core->worldX, 2 * TILE) << "no snap";
    core->toughness = damage;
    auto done = completes(*core);
    bool blastedFirst = false;
    // Looks at the rock at the moment of the answer. Checked after the frame, blast and answer
    // would both be done and their order could not be told.
    core->addEventListener(
        game::Actor::COMPLETE, [&](platform::Event&) { blastedFirst = !at(3, 0)->isSolid; }, scope);
    const size_t before = effectsShown();
    {
        actorstest::ScriptedDraws draws({0.9, 0.5, 0.5, 0.5});
        core->attacked();
    }
    EXPECT_EQ(core->toughness, 0);
    EXPECT_EQ(effectsShown(), before + 1) << "the burst comes at once";
    EXPECT_EQ(playing(RefineryCore::SOUND_EXPLOSION), 1);
    // The burst is already on screen, but the rock holds through frame 21; blast, answer and
    // removal all come on frame 22.
    frames(21);
    EXPECT_TRUE(at(3, 0)->isSolid) << "the fuse still burns";
    EXPECT_EQ(*done, 0);
    frames(1);
    EXPECT_FALSE(at(3, 0)->isSolid) << "the blast's rock, two tiles above the centre";
    EXPECT_EQ(*done, 1);
    EXPECT_TRUE(blastedFirst) << "the answer follows the blast";
    EXPECT_TRUE(core->isExploded);
    EXPECT_TRUE(core->isRemove);
}

TEST_F(Core, AHarpoonHitThatLeavesItWholeShakesItAndAnswersWithoutTheBlast) {
    build(CAVE);
    auto* core = coreAt(3, 2);
    ASSERT_NE(core, nullptr);
    core->toughness = 1000;
    auto done = completes(*core);
    const size_t before = effectsShown();
    {
        actorstest::ScriptedDraws draws({0.9, 0.5, 0.5, 0.5});
        core->attacked();
    }
    EXPECT_TRUE(core->isHitAnim);
    EXPECT_EQ(effectsShown(), before);
    EXPECT_EQ(playing(RefineryCore::SOUND_EXPLOSION), 0);
    // A second shot while it shakes is rolled and answered at once.
    {
        actorstest::ScriptedDraws draws({0.9, 0.5, 0.5, 0.5});
        // This shot is answered straight away and starts no shake of its own. The first shot's
        // answer is still to come on frame 22, which makes two.
        core->attacked();
    }
    EXPECT_EQ(*done, 1);
    frames(21);
    EXPECT_EQ(*done, 1);
    frames(1);
    EXPECT_EQ(*done, 2);
    EXPECT_FALSE(core->isRemove);
    EXPECT_FALSE(core->isExploded);
    EXPECT_TRUE(at(3, 0)->isSolid);
    // Longer than another whole shake, to show that the second shot brings no late third answer.
    frames(30);
    EXPECT_EQ(*done, 2);
}

TEST_F(Core, AMissIsAnsweredAtOnce) {
    build(CAVE);
    auto* core = coreAt(3, 2);
    ASSERT_NE(core, nullptr);
    auto done = completes(*core);
    {
        // The first draw decides whether the shot hits; 0.0 is the lowest roll and misses, so no
        // more draws are needed.
        actorstest::ScriptedDraws draws({0.0});
        core->attacked();
    }
    EXPECT_EQ(*done, 1);
    EXPECT_FALSE(core->isHitAnim);
}

TEST_F(Core, AMinesBlastOverItsCentreTileSetsItOffAFuseLaterWithNoAnswer) {
    build(CAVE);
    grid.putDiver(12, 4);
    // Their centres are two columns apart, so the mine's blast reaches the core's centre tile.
    auto* core = coreAt(3, 2);
    auto* mine = mineAt(5, 2, "mine");
    ASSERT_TRUE(core && mine);
    // Held past their removal, to look at them.
    const std::vector<std::shared_ptr<platform::EventDispatcher>> held = {core->shared_from_this(),
                                                                          mine->shared_from_this()};
    core->toughness = 1000;
    auto done = completes(*core);
    mine->damageResponse(1, "1d2");
    // Counted once the mine is lit, so its own effect is already in the number and the one added
    // later is the core's burst.
    const size_t lit = effectsShown();
    frames(22);
    EXPECT_TRUE(mine->isRemove) << "the mine has blasted";
    EXPECT_EQ(core->toughness, 0) << "whatever it had";
    EXPECT_TRUE(core->isHitAnim);
    EXPECT_EQ(effectsShown(), lit + 1) << "its burst at once";
    EXPECT_TRUE(at(3, 0)->isSolid);
    // The core's fuse starts when the mine blasts, so its own blast comes 22 frames later, at
    // frame 44.
    frames(22);
    EXPECT_TRUE(core->isExploded);
    EXPECT_FALSE(at(3, 0)->isSolid);
    EXPECT_EQ(*done, 0) << "no turn waits on a chain";
}

TEST_F(Core, ABlastOverItsOuterTilesOnlyDoesNotReachIt) {
    build(CAVE);
    auto* core = coreAt(3, 2);
    ASSERT_NE(core, nullptr);
    // The record's own toughness is kept and compared, so even a single point of damage would
    // show.
    const int toughness = core->toughness;
    auto blaster = std::make_shared<game::Actor>();
    // Centred three tiles east: the area holds the picture's east column, not its centre.
    game::Blast::strike(*blaster, at(6, 2), 1, "1d2");
    EXPECT_FALSE(core->isHitAnim);
    EXPECT_EQ(core->toughness, toughness);
}

TEST_F(Core, TwoCoresInEachOthersAreasGoOffOneFuseApart) {
    build(CAVE);
    grid.putDiver(12, 4);
    auto* first = coreAt(3, 2, "first");
    // Two columns and one row apart, each centre tile lies within two tiles of the other, so
    // either blast would reach the other core.
    auto* second = coreAt(5, 3, "second");
    ASSERT_TRUE(first && second);
    // Held past their removal, to look at them.
    const std::vector<std::shared_ptr<platform::EventDispatcher>> held = {
        first->shared_from_this(), second->shared_from_this()};
    first->damageResponse(1, "1d2");
    frames(22);
    EXPECT_TRUE(first->isExploded);
    EXPECT_TRUE(second->isHitAnim);
    EXPECT_FALSE(second->isExploded);
    // The second blast covers the first core's centre as well, yet the effects stay at two, one
    // burst for each core.
    frames(22);
    EXPECT_TRUE(second->isExploded);
    EXPECT_EQ(effectsShown(), 2u);
}

TEST_F(Core, LanternLightAndTurnsLeaveItUntouched) {
    build(CAVE);
    auto* core = coreAt(3, 2);
    ASSERT_NE(core, nullptr);
    // The lantern carries a strength and a damage class, so it has the figures for a blow; the
    // core must ignore them even with the light centred on its own position.
    auto props =
        std::make_shared<game::TextMap>(game::TextMap{{"strength", "2"}, {"damageClass", "1d3"}});
    auto lantern = std::make_shared<game::Actor>();
    lantern->actorDef = std::make_shared<game::ActorDef>(0, 0, 0.0, "Lantern", "actor", "Art",
                                                         "Lantern", "Scenery,Updateable", 1, props,
                                                         "Background", 0, false, false);
    const int toughness = core->toughness;
    core->worldEvent(lantern.get(), game::Actor::WORLD_EVENT_LANTERNACTIVATED,
                     std::to_string(core->worldX) + "," + std::to_string(core->worldY));
    EXPECT_FALSE(core->isHitAnim);
    EXPECT_EQ(core->toughness, toughness);
    EXPECT_FALSE(core->type().has_value());
    EXPECT_FALSE(core->isAgro());
    EXPECT_EQ(core->direction(), game::Actor::DIR_NEUTRAL);
    auto done = completes(*core);
    // The core has no turn to take, but performing the empty intention must still answer, and at
    // once, without any frames run.
    auto turn = core->queryIntention();
    EXPECT_EQ(turn->type, game::TurnManagerIntention::NONE);
    core->performIntention(turn);
    EXPECT_EQ(*done, 1);
}

} // namespace

// A mine and a lantern in a real dive: the real hub and dive on a seed, a cave broken open around
// the diver with a mine and a lantern placed in it. The diver lights the lantern and harpoons the
// mine with taps; the frames of the blast and the lit lantern are written out to be looked at.
#include "game/actors/ActorDef.h"
#include "game/actors/ActorManager.h"
#include "game/actors/Lantern.h"
#include "game/actors/Mine.h"
#include "game/data/ActorData.h"
#include "game/dive/Game.h"
#include "game/world/TileNode.h"
#include "support/CaveDiveWorld.h"
#include "utils/PlayerStats.h"
#include "utils/TutorialEvent.h"
#include "utils/TutorialManager.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace {

using game::TileNode;

constexpr std::uint64_t SEED = 25;

struct MineDive : divetest::CaveDiveWorld {
    MineDive() : CaveDiveWorld(SEED) {}

    // The real record placed with its top-left corner on the tile, offered by the tiles its art
    // covers (columns x rows), as a prefab leaves it.
    game::Actor* place(const std::string& name, TileNode* tile, int columns, int rows,
                       const std::map<std::string, std::string>& properties = {}) {
        const game::DataRecord* source = Main::actorData->getParamsByName(name);
        EXPECT_NE(source, nullptr) << name;
        if (source == nullptr || tile == nullptr) {
            return nullptr;
        }
        auto def = std::make_shared<game::ActorDef>(
            static_cast<int>(tile->pos.x), static_cast<int>(tile->pos.y), 0.0, source->text("name"),
            "actor", source->text("asset"), source->text("behaviour"), source->text("type"),
            source->integer("toughness"),
            std::make_shared<game::TextMap>(source->properties ? *source->properties
                                                               : game::TextMap{}),
            game::ActorDef::LAYER_MIDGROUND, 0, false, false);
        def->instanceName = "Dive_" + name;
        for (const auto& [key, value] : properties) {
            (*def->properties)[key] = value;
        }
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                if (TileNode* t = step(step(tile, TileNode::EAST, c), TileNode::SOUTH, r)) {
                    t->addActor(def);
                }
            }
        }
        return game::Game::actorMan->spawnWorldActor(def);
    }

    void tapAt(const platform::Rectangle& screenBox) {
        tap(screenBox.x + screenBox.width / 2, screenBox.y + screenBox.height / 2);
    }
};

class MineDiveSizes : public MineDive, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(MineDiveSizes, TheDiverLightsALanternAndHarpoonsAMineThatBlastsTheCave) {
    const auto [w, h] = GetParam();
    startDive(w, h);
    openCave(4, 4, 1);
    TileNode* home = player().mapNode();
    // The lantern two columns east, its bottom row the diver's or lower where the world offers
    // no tile so high; the mine three columns west.
    TileNode* top = step(home, TileNode::EAST, 2);
    for (int up = 0; up < 3 && step(top, TileNode::NORTH) != nullptr &&
                     game::Game::getTileAt(static_cast<int>(top->pos.x),
                                           static_cast<int>(top->pos.y) - Main::tileHeight);
         ++up) {
        top = step(top, TileNode::NORTH);
    }
    auto* lantern = dynamic_cast<game::Lantern*>(place("Lantern_Large", top, 3, 4));
    auto* mine =
        dynamic_cast<game::Mine*>(place("Mine_Length1", step(home, TileNode::WEST, 3), 1, 1));
    ASSERT_NE(lantern, nullptr);
    ASSERT_NE(mine, nullptr);
    auto keepMine = std::static_pointer_cast<game::Actor>(mine->shared_from_this());
    ticks(2);
    const int lit = Main::playerStats->thisDive(utils::PlayerStats::LANTERNS_ACTIVATED);

    tapAt(lantern->tapBounds());
    ASSERT_TRUE(settle(400));
    EXPECT_TRUE(lantern->isOpen) << "the tap lit it";
    EXPECT_EQ(lantern->actorDef->type, game::Lantern::LIT_TYPES);
    EXPECT_EQ(Main::playerStats->thisDive(utils::PlayerStats::LANTERNS_ACTIVATED), lit + 1);
    ticks(12);
    const int mines = Main::playerStats->thisDive(utils::PlayerStats::MINES_DETONATED);
    tapAt(mine->tapBounds());
    for (int i = 0; i < 60 && !mine->isHitAnim; ++i) {
        ticks(1);
    }
    ASSERT_TRUE(mine->isHitAnim) << "the harpoon reached it";
    ticks(24);
    EXPECT_TRUE(mine->isExploded);
    EXPECT_EQ(Main::playerStats->thisDive(utils::PlayerStats::MINES_DETONATED), mines + 1);
    screenshot("mines-dive-" + std::to_string(w) + "x" + std::to_string(h) + ".png");
    EXPECT_TRUE(settle(400)) << "the harpoon's turn ended with the blast";
}

TEST_F(MineDive, OnlyALanternThatComesIntoViewUnlitAsksForItsHint) {
    startDive(960, 640);
    openCave(4, 2, 1);
    testing_support::LiveDive link;
    Main::tutorialMan->setDiveLink(&link);
    std::vector<std::string> asked;
    platform::ListenerScope scope;
    Main::tutorialMan->addEventListener(
        utils::TutorialEvent::STEP_TRIGGERED,
        [&](platform::Event& e) {
            asked.push_back(static_cast<utils::TutorialEvent&>(e).radioMessageId);
        },
        scope);
    // Both over the diver, in the middle of the screen, where a lantern counts as seen at once.
    TileNode* spot = step(step(player().mapNode(), TileNode::NORTH), TileNode::WEST);
    ASSERT_NE(spot, nullptr);

    auto* lit =
        dynamic_cast<game::Lantern*>(place("Lantern_Small", spot, 3, 4, {{"open", "true"}}));
    ASSERT_NE(lit, nullptr);
    ASSERT_TRUE(lit->isOpen);
    ticks(3);
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(Main::tutorialMan->isStepCompleted(utils::TutorialManager::LANTERN));

    auto* unlit = dynamic_cast<game::Lantern*>(place("Lantern_Large", spot, 3, 4));
    ASSERT_NE(unlit, nullptr);
    ASSERT_FALSE(unlit->isOpen);
    ticks(3);
    EXPECT_EQ(asked, std::vector<std::string>{utils::TutorialManager::LANTERN});
    Main::tutorialMan->setDiveLink(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Screens, MineDiveSizes,
                         ::testing::Values(std::pair{960, 640}, std::pair{1920, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

} // namespace

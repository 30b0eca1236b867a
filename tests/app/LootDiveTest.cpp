// A real dive, headless, with a chest, scenery and loot beside the diver: the script
// tests/app/loot-dive.script taps the chest open and walks the diver into its spill, and the
// frames it names are written as screenshots (build/tests/loot-dive/) at 960x640 and 1920x1080
// for review. The test checks what the frames show: the chest opening, its loot sinking onto the
// floor and being collected by the diver's touch.
#include "support/DiveHarness.h"

#include "Main.h"
#include "game/actors/Actor.h"
#include "game/actors/ActorDef.h"
#include "game/actors/ActorManager.h"
#include "game/actors/Chest.h"
#include "game/actors/FloatingLoot.h"
#include "game/data/ActorData.h"
#include "game/dive/Player.h"
#include "game/dive/Viewport.h"
#include "game/world/TileLayer.h"
#include "game/world/TileNode.h"
#include "platform/display/Stage.h"
#include "platform/render/BackBuffer.h"
#include "platform/render/Install.h"
#include "platform/render/TreeRenderer.h"
#include "utils/PlayerStats.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

constexpr std::uint64_t SEED = 24;

struct Step {
    int frame = 0;
    std::string verb;
    std::vector<std::string> args;
};

// "FRAME VERB ARGS..." lines; "#" starts a comment.
std::vector<Step> readScript(const std::filesystem::path& file) {
    std::vector<Step> steps;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        Step s;
        if (!(words >> s.frame >> s.verb)) {
            continue;
        }
        for (std::string w; words >> w;) {
            s.args.push_back(w);
        }
        steps.push_back(s);
    }
    return steps;
}

struct LootDive : divetest::DiveHarness {
    std::filesystem::path outDir;
    std::map<std::string, std::int32_t> lootSeen;

    game::TileNode* open(game::TileNode* t) const {
        return t != nullptr && !t->isSolid ? t : nullptr;
    }

    // A record of the actors table copied into the tiles at a world point, as the world's
    // generation leaves one.
    void placeRecord(const std::string& table, double x, double y, const std::string& instance,
                     game::TileNode* holder) {
        const game::DataRecord* entry = Main::actorData->getParamsByName(table);
        ASSERT_NE(entry, nullptr) << table;
        auto props = std::make_shared<game::TextMap>();
        if (entry->properties) {
            *props = *entry->properties;
        }
        auto def = std::make_shared<game::ActorDef>(
            static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), 0.0, table, "actor",
            entry->fields.at("asset"), entry->fields.at("behaviour"), entry->fields.at("type"),
            std::stoi(entry->fields.at("toughness")), props, game::ActorDef::LAYER_FOREGROUND, 0,
            false, false);
        def->instanceName = instance;
        holder->addActor(def);
        ASSERT_NE(game::Game::actorMan->spawnWorldActor(def), nullptr) << table;
    }

    // The diver's tile has open water beside it: the chest stands on that tile's floor, with a
    // rock of scenery behind the diver.
    game::Chest* setUpScene() {
        game::Player* diver = game().player();
        game::TileNode* here = diver->mapNode();
        EXPECT_NE(here, nullptr);
        if (here == nullptr) {
            return nullptr;
        }
        game::TileNode* side = open(here->leaves[game::TileNode::EAST]);
        if (side == nullptr) {
            side = open(here->leaves[game::TileNode::WEST]);
        }
        EXPECT_NE(side, nullptr) << "no open water beside the diver";
        if (side == nullptr) {
            return nullptr;
        }
        const double tw = Main::tileWidth;
        placeRecord("PirateChest", side->pos.x + tw * 0.1, side->pos.y + tw * 0.35, "Chest_Dive",
                    side);
        placeRecord("Scenery_Rock_Small", here->pos.x, here->pos.y + tw * 0.4, "Scenery_Dive",
                    here);
        for (const auto& a : game::Game::actorMan->actors()) {
            if (auto* c = dynamic_cast<game::Chest*>(a.get()); c && c->name == "Chest_Dive") {
                return c;
            }
        }
        return nullptr;
    }

    platform::Point screenOf(const game::Actor& a) const {
        const platform::Rectangle b = a.renderObject->getBounds(stage.get());
        return {b.x + b.width / 2, b.y + b.height / 2};
    }

    void shot(const std::string& name) {
        platform::render::BackBuffer frame(stage->stageWidth(), stage->stageHeight());
        platform::render::sharedRenderer().renderStage(*stage, frame);
        const auto file = outDir / (name + ".png");
        EXPECT_TRUE(frame.writePng(file.string())) << file;
    }

    std::vector<game::FloatingLoot*> loot() const {
        std::vector<game::FloatingLoot*> out;
        for (const auto& a : game::Game::actorMan->actors()) {
            if (auto* l = dynamic_cast<game::FloatingLoot*>(a.get()); l && !l->isRemove) {
                out.push_back(l);
            }
        }
        return out;
    }

    void run(int width, int height) {
        outDir = std::filesystem::path(SALTVANE_RUNTIME_DIR).parent_path() / "tests" / "loot-dive" /
                 (std::to_string(width) + "x" + std::to_string(height));
        std::filesystem::create_directories(outDir);
        platform::random().seed(SEED);
        startHub(width, height);
        startDive();
        const auto steps =
            readScript(std::filesystem::path(SALTVANE_SOURCE_DIR) / "tests/app/loot-dive.script");
        ASSERT_FALSE(steps.empty());
        game::Chest* chest = nullptr;
        std::int32_t collected = 0;
        for (const Step& s : steps) {
            while (tick + 1 < s.frame) {
                ticks(1);
            }
            SCOPED_TRACE(s.verb + " at frame " + std::to_string(s.frame));
            if (s.verb == "dig") {
                // Once the diver stands at rest after the dive's fade-in, the tile east of him
                // is opened.
                for (int i = 0;
                     i < 600 && !(game().player()->behaviourState() == game::Player::STATE_IDLE &&
                                  game().player()->isAtRest() && !game().isFadingIn());
                     ++i) {
                    ticks(1);
                }
                game::TileNode* east = game().player()->mapNode()->leaves[game::TileNode::EAST];
                ASSERT_NE(east, nullptr);
                // The drill is not built yet: the block is taken off as a drilled one is.
                if (east->isSolid) {
                    game::Game::tileLayer1->removeTiles({east});
                }
                EXPECT_FALSE(east->isSolid);
            } else if (s.verb == "place") {
                chest = setUpScene();
                ASSERT_NE(chest, nullptr);
            } else if (s.verb == "tapchest") {
                ASSERT_NE(chest, nullptr);
                const platform::Point p = screenOf(*chest);
                stage->queuePointer(platform::PointerKind::Down, p.x, p.y);
                stage->queuePointer(platform::PointerKind::Up, p.x, p.y);
            } else if (s.verb == "walk") {
                // Into the chest's tile, at its top, clear of the loot on its floor.
                ASSERT_NE(chest, nullptr);
                const game::TileNode* t = chest->originTile;
                const double x = t->pos.x + Main::tileWidth / 2.0 - game::Game::viewPort->x;
                const double y = t->pos.y + 2 - game::Game::viewPort->y;
                stage->queuePointer(platform::PointerKind::Down, x, y);
                stage->queuePointer(platform::PointerKind::Up, x, y);
            } else if (s.verb == "shot") {
                ticks(1);
                shot(s.args.at(0));
            } else if (s.verb == "expect") {
                ticks(1);
                const std::string& what = s.args.at(0);
                if (what == "closed") {
                    EXPECT_FALSE(chest->isOpen);
                } else if (what == "opening") {
                    EXPECT_TRUE(chest->isOpen);
                    EXPECT_TRUE(chest->isClipPlaying);
                } else if (what == "open") {
                    EXPECT_TRUE(chest->isOpen);
                    EXPECT_FALSE(chest->isClipPlaying);
                } else if (what == "loot") {
                    lootSeen[s.args.at(1)] = static_cast<std::int32_t>(loot().size());
                    EXPECT_GT(loot().size(), 0u);
                } else if (what == "collected") {
                    EXPECT_EQ(game().player()->mapNode(), chest->originTile)
                        << "the diver walked into the chest's tile";
                    collected = lootSeen["sinking"] - static_cast<std::int32_t>(loot().size());
                }
            }
        }
        EXPECT_GT(collected, 0) << "the diver's touch took some loot";
        EXPECT_EQ(Main::playerStats->thisDive(utils::PlayerStats::NORMAL_CHESTS_OPENED), 1);
    }
};

TEST_F(LootDive, AChestOpensItsLootSinksAndTheDiverCollectsItAt960x640) {
    run(960, 640);
}

TEST_F(LootDive, AChestOpensItsLootSinksAndTheDiverCollectsItAt1920x1080) {
    run(1920, 1080);
}

} // namespace

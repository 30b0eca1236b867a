// A real dive with a cave around the diver: the real hub and dive on a seed, rock broken open
// around the diver, creatures placed from their records, taps on tiles, turns settled (pressing a
// mission pop-up's OK as a player would), whom a waiting turn waits on, and frames written out.
#pragma once

#include "game/actors/ActorDef.h"
#include "game/actors/ActorManager.h"
#include "game/creatures/Creature.h"
#include "game/data/ActorData.h"
#include "game/dive/Game.h"
#include "game/dive/Player.h"
#include "game/dive/TurnManager.h"
#include "game/dive/TurnManagerIntention.h"
#include "game/dive/Viewport.h"
#include "game/world/TileLayer.h"
#include "game/world/TileNode.h"
#include "main/HubWorld.h"
#include "platform/render/BackBuffer.h"
#include "platform/render/TreeRenderer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace divetest {

struct CaveDiveWorld : hubtest::HubWorld {
    explicit CaveDiveWorld(std::uint64_t seed) : seed(seed) {}
    std::uint64_t seed;
    int width = 960;
    int height = 640;
    int creaturesPlaced = 0;

    // The dive on `seed`, run until the fade-in is over and the diver rests.
    void startDive(int w, int h) {
        width = w;
        height = h;
        ASSERT_NO_FATAL_FAILURE(startRestingDive(seed, w, h));
    }

    game::Game& game() { return *Main::gameModule; }
    game::Player& player() { return *game().player(); }
    game::TurnManager& turns() { return *game::Game::turnMan; }

    // `times` steps that way; null once a link is missing.
    static game::TileNode* step(game::TileNode* t, int dir, int times = 1) {
        for (int i = 0; i < times && t != nullptr; ++i) {
            t = t->leaves[dir];
        }
        return t;
    }

    // As far as the links go, at most `times` steps.
    static game::TileNode* walk(game::TileNode* t, int dir, int times) {
        for (int i = 0; i < times && step(t, dir) != nullptr; ++i) {
            t = step(t, dir);
        }
        return t;
    }

    // Breaks every rock tile `across` either side of the diver and `up`/`down` rows around him,
    // as far as the grid reaches; the tiles of the cave, row by row from the top left.
    std::vector<game::TileNode*> openCave(int across, int up, int down) {
        std::vector<game::TileNode*> tiles;
        game::TileNode* row = walk(player().mapNode(), game::TileNode::NORTH, up);
        for (int r = 0; r < up + down + 1 && row != nullptr; ++r) {
            game::TileNode* t = walk(row, game::TileNode::WEST, across);
            for (int c = 0; c < 2 * across + 1 && t != nullptr; ++c) {
                if (t->isSolid) {
                    t->destroy(false);
                }
                tiles.push_back(t);
                t = step(t, game::TileNode::EAST);
            }
            row = step(row, game::TileNode::SOUTH);
        }
        game::Game::tileLayer1->viewportMoved();
        return tiles;
    }

    // A creature of the real record, its picture's top-left corner at the point, as the dive's
    // spawners place one.
    game::Creature* place(const game::DataRecord& source, int x, int y) {
        auto def = std::make_shared<game::ActorDef>(
            x, y, 0.0, source.text("name"), "creature", source.text("asset"),
            source.text("behaviour"), source.text("type"), source.integer("toughness"),
            source.properties, game::ActorDef::LAYER_MIDGROUND, 0, false, false);
        def->instanceName = "Dive_Creature_" + std::to_string(++creaturesPlaced);
        auto* creature = dynamic_cast<game::Creature*>(game::Game::actorMan->spawnAutoActor(def));
        EXPECT_NE(creature, nullptr) << source.text("name");
        return creature;
    }

    // The creature of that name on the tile.
    game::Creature* place(const std::string& name, game::TileNode* tile) {
        const game::DataRecord* source = hub->creatureData()->getParamsByName(name);
        EXPECT_NE(source, nullptr) << name;
        if (source == nullptr || tile == nullptr) {
            return nullptr;
        }
        return place(*source, static_cast<int>(tile->pos.x), static_cast<int>(tile->pos.y));
    }

    void screenshot(const std::string& name) {
        platform::render::TreeRenderer renderer;
        platform::render::BackBuffer buffer(width, height);
        renderer.renderStage(*stage, buffer);
        EXPECT_TRUE(buffer.writePng(name));
    }

    void tapTile(const game::TileNode* tile) {
        tap(tile->pos.x + Main::tileWidth / 2.0 - game::Game::viewPort->x,
            tile->pos.y + Main::tileHeight / 2.0 - game::Game::viewPort->y);
    }

    // One frame of settle(); a dive test that watches for a moment on screen looks here.
    virtual void frame() { ticks(1); }

    // Frames until the turn is over and the diver rests; false when a turn is still running.
    bool settle(int limit) {
        for (int i = 0; i < limit && Main::gameModule != nullptr && !game().isDiveComplete() &&
                        (turns().isProcessingTurn() || !player().isAtRest());
             ++i) {
            // A mission or a collection completed in the turn pauses the dive under its pop-up.
            if (game().isPaused() && !closePausingPopUp()) {
                break;
            }
            frame();
        }
        return !turns().isProcessingTurn();
    }

    // Whom the running turn waits on, for the failure message.
    std::string waitingOn() {
        std::string out;
        for (const auto& intention : turns().actorIntentionList()) {
            if (intention->status != game::TurnManagerIntention::STATUS_COMPLETE) {
                out += intention->toString() + "\n";
            }
        }
        return out;
    }
};

} // namespace divetest

// A real dive for the creature tests: the real hub and dive on a seed, a cave broken open around
// the diver, creatures placed from their records, taps on tiles, turns settled (pressing a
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
#include "platform/random/Random.h"
#include "platform/render/BackBuffer.h"
#include "platform/render/TreeRenderer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace creaturestest {

using game::TileNode;

struct CreatureDiveWorld : hubtest::HubWorld {
    explicit CreatureDiveWorld(std::uint64_t seed) : seed(seed) {}
    std::uint64_t seed;
    std::vector<game::Creature*> placed;
    int width = 960;
    int height = 640;

    void startDive(int w, int h) {
        width = w;
        height = h;
        platform::random().seed(seed);
        beforeStartUp = [](Main& hub) { hub.setReviewStart("", std::string("No boost")); };
        start(w, h);
        ASSERT_NE(Main::gameModule, nullptr);
        for (int i = 0; i < 600 && !(player().behaviourState() == game::Player::STATE_IDLE &&
                                     player().isAtRest() && !game().isFadingIn());
             ++i) {
            ticks(1);
        }
        ASSERT_EQ(player().behaviourState(), game::Player::STATE_IDLE);
    }

    game::Game& game() { return *Main::gameModule; }
    game::Player& player() { return *game().player(); }
    game::TurnManager& turns() { return *game::Game::turnMan; }

    static TileNode* step(TileNode* t, int dir, int times = 1) {
        for (int i = 0; i < times && t != nullptr; ++i) {
            t = t->leaves[dir];
        }
        return t;
    }

    // Breaks every rock tile `across` either side of the diver and `up`/`down` rows around him.
    std::vector<TileNode*> openCave(int across, int up, int down) {
        std::vector<TileNode*> tiles;
        TileNode* row = player().mapNode();
        for (int i = 0; i < up && step(row, TileNode::NORTH); ++i) {
            row = step(row, TileNode::NORTH);
        }
        for (int r = 0; r < up + down + 1 && row != nullptr; ++r) {
            TileNode* t = row;
            for (int i = 0; i < across && step(t, TileNode::WEST); ++i) {
                t = step(t, TileNode::WEST);
            }
            for (int c = 0; c < 2 * across + 1 && t != nullptr; ++c) {
                if (t->isSolid) {
                    t->destroy(false);
                }
                tiles.push_back(t);
                t = step(t, TileNode::EAST);
            }
            row = step(row, TileNode::SOUTH);
        }
        game::Game::tileLayer1->viewportMoved();
        return tiles;
    }

    game::Creature* place(const std::string& name, TileNode* tile) {
        const game::DataRecord* source = hub->creatureData()->getParamsByName(name);
        EXPECT_NE(source, nullptr) << name;
        if (source == nullptr || tile == nullptr) {
            return nullptr;
        }
        auto def = std::make_shared<game::ActorDef>(
            static_cast<int>(tile->pos.x), static_cast<int>(tile->pos.y), 0.0, source->text("name"),
            "creature", source->text("asset"), source->text("behaviour"), source->text("type"),
            source->integer("toughness"), source->properties, game::ActorDef::LAYER_MIDGROUND, 0,
            false, false);
        def->instanceName = "Dive_Creature_" + std::to_string(placed.size() + 1);
        auto* creature = dynamic_cast<game::Creature*>(game::Game::actorMan->spawnAutoActor(def));
        EXPECT_NE(creature, nullptr) << name;
        if (creature != nullptr) {
            placed.push_back(creature);
        }
        return creature;
    }

    void screenshot(const std::string& name) {
        platform::render::TreeRenderer renderer;
        platform::render::BackBuffer buffer(width, height);
        renderer.renderStage(*stage, buffer);
        EXPECT_TRUE(buffer.writePng(name));
    }

    void tapTile(const TileNode* tile) {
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

    int liveCreatures() const {
        int n = 0;
        for (const auto& actor : game::Game::actorMan->actors()) {
            n += dynamic_cast<game::Creature*>(actor.get()) != nullptr;
        }
        return n;
    }
};

} // namespace creaturestest

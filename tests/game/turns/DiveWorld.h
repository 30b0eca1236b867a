// A real dive started by the real hub (installed data and art, a store in a temporary folder),
// run until the diver has settled on the seabed, with scripted parties for the turn engine: each
// completes its intention at once, when told, or never.
#pragma once

#include "game/actors/Actor.h"
#include "game/actors/ActorManager.h"
#include "game/dive/Game.h"
#include "game/dive/Player.h"
#include "game/dive/TurnManager.h"
#include "game/dive/TurnManagerIntention.h"
#include "game/dive/Viewport.h"
#include "game/hud/HUDManager.h"
#include "game/world/TileLayer.h"
#include "game/world/TileNode.h"
#include "main/HubWorld.h"

#include <memory>
#include <string>
#include <vector>

namespace turnstest {

using game::TurnManagerIntention;
using Intention = game::TurnManagerIntention;

enum class Finish { AtOnce, Later, Never };

// A party of the turn engine that does what the test tells it and logs what happens to it.
class Party : public game::Actor {
public:
    Party(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(&log) {}

    std::shared_ptr<Intention> queryIntention() override {
        return std::make_shared<Intention>(wants, this, originTile);
    }
    void performIntention(const std::shared_ptr<Intention>& intention) override {
        ++started;
        log->push_back(name + " " + intention->type);
        if (finish == Finish::AtOnce) {
            done();
        }
    }
    void attacked() override {
        ++shots;
        log->push_back(name + " shot");
        if (answer == Finish::AtOnce) {
            answered();
        }
    }
    void tapped() override {
        ++taps;
        log->push_back(name + " tapped");
    }
    void postTurnUpdate() override { ++postTurns; }
    std::string getTapType() override { return tapType; }

    void done() {
        log->push_back(name + " done");
        dispatchEvent(COMPLETE);
    }
    void answered() {
        log->push_back(name + " answered");
        dispatchEvent(COMPLETE);
    }

    std::string name;
    std::vector<std::string>* log;
    std::string wants = Intention::NONE;
    Finish finish = Finish::AtOnce;
    Finish answer = Finish::AtOnce;
    std::string tapType = TAP_TYPE_GENERIC;
    int started = 0;
    int shots = 0;
    int taps = 0;
    int postTurns = 0;
};

struct DiveWorld : hubtest::HubWorld {
    std::vector<std::string> log;
    std::vector<std::shared_ptr<Party>> parties;
    // The screen the dive runs on; a fixture may change it before its set-up.
    int screenWidth = 960;
    int screenHeight = 640;

    void SetUp() override {
        HubWorld::SetUp();
        ASSERT_NO_FATAL_FAILURE(startRestingDive(7, screenWidth, screenHeight));
        player().addEventListener(
            game::Player::COMPLETE, [this](platform::Event&) { log.push_back("diver done"); },
            platform::ListenerOwner::strong());
    }

    void TearDown() override {
        for (auto& party : parties) {
            if (Main::gameModule != nullptr) {
                turns().unregisterActor(party.get());
            }
        }
        HubWorld::TearDown();
    }

    game::Game& game() { return *Main::gameModule; }
    game::Player& player() { return *game().player(); }
    game::TurnManager& turns() { return *game::Game::turnMan; }
    std::int32_t air() const { return Main::hudMan->currAir(); }

    Party& party(const std::string& name, const std::string& wants = Intention::NONE,
                 Finish finish = Finish::AtOnce) {
        auto p = std::make_shared<Party>(name, log);
        p->wants = wants;
        p->finish = finish;
        p->originTile = player().mapNode();
        parties.push_back(p);
        turns().registerActor(p.get());
        return *p;
    }

    // The next `n` tiles east of the diver, opened.
    std::vector<game::TileNode*> openEast(int n) {
        std::vector<game::TileNode*> tiles;
        game::TileNode* tile = player().mapNode();
        for (int i = 0; i < n && tile != nullptr; ++i) {
            tile = tile->leaves[game::TileNode::EAST];
            if (tile == nullptr) {
                break;
            }
            tile->empty();
            tile->hitPoints = 0;
            tiles.push_back(tile);
        }
        return tiles;
    }

    // The screen point over a tile's centre.
    std::pair<double, double> screenOf(const game::TileNode* tile) const {
        return {tile->pos.x + Main::tileWidth / 2.0 - game::Game::viewPort->x,
                tile->pos.y + Main::tileHeight / 2.0 - game::Game::viewPort->y};
    }

    void tapTile(const game::TileNode* tile) {
        const auto [x, y] = screenOf(tile);
        tap(x, y);
    }

    // Runs frames until no turn runs and the diver is at rest, or the dive is ending.
    void settle(int limit = 400) {
        for (int i = 0; i < limit && Main::gameModule != nullptr && !game().isDiveComplete() &&
                        (turns().isProcessingTurn() || !player().isAtRest());
             ++i) {
            ticks(1);
        }
    }

    std::size_t count(const std::string& entry) const {
        return static_cast<std::size_t>(std::count(log.begin(), log.end(), entry));
    }
};

} // namespace turnstest

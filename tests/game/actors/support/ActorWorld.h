// A small dive for the actor tests: an ASCII grid ("#" rock, "." water, " " no tile) of real tiles
// under a real tile layer, the camera, the three display layers, the real turn engine and a diver,
// published as the dive's statics for the fixture's life; plus a scriptable test actor built by the
// factory.
#pragma once

#include "Main.h"
#include "game/actors/Actor.h"
#include "game/actors/ActorDef.h"
#include "game/actors/ActorManager.h"
#include "game/dive/Game.h"
#include "game/dive/Player.h"
#include "game/dive/TurnManager.h"
#include "game/dive/Viewport.h"
#include "game/world/TileLayer.h"
#include "game/world/TileNode.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/random/Random.h"
#include "platform/trace/Trace.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace actorstest {

// Being odd, a tile has no whole middle: TILE / 2.0 is 15.5 while TILE / 2 is 15. Expected
// positions in the tests depend on which of the two is used.
constexpr int TILE = 31;

// Scripted gameplay draws come first; whatever is left is dropped when the scope ends.
struct ScriptedDraws {
    explicit ScriptedDraws(const std::vector<double>& values) {
        // The gameplay stream is shared by the process, so values left from an earlier script
        // would be drawn before these.
        platform::random().gameplay().clearScript();
        platform::random().gameplay().script(values);
    }
    ~ScriptedDraws() { platform::random().gameplay().clearScript(); }
};

// An actor whose answers the test sets, drawn as a square of `artSize` pixels.
class TestActor : public game::Actor {
public:
    // Takes its whole state from the record. If the factory found no art, a plain green square
    // stands in, so records without art can still be spawned and have a known size.
    TestActor(const game::ActorParts& parts, int artSize)
        : Actor(parts.def->x, parts.def->y, parts.def->rotation, parts.def->flipHoriz,
                parts.def->flipVert, parts.def->zOrder, parts.def->instanceName,
                parts.def->toughness,
                parts.art ? parts.art
                          : platform::make<platform::Bitmap>(std::make_shared<platform::BitmapData>(
                                artSize, artSize, true, 0xFF00FF00)),
                parts.originTile, parts.def) {}

    using Actor::moveWithCollisions;

    std::string direction() const override { return facing; }
    std::optional<std::string> type() const override { return kind; }
    bool isAgro() const override { return agro; }
    bool isTapResponse() const override { return tapResponse; }
    bool isAttackResponse() const override { return attackResponse; }
    void update() override {
        ++updates;
        // The hook runs before the base update, so what it changes takes effect in the same frame.
        if (onUpdate) {
            onUpdate(*this);
        }
        Actor::update();
    }
    // Only counted; the base class's reaction is not run. The same holds for dispose(), spawned()
    // and worldEvent() below.
    void collided() override { ++collisions; }
    void dispose() override { ++disposals; }
    void spawned() override {
        if (onSpawned) {
            onSpawned(*this);
        }
    }
    void worldEvent(game::Actor*, const std::string& eventType,
                    const std::optional<std::string>&) override {
        events.push_back(eventType);
    }

    std::string facing = DIR_NEUTRAL;
    std::optional<std::string> kind;
    bool agro = false;
    bool tapResponse = true;
    bool attackResponse = true;
    int updates = 0;
    int collisions = 0;
    int disposals = 0;
    std::vector<std::string> events;
    // Must be set inside a maker to catch the first spawn, because spawned() is called before
    // spawnWorldActor() returns.
    std::function<void(TestActor&)> onSpawned;
    std::function<void(TestActor&)> onUpdate;
};

// The behaviour word whose slot builds test actors (a word with no art of its own).
inline const std::string TEST_BEHAVIOUR = game::ActorDef::BEHAVIOUR_BUBBLESPAWNER;

// SetUp only fixes the screen metrics and the test maker. The world itself comes from build(),
// which a test calls once before using at(), putDiver() or spawn(), as all of these read what it
// creates.
struct ActorWorld : ::testing::Test {
    // A deque, because the grid and the tiles' links keep raw pointers into it, and adding at the
    // end of a deque leaves existing elements where they are.
    std::deque<game::TileNode> nodes;
    // Indexed by row, then column. A blank in the ASCII rows is a null entry, so columns keep
    // their numbers.
    std::vector<std::vector<game::TileNode*>> grid;
    std::unique_ptr<game::Viewport> camera;
    std::unique_ptr<game::TileLayer> layer;
    std::shared_ptr<platform::Sprite> stage;
    std::shared_ptr<platform::Sprite> back;
    std::shared_ptr<platform::Sprite> mid;
    std::shared_ptr<platform::Sprite> front;
    std::shared_ptr<game::Player> diver;
    std::unique_ptr<game::TurnManager> turns;
    // Declared after the camera, diver and turn engine, so it is destroyed before them; it holds
    // raw pointers to the first two.
    std::unique_ptr<game::ActorManager> actors;
    int artSize = 10;

    // The diver's setup notes the missing upgrade tables.
    platform::TraceCapture quiet;

    void SetUp() override {
        // Set before build(), which sizes the camera from these. The screen is 4 by 3 tiles, or
        // 124 by 93 pixels, so a larger grid reaches beyond it.
        Main::tileWidth = Main::tileHeight = TILE;
        Main::bitmapScaler = 1;
        Main::screenWidth = 4 * TILE;
        Main::screenHeight = 3 * TILE;
        game::ActorManager::setMaker(TEST_BEHAVIOUR, [this](const game::ActorParts& parts) {
            return std::make_shared<TestActor>(parts, artSize);
        });
    }

    void TearDown() override {
        // Null when a test never called build().
        if (actors) {
            actors->dispose();
        }
        game::ActorManager::clearMaker(TEST_BEHAVIOUR);
        // The fixture owns what these point at, so they are cleared after the actors are disposed
        // and before the members go.
        game::Game::tileLayer1 = nullptr;
        game::Game::viewPort = nullptr;
        game::Game::turnMan = nullptr;
        game::Game::foreground = game::Game::background = game::Game::midground = nullptr;
    }

    // The grid, top row first, with its top-left tile at the world origin; the camera on it.
    void build(const std::vector<std::string>& rows) {
        // The first pass only creates the tiles; linking waits until all of them exist. Both
        // passes append to or walk the same grid, so a second call would mix the old rows with the
        // new ones.
        for (size_t r = 0; r < rows.size(); ++r) {
            grid.emplace_back();
            for (size_t c = 0; c < rows[r].size(); ++c) {
                const bool rock = rows[r][c] == '#';
                if (rows[r][c] == ' ') {
                    grid.back().push_back(nullptr);
                    continue;
                }
                // Tiles sit at whole multiples of the tile size: column 2, row 1 is at (62, 31).
                nodes.emplace_back(rock ? 1 : game::TileNode::EMPTY_TILE, 0, 0u, rock ? 2 : 0,
                                   rock ? 1 : 0, double(c * TILE), double(r * TILE));
                grid.back().push_back(&nodes.back());
            }
        }
        for (size_t r = 0; r < grid.size(); ++r) {
            for (size_t c = 0; c < grid[r].size(); ++c) {
                game::TileNode* t = grid[r][c];
                if (t == nullptr) {
                    continue;
                }
                t->isSolid = rows[r][c] == '#';
                // Each pair is linked in both directions from its west or north tile, so looking
                // east and south covers all neighbours. Links to a blank or past the edge are not
                // made.
                if (c + 1 < grid[r].size() && grid[r][c + 1] != nullptr) {
                    t->leaves[game::TileNode::EAST] = grid[r][c + 1];
                    grid[r][c + 1]->leaves[game::TileNode::WEST] = t;
                }
                // The column is checked against the next row's own length, since rows may differ
                // in length.
                if (r + 1 < grid.size() && c < grid[r + 1].size() && grid[r + 1][c] != nullptr) {
                    t->leaves[game::TileNode::SOUTH] = grid[r + 1][c];
                    grid[r + 1][c]->leaves[game::TileNode::NORTH] = t;
                }
            }
        }
        camera = std::make_unique<game::Viewport>(0, 0, Main::screenWidth, Main::screenHeight);
        stage = platform::make<platform::Sprite>();
        back = platform::make<platform::Sprite>();
        mid = platform::make<platform::Sprite>();
        front = platform::make<platform::Sprite>();
        stage->addChild(back);
        stage->addChild(mid);
        stage->addChild(front);
        layer = std::make_unique<game::TileLayer>(nullptr, stage, camera.get(), nullptr, nullptr,
                                                  TILE, TILE, 0);
        // Needs at least one row with one character. If the first character is a blank, the layer
        // gets a null top-left tile.
        layer->topLeftNode = grid[0][0];
        game::Game::tileLayer1 = layer.get();
        game::Game::viewPort = camera.get();
        game::Game::background = back.get();
        game::Game::midground = mid.get();
        game::Game::foreground = front.get();
        // From here on the order matters: the diver takes the camera and layer, and the turn
        // engine and actor manager take the diver.
        diver = platform::make<game::Player>(
            platform::make<platform::Bitmap>(
                std::make_shared<platform::BitmapData>(20, 20, true, 0xFF0000FF)),
            "Suit", 1, 1, 1, false, camera.get(), layer.get());
        mid->addChild(diver);
        turns = std::make_unique<game::TurnManager>(nullptr, diver.get());
        game::Game::turnMan = turns.get();
        actors = std::make_unique<game::ActorManager>(nullptr, camera.get(), diver.get());
    }

    // No bounds check, and the result is null for a blank tile, so callers must name a tile that
    // exists.
    game::TileNode* at(int col, int row) { return grid[row][col]; }

    // Drops the diver into the tile.
    void putDiver(int col, int row) {
        const game::TileNode* t = at(col, row);
        // Uses the exact middle of the tile: column 2, row 1 puts the diver at (77.5, 46.5). The
        // update then lets the diver find its tile, which the assertion confirms.
        diver->setDivePos({t->pos.x + TILE / 2.0, t->pos.y + TILE / 2.0});
        diver->update();
        ASSERT_EQ(diver->mapNode(), t);
    }

    // A record of the test behaviour at the world point.
    std::shared_ptr<game::ActorDef>
    record(int x, int y, const std::string& type, std::optional<std::string> name,
           const std::string& layerWord = game::ActorDef::LAYER_FOREGROUND, int zOrder = 0) {
        // The record is not added to any tile; a test that needs tiles to hold it must do that
        // itself.
        auto def =
            std::make_shared<game::ActorDef>(x, y, 0.0, "Test", "actor", "Test_Art", TEST_BEHAVIOUR,
                                             type, 1, nullptr, layerWord, zOrder, false, false);
        def->instanceName = std::move(name);
        return def;
    }

    TestActor* spawn(int x, int y, const std::string& type, const std::string& name,
                     const std::string& layerWord = game::ActorDef::LAYER_FOREGROUND,
                     int zOrder = 0) {
        // The cast is unchecked, so it holds only while the test behaviour's slot has the maker
        // from SetUp. A fixture that puts a real maker there must not use this helper.
        return static_cast<TestActor*>(
            actors->spawnWorldActor(record(x, y, type, name, layerWord, zOrder)));
    }
};

} // namespace actorstest

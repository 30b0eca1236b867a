// The creatures' share of a turn in a real dive: the turn engine's query and claim of 40
// creatures of every kind the factory builds, spread over an opened cave around the diver, as one
// turn's gathering asks them (the intention, then the tiles it claims); the actors' frame update
// while those 40 act on their turn (glides, drifts, beams); and the slowest dive frame of a chain
// of ten mines in which a mine blasts.
#include "Main.h"
#include "game/actors/ActorDef.h"
#include "game/actors/ActorManager.h"
#include "game/actors/Mine.h"
#include "game/creatures/Creature.h"
#include "game/data/ActorData.h"
#include "game/dive/Game.h"
#include "game/dive/Player.h"
#include "game/dive/TurnManager.h"
#include "game/dive/TurnManagerIntention.h"
#include "game/hud/HUDManager.h"
#include "game/world/TileLayer.h"
#include "game/world/TileNode.h"
#include "support/BenchDive.h"
#include "support/FrameShare.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The hub started at 1920x1080, a plain dive past its fade-in with the diver settled.
struct Dive : benchsupport::BenchDive {
    Dive() : BenchDive("creatures-bench", 1920, 1080, "No boost", 160) {}
};

game::TileNode* step(game::TileNode* t, int dir) {
    return t != nullptr ? t->leaves[static_cast<size_t>(dir)] : nullptr;
}

// Breaks a cave of 9 x 6 tiles around the diver and places 40 creatures in it, one record of each
// behaviour the factory builds in turn.
std::vector<game::Creature*> populate(Main& hub, game::TileNode* centre) {
    game::TileNode* corner = centre;
    for (int i = 0; i < 4 && step(corner, game::TileNode::WEST); ++i) {
        corner = step(corner, game::TileNode::WEST);
    }
    for (int i = 0; i < 5 && step(corner, game::TileNode::NORTH); ++i) {
        corner = step(corner, game::TileNode::NORTH);
    }
    std::vector<game::TileNode*> cave;
    for (game::TileNode* row = corner; row != nullptr && cave.size() < 54;
         row = step(row, game::TileNode::SOUTH)) {
        game::TileNode* t = row;
        for (int c = 0; c < 9 && t != nullptr; ++c, t = step(t, game::TileNode::EAST)) {
            if (t->isSolid) {
                t->destroy(false);
            }
            cave.push_back(t);
        }
    }
    game::Game::tileLayer1->viewportMoved();
    std::vector<const game::DataRecord*> kinds;
    std::set<std::string> behaviours;
    for (const auto& [name, record] : hub.creatureData()->lookUp) {
        if (behaviours.insert(record->text("behaviour")).second) {
            kinds.push_back(record.get());
        }
    }
    std::vector<game::Creature*> out;
    size_t next = 0;
    for (size_t i = 0; i < cave.size() && out.size() < 40 && !kinds.empty(); ++i) {
        // A behaviour the factory does not build gives nothing: the next kind takes the tile.
        game::Creature* made = nullptr;
        for (size_t tries = 0; tries < kinds.size() && made == nullptr; ++tries) {
            const game::DataRecord* source = kinds[next++ % kinds.size()];
            auto def = std::make_shared<game::ActorDef>(
                static_cast<int>(cave[i]->pos.x), static_cast<int>(cave[i]->pos.y), 0.0,
                source->text("name"), "creature", source->text("asset"), source->text("behaviour"),
                source->text("type"), source->integer("toughness"), source->properties,
                game::ActorDef::LAYER_MIDGROUND, 0, false, false);
            def->instanceName = "Bench_Creature_" + std::to_string(i) + "_" + std::to_string(tries);
            made = dynamic_cast<game::Creature*>(game::Game::actorMan->spawnAutoActor(def));
        }
        if (made != nullptr) {
            out.push_back(made);
        }
    }
    return out;
}

void BM_QueryAndClaimFortyCreatures(benchmark::State& state) {
    Dive dive;
    game::Player* diver = Main::gameModule->player();
    const std::vector<game::Creature*> creatures = populate(*dive.hub, diver->mapNode());
    if (creatures.size() != 40) {
        state.SkipWithError("the cave did not hold 40 creatures");
        return;
    }
    auto& claims = game::Game::turnMan->occupiedList;
    for (auto _ : state) {
        // One turn's gathering: the diver's claim first, then each creature's answer and claim.
        claims.clear();
        claims.push_back(diver->mapNode());
        for (game::Creature* creature : creatures) {
            auto intention = creature->queryIntention();
            benchmark::DoNotOptimize(intention);
            for (game::TileNode* tile : creature->queryNextMove()) {
                claims.push_back(tile);
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 40);
}
BENCHMARK(BM_QueryAndClaimFortyCreatures)->Unit(benchmark::kMicrosecond);

// A busy dive frame's actors: the 40 creatures are asked for their turn and act on it at once
// (drifts and approaches glide, droids fire), then the actor manager's frame update runs for the
// 20 frames of the turn. The time is that update's mean per frame.
void BM_ActorsOfABusyFrameWithFortyCreatures(benchmark::State& state) {
    Dive dive;
    game::Player* diver = Main::gameModule->player();
    const std::vector<game::Creature*> creatures = populate(*dive.hub, diver->mapNode());
    if (creatures.size() != 40) {
        state.SkipWithError("the cave did not hold 40 creatures");
        return;
    }
    std::vector<std::shared_ptr<game::Actor>> held;
    for (game::Creature* c : creatures) {
        held.push_back(std::static_pointer_cast<game::Actor>(c->shared_from_this()));
        // The slams and puffs among them must not thin the crowd.
        c->toughness = 1000000;
    }
    constexpr int FRAMES = 20;
    for (auto _ : state) {
        for (game::Creature* creature : creatures) {
            if (!creature->isRemove) {
                creature->performIntention(creature->queryIntention());
            }
        }
        const auto start = std::chrono::steady_clock::now();
        for (int frame = 0; frame < FRAMES; ++frame) {
            game::Game::actorMan->update();
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        Main::hudMan->setCurrAir(Main::hudMan->maxAir());
        state.SetIterationTime(took.count() / FRAMES);
    }
    state.counters["creatures left"] = static_cast<double>(std::count_if(
        creatures.begin(), creatures.end(), [](const game::Creature* c) { return !c->isRemove; }));
}
BENCHMARK(BM_ActorsOfABusyFrameWithFortyCreatures)->UseManualTime()->Unit(benchmark::kMillisecond);

// Ten mines in a row three tiles below the diver, built afresh for every chain.
std::vector<game::Mine*> layMines(game::TileNode* centre, int chain) {
    game::TileNode* row = centre;
    for (int i = 0; i < 3 && step(row, game::TileNode::SOUTH); ++i) {
        row = step(row, game::TileNode::SOUTH);
    }
    for (int i = 0; i < 5 && step(row, game::TileNode::WEST); ++i) {
        row = step(row, game::TileNode::WEST);
    }
    const game::DataRecord* source = Main::actorData->getParamsByName("Mine_Length1");
    std::vector<game::Mine*> mines;
    for (game::TileNode* t = row; t != nullptr && source != nullptr && mines.size() < 10;
         t = step(t, game::TileNode::EAST)) {
        auto def = std::make_shared<game::ActorDef>(
            static_cast<int>(t->pos.x), static_cast<int>(t->pos.y), 0.0, source->text("name"),
            "actor", source->text("asset"), source->text("behaviour"), source->text("type"),
            source->integer("toughness"), source->properties, game::ActorDef::LAYER_MIDGROUND, 0,
            false, false);
        def->instanceName =
            "Bench_Mine_" + std::to_string(chain) + "_" + std::to_string(mines.size());
        if (auto* m = dynamic_cast<game::Mine*>(game::Game::actorMan->spawnAutoActor(def))) {
            mines.push_back(m);
        }
    }
    return mines;
}

// A chain of ten mines: the first is set off, each blast sets off its neighbours. The time is the
// slowest dive frame of the chain in which a mine blasted (breaking rock on the first chain only).
void BM_ChainOfTenMinesBlastFrame(benchmark::State& state) {
    Dive dive;
    game::Player* diver = Main::gameModule->player();
    int chain = 0;
    std::int64_t blastFrames = 0;
    for (auto _ : state) {
        const std::vector<game::Mine*> mines = layMines(diver->mapNode(), chain++);
        if (mines.size() != 10) {
            state.SkipWithError("the row did not hold 10 mines");
            return;
        }
        std::vector<std::shared_ptr<game::Actor>> held;
        for (game::Mine* m : mines) {
            held.push_back(std::static_pointer_cast<game::Actor>(m->shared_from_this()));
        }
        mines.front()->damageResponse(0, "");
        double slowest = 0;
        for (int frame = 0; frame < 400; ++frame) {
            const auto exploded = [&] {
                return std::count_if(mines.begin(), mines.end(),
                                     [](const game::Mine* m) { return m->isExploded; });
            };
            const auto before = exploded();
            if (before == 10) {
                break;
            }
            const auto start = std::chrono::steady_clock::now();
            dive.ticks(1);
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            if (exploded() > before) {
                slowest = std::max(slowest, took.count());
                ++blastFrames;
            }
        }
        Main::hudMan->setCurrAir(Main::hudMan->maxAir());
        state.SetIterationTime(slowest);
    }
    state.counters["blast frames per chain"] =
        benchmark::Counter(static_cast<double>(blastFrames) / std::max<std::int64_t>(1, chain));
}
BENCHMARK(BM_ChainOfTenMinesBlastFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchsupport::FrameShareReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

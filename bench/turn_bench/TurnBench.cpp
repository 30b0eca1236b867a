// The turn engine in a real dive: one whole turn with the diver and 20 parties that complete at
// once, from the release to the end of the turn (gathering, starts, reports, the end of turn).
#include "Main.h"
#include "game/actors/Actor.h"
#include "game/actors/ActorManager.h"
#include "game/dive/Game.h"
#include "game/dive/Player.h"
#include "game/dive/TurnManager.h"
#include "game/dive/TurnManagerIntention.h"
#include "game/hud/HUDManager.h"
#include "support/BenchDive.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// A party that wants to move where it is and reports at once.
class Mover : public game::Actor {
public:
    std::shared_ptr<game::TurnManagerIntention> queryIntention() override {
        return std::make_shared<game::TurnManagerIntention>(game::TurnManagerIntention::MOVE, this,
                                                            originTile);
    }
};

// The hub started at 1920x1080, a plain dive past its fade-in with the diver settled.
struct Dive : benchsupport::BenchDive {
    Dive() : BenchDive("turn-bench", 1920, 1080, "No boost", 160) {}
};

void BM_TurnWithTwentyParties(benchmark::State& state) {
    Dive dive;
    game::Player* diver = Main::gameModule->player();
    std::vector<std::shared_ptr<Mover>> parties;
    for (int i = 0; i < 20; ++i) {
        auto party = std::make_shared<Mover>();
        party->originTile = diver->mapNode();
        game::Game::turnMan->registerActor(party.get());
        parties.push_back(party);
    }
    // A tap on one of them: the diver's answer, like every party's, comes at once.
    auto chest = std::make_shared<Mover>();
    for (auto _ : state) {
        Main::hudMan->setCurrAir(Main::hudMan->maxAir());
        game::Game::actorMan->targetActor = chest;
        game::Game::turnMan->reportUserAction(game::TurnManager::TAP_TAPPED, nullptr);
    }
    state.SetItemsProcessed(state.iterations());
    for (auto& party : parties) {
        game::Game::turnMan->unregisterActor(party.get());
    }
}
BENCHMARK(BM_TurnWithTwentyParties)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

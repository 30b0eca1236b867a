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
#include "platform/assets/AssetLibrary.h"
#include "platform/device/Device.h"
#include "platform/display/Stage.h"
#include "platform/files/AppFiles.h"
#include "platform/gameservice/FakeGameService.h"
#include "platform/random/Random.h"
#include "platform/render/Install.h"
#include "platform/store/LocalStore.h"
#include "platform/time/Clock.h"
#include "platform/trace/Trace.h"
#include "utils/TutorialManager.h"
#include "vorn/framework/SaveSettings.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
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
struct Dive {
    std::filesystem::path home;
    platform::ManualClock clock;
    platform::ClockScope useClock{clock};
    platform::FakeGameService service;
    platform::TraceCapture quiet;
    std::shared_ptr<platform::Stage> stage;
    std::shared_ptr<Main> hub;

    Dive() {
        platform::setInstallDir(SALTVANE_RUNTIME_DIR);
        platform::render::install();
        if (!platform::assets().loaded()) {
            platform::assets().loadInstalled();
        }
        home = std::filesystem::temp_directory_path() /
               ("saltvane-turn-bench-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(home);
        platform::random().seed(1);
        platform::device().reset();
        platform::device().setScreenSize(1920, 1080);
        platform::device().setFullScreenSize(1920, 1080);
        platform::device().setDensity(160);
        platform::device().setActive(true);
        stage = platform::make<platform::Stage>(1920, 1080);
        stage->setFrameRate(30);
        hub = platform::make<Main>(std::make_unique<vorn::framework::SaveSettings>(
                                       platform::LocalStore::openAt(home, "Settings"), "Settings",
                                       [this] { return clock.millis(); }),
                                   &service);
        stage->addChild(hub);
        // A new profile's first hint would pause the dive being measured.
        Main::tutorialMan->setDiveLink(nullptr);
        hub->startGame("No boost");
        ticks(160);
    }
    ~Dive() {
        hub->dispose();
        stage->dispose();
        service.dispose();
        platform::device().reset();
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) {
            stage->tick();
            clock.advance(1000.0 / 30.0);
        }
    }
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

// The real hub started on a stage of a chosen size over the installed data files and art, with a
// fake clock and game service, a store in a fresh folder and the trace lines kept quiet, and a
// dive of a chosen boost run on for some frames. The bench's target defines
// SALTVANE_RUNTIME_DIR, the installation folder.
#pragma once

#include "Main.h"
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

#include <filesystem>
#include <memory>
#include <random>
#include <string>

namespace benchsupport {

struct BenchDive {
    std::filesystem::path home;
    platform::ManualClock clock;
    platform::ClockScope useClock{clock};
    platform::FakeGameService service;
    platform::TraceCapture quiet;
    std::shared_ptr<platform::Stage> stage;
    std::shared_ptr<Main> hub;

    // `name` names the store's folder; the dive runs `frames` frames before the bench takes it.
    BenchDive(const std::string& name, int width, int height, const std::string& boost,
              int frames) {
        platform::setInstallDir(SALTVANE_RUNTIME_DIR);
        platform::render::install();
        if (!platform::assets().loaded()) {
            platform::assets().loadInstalled();
        }
        home = std::filesystem::temp_directory_path() /
               ("saltvane-" + name + "-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(home);
        platform::random().seed(1);
        platform::device().reset();
        platform::device().setScreenSize(width, height);
        platform::device().setFullScreenSize(width, height);
        platform::device().setDensity(160);
        platform::device().setActive(true);
        stage = platform::make<platform::Stage>(width, height);
        stage->setFrameRate(30);
        hub = platform::make<Main>(std::make_unique<vorn::framework::SaveSettings>(
                                       platform::LocalStore::openAt(home, "Settings"), "Settings",
                                       [this] { return clock.millis(); }),
                                   &service);
        stage->addChild(hub);
        // A new profile's first hint would pause the dive being measured.
        Main::tutorialMan->setDiveLink(nullptr);
        hub->startGame(boost);
        ticks(frames);
    }
    ~BenchDive() {
        hub->dispose();
        stage->dispose();
        service.dispose();
        platform::device().reset();
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }
    BenchDive(const BenchDive&) = delete;
    BenchDive& operator=(const BenchDive&) = delete;

    void ticks(int n) {
        for (int i = 0; i < n; ++i) {
            stage->tick();
            clock.advance(1000.0 / 30.0);
        }
    }
};

} // namespace benchsupport

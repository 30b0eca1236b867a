// What every test that runs the real hub starts from: the installed art, a store in a temporary
// folder, a fake clock, a fake game service, and a stage on a device of a chosen size.
#pragma once

#include "Main.h"
#include "game/dive/Game.h"
#include "game/hud/HUDManager.h"
#include "platform/TempFolder.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/device/Device.h"
#include "platform/display/Stage.h"
#include "platform/gameservice/FakeGameService.h"
#include "platform/random/Random.h"
#include "platform/render/Install.h"
#include "platform/store/LocalStore.h"
#include "platform/time/Clock.h"
#include "utils/DiveLink.h"
#include "vorn/framework/SaveSettings.h"
#include "vorn/framework/ScreenMetrics.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace testing_support {

struct HubStage : ::testing::Test {
    TempFolder dir;
    platform::ManualClock clock;
    std::unique_ptr<platform::ClockScope> useClock;
    std::shared_ptr<platform::Stage> stage;
    std::shared_ptr<Main> hub;
    std::unique_ptr<platform::FakeGameService> service =
        std::make_unique<platform::FakeGameService>();
    int tick = 0;

    static void SetUpTestSuite() {
        platform::render::install();
        if (!platform::assets().loaded()) {
            platform::assets().loadInstalled();
        }
    }

    void SetUp() override {
        useClock = std::make_unique<platform::ClockScope>(clock);
        // The missions a new profile draws come from the shared random source: each case starts
        // it as a process does, whatever ran before it.
        platform::random().seed(1);
    }

    // A device of that size and density, active, with an empty stage on it at 30 frames a second.
    void makeStage(int width, int height, double density) {
        platform::device().reset();
        platform::device().setScreenSize(width, height);
        platform::device().setFullScreenSize(width, height);
        platform::device().setDensity(density);
        platform::device().setActive(true);
        stage = platform::make<platform::Stage>(width, height);
        stage->setFrameRate(30);
    }

    std::unique_ptr<vorn::framework::SaveSettings> openStore() {
        return std::make_unique<vorn::framework::SaveSettings>(
            platform::LocalStore::openAt(dir.path(), "Settings"), "Settings",
            [this] { return clock.millis(); });
    }

    // The hub and its stage taken down; the store stays.
    void disposeHub() {
        if (hub) {
            hub->dispose();
            hub.reset();
        }
        if (stage) {
            stage->dispose();
            stage.reset();
        }
    }

    // A fresh service and tick count for the next run.
    void renewService() {
        service->dispose();
        service = std::make_unique<platform::FakeGameService>();
        tick = 0;
    }

    // The device, the screen metrics and the clock as they were before the test.
    void releaseDevice() {
        platform::device().reset();
        vorn::framework::ScreenMetrics::reset();
        useClock.reset();
    }

    void ticks(int n) {
        for (int i = 0; i < n; ++i) {
            ++tick;
            stage->tick();
            clock.advance(1000.0 / 30.0);
        }
    }
};

// What the hint service asks of the running dive, answered from the hub's dive on its statics:
// the hint tests link it again after the start-up has taken the hub's own link away.
class LiveDive : public utils::DiveLink {
public:
    bool isDiveRunning() const override { return Main::gameModule != nullptr; }
    bool isDiveComplete() const override {
        return Main::gameModule != nullptr && Main::gameModule->isDiveComplete();
    }
    void pauseDive() override { Main::gameModule->pause(); }
    void giveReward(const std::string& rewards) override { Main::gameModule->giveReward(rewards); }
    void showCollectionPopUp(const std::string& name) override {
        Main::hudMan->showCollectionPopUp(name);
    }
    void showAllCollectionsCompletePopUp() override {
        Main::hudMan->showAllCollectionsCompletePopUp();
    }
};

} // namespace testing_support

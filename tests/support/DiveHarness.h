// The dive as the program runs it, for every dive test: the real hub started on a stage of a
// chosen size (the installed data files, art and sounds, a store in a temporary folder, a fake
// clock and a fake game service), then a dive started through `Main::startGame`, or a dive of
// the test's own `Game` subclass built over the same tables and HUD.
#pragma once

#include "Main.h"
#include "game/data/ContentTables.h"
#include "game/data/GenParamsData.h"
#include "game/dive/Game.h"
#include "game/hud/HUDManager.h"
#include "platform/audio/SoundMixer.h"
#include "platform/display/Sprite.h"
#include "platform/files/AppFiles.h"
#include "support/HubStage.h"
#include "utils/TutorialManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace divetest {

struct DiveHarness : testing_support::HubStage {
    // A dive the test built itself (`startOwnDive`), with the HUD it made for it.
    std::shared_ptr<game::Game> ownDive;
    std::unique_ptr<game::HUDManager> ownHud;
    std::shared_ptr<platform::Sprite> ownHudLayer;
    std::shared_ptr<platform::Sprite> ownPathLayer;

    void TearDown() override {
        stopHub();
        // Nothing pulls the shared mixer in these tests, so what a test left sounding would hold
        // its channel into the next test: all 32 fill up and later sounds never start.
        platform::SoundMixer::shared().stopAll();
        releaseDevice();
    }

    // The hub's start-up on a screen of that size; the splash is up, no dive yet.
    void startHub(int width = 960, int height = 640, double density = 160) {
        makeStage(width, height, density);
        hub = platform::make<Main>(openStore(), service.get());
        stage->addChild(hub);
        ASSERT_NE(Main::tileTypes, nullptr) << "the start-up read no tables";
        // A new profile's hints would stop the dives these tests drive; the hint tests link
        // them again.
        Main::tutorialMan->setDiveLink(nullptr);
    }

    // A dive through the hub, as the program starts one.
    game::Game& startDive(const std::string& boost = game::Game::NO_BOOST, int width = 960,
                          int height = 640) {
        if (!hub) {
            startHub(width, height);
        }
        hub->startGame(boost);
        return *Main::gameModule;
    }

    // A dive of the test's own class over the hub's tables, with a HUD made as the hub makes
    // it; the hub's hand-over is not listening to it.
    template <class T = game::Game>
    std::shared_ptr<T> startOwnDive(const std::string& boost = game::Game::NO_BOOST,
                                    const game::GenParamsData* genParams = nullptr) {
        if (!hub) {
            startHub();
        }
        ownHudLayer = platform::make<platform::Sprite>();
        ownPathLayer = platform::make<platform::Sprite>();
        ownHud = std::make_unique<game::HUDManager>(ownHudLayer, ownPathLayer);
        Main::hudMan = ownHud.get();
        auto dive = platform::make<T>(
            *Main::tileTypes,
            genParams ? *genParams : static_cast<const game::GenParamsData&>(*Main::genParams),
            hub->templateData(), hub->locationData(), Main::actorData, Main::upgrades,
            hub->lootData(), hub->creatureData(), hub->coral(), boost);
        ownDive = dive;
        Main::gameModule = dive.get();
        hub->addChild(dive);
        hub->addChild(ownPathLayer);
        hub->addChild(ownHudLayer);
        return dive;
    }

    // Takes the test's own dive down as the hub's hand-over does.
    void endOwnDive() {
        if (!ownDive) {
            return;
        }
        ownDive->dispose();
        ownDive.reset();
        Main::gameModule = nullptr;
        ownHud->dispose();
        ownHud.reset();
        Main::hudMan = nullptr;
        ownHudLayer.reset();
        ownPathLayer.reset();
    }

    void stopHub() {
        endOwnDive();
        disposeHub();
        renewService();
    }

    game::Game& game() const { return *Main::gameModule; }
    game::HUDManager& hud() const { return *Main::hudMan; }

    // Key down or up, dispatched by the next tick.
    void key(std::uint32_t keyCode, bool down) { stage->queueKey(down, keyCode); }
};

} // namespace divetest

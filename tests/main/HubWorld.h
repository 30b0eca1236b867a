// The real hub on a stage, as the program starts it: the installed data files and art, a store
// in a temporary folder, a fake clock, a device of a chosen size and density, and a scriptable
// game service. Every screen event the hub hears is logged with its tick.
#pragma once

#include "Main.h"
#include "game/dive/Game.h"
#include "game/dive/Player.h"
#include "game/hud/HUDManager.h"
#include "menu/main/MenuBkManager.h"
#include "menu/popups/MissionCompletePopUp.h"
#include "platform/audio/SoundMixer.h"
#include "platform/files/AppFiles.h"
#include "platform/input/KeyboardEvent.h"
#include "platform/random/Random.h"
#include "platform/trace/Trace.h"
#include "support/HubStage.h"
#include "utils/TutorialManager.h"
#include "vorn/framework/Screen.h"
#include "vorn/framework/ScreenEvent.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hubtest {

using vorn::framework::ScreenEvent;

// A screen or pop-up whose class is not built yet: asked to leave, it slides out in 10 frames and
// reports its exit under the name its class will send.
class StandInScreen : public vorn::framework::Screen {
public:
    explicit StandInScreen(std::string outName)
        : Screen("DeveloperScreen_design"), outName(std::move(outName)) {
        if (screenAsset) {
            screenAsset->gotoAndStop(1);
        }
        addEventListener(
            platform::Event::ENTER_FRAME,
            [this](platform::Event&) {
                if (leaving > 0 && --leaving == 0) {
                    ScreenEvent out(ScreenEvent::SCREEN_OUT, this->outName);
                    dispatchEvent(out);
                }
            },
            scope);
    }
    void transitionOut(bool) override { leaving = 10; }
    std::string outName;
    int leaving = 0;
    platform::ListenerScope scope;
};

// The names the stand-ins report on leaving, by class.
inline const std::map<std::string, std::string>& standInExits() {
    static const std::map<std::string, std::string> exits = {
        {"menu.PauseScreen", "Pause screen exit"},
        {"menu.EmergencyScreen", "Emergency screen"},
        {"menu.MissionCompletePopUp", "Mission complete popup"},
    };
    return exits;
}

struct HubWorld : testing_support::HubStage {
    std::vector<std::string> heard;
    // Runs on the new hub before it goes on the stage (where its start-up runs).
    std::function<void(Main&)> beforeStartUp;

    void TearDown() override {
        stop();
        platform::setFileAccessLog(nullptr);
        releaseDevice();
    }

    // Ends the run (the store stays) and gives the next one a fresh service.
    void stop() {
        disposeHub();
        // Nothing pulls the shared mixer in these tests, so what a run left sounding, and every
        // voice the hub stopped (its release fade never rendered), would hold its channel into
        // the next run, within a test as across tests: all 32 fill up and later sounds never
        // start.
        platform::SoundMixer::shared().stopAll();
        renewService();
        heard.clear();
    }

    // A plain dive on the random seed `seed`, started as the review start starts one, run until
    // the fade-in is over and the diver rests on the seabed.
    void startRestingDive(std::uint64_t seed, int width, int height) {
        platform::random().seed(seed);
        beforeStartUp = [](Main& hub) { hub.setReviewStart("", std::string("No boost")); };
        start(width, height);
        ASSERT_NE(Main::gameModule, nullptr);
        const auto diver = [] { return Main::gameModule->player(); };
        for (int i = 0; i < 600 && !(diver()->behaviourState() == game::Player::STATE_IDLE &&
                                     diver()->isAtRest() && !Main::gameModule->isFadingIn());
             ++i) {
            ticks(1);
        }
        ASSERT_EQ(diver()->behaviourState(), game::Player::STATE_IDLE);
    }

    // Builds the hub on a stage of that size; the start-up runs as it goes on the stage.
    void start(int width = 960, int height = 640, double density = 160, bool withService = true) {
        makeStage(width, height, density);
        hub = platform::make<Main>(openStore(), withService ? service.get() : nullptr);
        for (const std::string& type :
             {ScreenEvent::BUTTON_CLICKED, ScreenEvent::SCREEN_OUT, ScreenEvent::SCREEN_INIT}) {
            hub->addEventListener(
                type,
                [this](platform::Event& e) {
                    if (auto* s = dynamic_cast<ScreenEvent*>(&e)) {
                        heard.push_back(std::to_string(tick) + " " + s->type() + " " + s->name);
                    }
                },
                platform::ListenerOwner::strong());
        }
        if (beforeStartUp) {
            beforeStartUp(*hub);
        }
        stage->addChild(hub);
        // A new profile's hints would stop the dives these tests drive; the hint tests link
        // them again.
        if (Main::tutorialMan != nullptr) {
            Main::tutorialMan->setDiveLink(nullptr);
        }
    }

    // Runs until the tick count reaches `frame` (the tick on which frame `frame` plays).
    void tickTo(int frame) { ticks(frame - tick); }

    // Press and release, dispatched by the next tick.
    void tap(double x, double y) {
        stage->queuePointer(platform::PointerKind::Down, x, y);
        stage->queuePointer(platform::PointerKind::Up, x, y);
        ticks(1);
    }

    // A mission completed mid-dive brings its pop-up over the paused dive: OK is pressed once it
    // shows, as a player would. False when no such pop-up is up or its OK never came.
    bool closeMissionPopUp(int limit = 600) {
        auto* shown = dynamic_cast<menu::MissionCompletePopUp*>(hub->popUp().get());
        if (shown == nullptr) {
            return false;
        }
        for (int i = 0; i < limit; ++i) {
            auto ok =
                shown->animHolder() ? shown->animHolder()->getChildByName("OkButton") : nullptr;
            if (ok && ok->visible() && ok->stage() != nullptr) {
                const auto b = ok->getBounds(stage.get());
                tap(b.left() + b.width / 2, b.top() + b.height / 2);
                ticks(20);
                return true;
            }
            ticks(1);
        }
        return false;
    }

    // Whatever stopped the dive for the player, closed as a player would: the mission pop-up's
    // OK, or the HUD pop-up's Next and OK until its queue is through. False when nothing was up
    // or it never closed.
    bool closePausingPopUp(int limit = 600) {
        if (closeMissionPopUp(limit)) {
            return true;
        }
        game::HUDManager* hud = Main::hudMan;
        if (hud == nullptr || !hud->isPopUpShowing()) {
            return false;
        }
        for (int i = 0; i < limit && hud->isPopUpShowing(); ++i) {
            for (const auto& button : {hud->popUpOkButton(), hud->popUpNextButton()}) {
                if (button && button->visible() && button->stage() != nullptr) {
                    const auto b = button->getBounds(stage.get());
                    tap(b.left() + b.width / 2, b.top() + b.height / 2);
                    break;
                }
            }
            ticks(1);
        }
        ticks(20);
        return !hud->isPopUpShowing();
    }

    // Every screen and pop-up of the hub that has no class yet gets a stand-in (the main menu too,
    // when asked, so that moves away from it need no real menu).
    void registerStandIns(bool mainMenuToo = false) {
        auto& registry = hub->screenRegistry();
        for (const std::string& name : Main::SCREENS) {
            if (!registry.hasScreen(name) || (mainMenuToo && name == Main::MAIN_MENU)) {
                const auto exit = standInExits().find(name);
                const std::string out = exit != standInExits().end() ? exit->second : "Stand-in";
                registry.registerScreen(
                    name, [out](bool) { return std::make_shared<StandInScreen>(out); });
            }
        }
        for (const std::string& name : Main::POP_UPS) {
            if (!registry.hasPopUp(name)) {
                const auto exit = standInExits().find(name);
                const std::string out = exit != standInExits().end() ? exit->second : "Stand-in";
                registry.registerPopUp(name,
                                       [out] { return std::make_shared<StandInScreen>(out); });
            }
        }
    }

    // Every sound id the hub plays from now on.
    std::vector<std::string> sounds;
    void watchSounds() {
        hub->setSoundWatch([this](const std::string& id) { sounds.push_back(id); });
    }

    std::size_t heardCount(const std::string& entry) const {
        std::size_t n = 0;
        for (const std::string& line : heard) {
            n += line.size() >= entry.size() &&
                 line.compare(line.size() - entry.size(), entry.size(), entry) == 0;
        }
        return n;
    }
};

} // namespace hubtest

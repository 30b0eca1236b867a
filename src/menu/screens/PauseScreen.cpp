// The pause screen.
#include "menu/screens/PauseScreen.h"

#include "Main.h"
#include "menu/screens/MissionLozenge.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/input/MouseEvent.h"
#include "utils/PreferencesManager.h"
#include "utils/TutorialManager.h"
#include "vorn/framework/ScreenMetrics.h"

namespace menu {

using platform::DisplayObjectContainer;
using platform::Event;
using platform::MouseEvent;
using platform::MovieClip;
using vorn::framework::ScreenMetrics;

// Puts together the screen shown over a paused dive and passes the player's choices on as named
// messages. The design clip and its "Holder" panel each have a timeline, and playBoth sends them
// to the same label so that they move as one. The constructor needs both parts and leaves the
// screen unwired when either is missing. Clicks then end in send, through armButton or onSound,
// except resume, which calls exit. Resume and sound do nothing once the screen is leaving.
PauseScreen::PauseScreen(bool isNesting) : MenuScreen(DESIGN, isNesting) {
    auto holder = panel();
    if (!screenAsset || !holder) {
        return;
    }
    // The panel stands centred on the screen, whatever its height.
    const double scale = ScreenMetrics::menuScaler > 0 ? ScreenMetrics::menuScaler : 1.0;
    // An offset of 60 with a scaler of 2 puts the panel at 30. A scaler of zero or less counts as
    // 1, so there is no division by zero.
    holder->setY(ScreenMetrics::menuOffsetY / scale);

    if (auto missions = holder->getChildByNameAs<DisplayObjectContainer>("MissionsContainer")) {
        // The slots are numbered from 1 because the number is part of the child's name, "Mission1"
        // to "Mission3". A row the design lacks is skipped and the others are still filled.
        for (int slot = 1; slot <= 3; ++slot) {
            auto row = missions->getChildByNameAs<DisplayObjectContainer>("Mission" +
                                                                          std::to_string(slot));
            if (!row) {
                continue;
            }
            // The placeholder goes before the lozenge is added, otherwise both would be drawn in
            // the same row.
            if (auto placeholder = row->getChildByName("MissionHolder")) {
                row->removeChild(placeholder);
            }
            row->addChild(
                platform::make<MissionLozenge>(slot, MissionLozenge::MISSION_TYPE_DIVE_PROGRESS));
        }
    }

    playBoth(isNesting ? TOP_IN : LEFT_IN);

    auto buttons = buttonHolder();
    auto soundOn = buttons ? buttons->getChildByName("SoundOnButton") : nullptr;
    auto soundOff = buttons ? buttons->getChildByName("SoundOffButton") : nullptr;
    // With no preferences the sound counts as on, so "SoundOnButton" is the one shown.
    const bool muted = Main::preferences != nullptr && Main::preferences->soundMute();
    if (soundOn && soundOff) {
        soundOff->setVisible(muted);
        soundOn->setVisible(!muted);
    }

    if (buttons) {
        armButton(buttons->getChildByName("HelpButton"), PAUSE_HELP);
    }
    // Both buttons get the same handler, as only one of them is visible at a time and a click on
    // either means a switch to the other state.
    for (const auto& sound : {soundOn, soundOff}) {
        if (sound) {
            sound->addEventListener(
                MouseEvent::CLICK, [this](Event&) { onSound(); }, buttonScope);
        }
    }
    auto pauseButtons = holder->getChildByNameAs<DisplayObjectContainer>("PauseButtons");
    if (pauseButtons) {
        armButton(pauseButtons->getChildByName("EndDiveButton"), PAUSE_END_DIVE);
        if (auto resume = pauseButtons->getChildByName("ResumeDiveButton")) {
            resume->addEventListener(
                MouseEvent::CLICK,
                [this](Event&) {
                    // A second click while the clips are sliding out would start the exit
                    // animation again from its first frame.
                    if (!isGoingOut()) {
                        exit();
                    }
                },
                buttonScope);
        }
    }
    armButton(holder->getChildByName("SuppliesButton"), PAUSE_SUPPLIES);

    if (Main::tutorialMan != nullptr) {
        Main::tutorialMan->cancelStep(utils::TutorialManager::MISSIONS, MISSIONS_HINT_DISMISSALS);
    }
}

std::shared_ptr<MovieClip> PauseScreen::panel() const {
    return screenAsset ? screenAsset->getChildByNameAs<MovieClip>("Holder") : nullptr;
}

void PauseScreen::exit() {
    playBoth(TOP_OUT);
}

// The way out depends on where the player goes: to the left when another screen is nested, over
// the top otherwise, as in exit.
void PauseScreen::playOut(bool isNesting) {
    playBoth(isNesting ? LEFT_OUT : TOP_OUT);
}

void PauseScreen::playBoth(const std::string& label) {
    if (screenAsset) {
        screenAsset->gotoAndPlay(label);
    }
    if (auto holder = panel()) {
        holder->gotoAndPlay(label);
    }
}

void PauseScreen::onSound() {
    if (isGoingOut()) {
        return;
    }
    auto buttons = buttonHolder();
    auto soundOn = buttons ? buttons->getChildByName("SoundOnButton") : nullptr;
    auto soundOff = buttons ? buttons->getChildByName("SoundOffButton") : nullptr;
    // Judged before the hub flips the switch: muted now means sound comes back.
    const bool muted = Main::preferences != nullptr && Main::preferences->soundMute();
    if (soundOn && soundOff) {
        // The reverse of the assignment in the constructor, because this shows the state after the
        // switch. If the sound was muted, "SoundOnButton" appears and "SoundOffButton" goes.
        soundOn->setVisible(muted);
        soundOff->setVisible(!muted);
    }
    send(PAUSE_SOUND_FX);
}

} // namespace menu

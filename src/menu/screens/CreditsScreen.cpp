// The credits screen.
#include "menu/screens/CreditsScreen.h"

#include "Main.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/input/MouseEvent.h"
#include "platform/trace/Trace.h"
#include "utils/InventoryManager.h"
#include "utils/PreferencesManager.h"
#include "vorn/utils/AudioManager.h"

#include <vector>

namespace menu {

using platform::DisplayObject;
using platform::DisplayObjectContainer;
using platform::Event;
using platform::MouseEvent;
using platform::MovieClip;

// Runs a timed credits roll above a bobbing boat. The constructor looks up the named design clips,
// measures the tune, turns its length into a step per frame and adds the frame listener last, once
// the values it reads are set. From then on onFrame drives the screen: it counts ticks, starts the
// tune and the crew, moves the roll and, when the roll has reached its end, does the closing work
// a single time. onSound swaps the two sound buttons and sends a message, but leaves the mute
// setting itself alone.
CreditsScreen::CreditsScreen(bool isNesting) : MenuScreen(DESIGN, isNesting) {
    playIn();
    auto holder = buttonHolder();
    if (!holder) {
        // Without the holder no frame listener is added either, so the tune and the reward do not
        // come.
        return;
    }
    trackBackdrop(holder);

    credits_ = holder->getChildByNameAs<MovieClip>("CreditsRoll");
    if (auto entries = credits_
                           ? credits_->getChildByNameAs<DisplayObjectContainer>("CreditsHolder")
                           : nullptr) {
        // The snapshots join the same holder: take the entries first.
        std::vector<std::shared_ptr<DisplayObject>> shown;
        for (int i = 0; i < entries->numChildren(); ++i) {
            shown.push_back(entries->getChildAt(i));
        }
        for (const auto& entry : shown) {
            labels().show(entry);
        }
    }

    auto boat = holder->getChildByName("Boat");
    auto marker = holder->getChildByName("WaveMarker");
    if (boat) {
        waveEffect_ = platform::make<WaveEffect>(static_cast<std::int32_t>(boat->width()), 200, 20,
                                                 WATER_COLOUR, 0.75);
        waveEffect_->setX(boat->x());
        // Without a marker the water line falls back to the boat's own y.
        waveEffect_->setY(marker ? marker->y() : boat->y());
        // Above everything else in the group, so the water covers the hull.
        holder->addChild(waveEffect_);
        // The crew holds still until onFrame sends it to SongStart together with the tune.
        if (auto member = crew()) {
            member->stop();
        }
        shipBobber = std::make_unique<Bobber>(boat, 1, 2);
    }

    // The roll runs for the tune's length: started for one play to be measured, stopped again.
    double tuneLength = 0;
    if (Main::audio != nullptr) {
        auto channel = Main::audio->playMusic(CREDITS_TUNE, 1);
        if (channel) {
            tuneLength = Main::audio->musicDuration();
        }
        Main::audio->stopMusic(channel);
    }
    if (musicLengthFor(tuneLength) <= 0) {
        // Without the tune the length read would be an earlier tune's, or none at all; a tune
        // shorter than the delays would send the roll downwards for ever.
        platform::trace("Credits tune not measured; the roll takes", FALLBACK_TUNE_MS, "ms");
        tuneLength = FALLBACK_TUNE_MS;
    }
    musicLength_ = musicLengthFor(tuneLength);
    // A tune of 120000 ms gives a roll of 119000 ms, or 3570 frames, and a step of -4774 / 3570,
    // about -1.34 a frame. The roll sets off a second before the tune and so ends two seconds
    // before it. This counts on the design placing the clip at CREDIT_ROLL_START_Y, since its y is
    // not set here.
    creditRollSpeed_ = rollSpeedFor(tuneLength);

    auto soundOn = holder->getChildByName("SoundOnButton");
    auto soundOff = holder->getChildByName("SoundOffButton");
    // With no preferences the sound counts as on.
    const bool muted = Main::preferences != nullptr && Main::preferences->soundMute();
    if (soundOn && soundOff) {
        soundOff->setVisible(muted);
        soundOn->setVisible(!muted);
    }
    armButton(holder->getChildByName("BackButton"), CREDITS_BACK);
    for (const auto& sound : {soundOn, soundOff}) {
        if (sound) {
            sound->addEventListener(
                MouseEvent::CLICK, [this](Event&) { onSound(); }, buttonScope);
        }
    }
    addEventListener(
        Event::ENTER_FRAME, [this](Event&) { onFrame(); }, frameScope);
}

std::shared_ptr<MovieClip> CreditsScreen::crew() const {
    auto holder = buttonHolder();
    auto boat = holder ? holder->getChildByNameAs<DisplayObjectContainer>("Boat") : nullptr;
    return boat ? boat->getChildByNameAs<MovieClip>("Crew") : nullptr;
}

void CreditsScreen::onFrame() {
    ++ticks_;
    // isMusicPlaying_ works as a latch and is set even without an audio manager, so the crew still
    // performs and this block runs once.
    if (!isMusicPlaying_ && ticks_ >= MUSIC_START_TICKS) {
        if (Main::audio != nullptr) {
            Main::audio->playMusic(CREDITS_TUNE, 1);
        }
        if (auto member = crew()) {
            member->gotoAndPlay(SONG_START);
        }
        isMusicPlaying_ = true;
    }
    if (credits_) {
        // The test comes before the move, so the last step may pass the end line, and the closing
        // work waits for the following frame.
        if (credits_->y() > CREDIT_ROLL_END_Y) {
            credits_->setY(credits_->y() + creditRollSpeed_);
        } else if (!isComplete_) {
            if (Main::audio != nullptr) {
                Main::audio->musicFadeTo(AMBIENT_TUNE, AMBIENT_THRESHOLD, AMBIENT_FADE_RATE);
            }
            if (Main::inventory != nullptr) {
                Main::inventory->unlockShip(REWARD_SHIP);
            }
            isComplete_ = true;
        }
    }
    if (waveEffect_) {
        waveEffect_->update();
    }
    if (shipBobber) {
        shipBobber->update();
    }
}

void CreditsScreen::onSound() {
    if (isGoingOut()) {
        return;
    }
    auto holder = buttonHolder();
    auto soundOn = holder ? holder->getChildByName("SoundOnButton") : nullptr;
    auto soundOff = holder ? holder->getChildByName("SoundOffButton") : nullptr;
    // Judged before the hub flips the switch: muted now means sound comes back.
    const bool muted = Main::preferences != nullptr && Main::preferences->soundMute();
    // The reverse of the constructor's rule, because the buttons must match the setting as it will
    // be after the flip.
    if (soundOn && soundOff) {
        soundOn->setVisible(muted);
        soundOff->setVisible(!muted);
    }
    send(CREDITS_SOUND_FX);
}

void CreditsScreen::dispose() {
    if (isDisposed()) {
        return;
    }
    // onFrame uses the bobber, so the frame listener's scope goes first.
    frameScope.reset();
    shipBobber.reset();
    MenuScreen::dispose();
}

} // namespace menu

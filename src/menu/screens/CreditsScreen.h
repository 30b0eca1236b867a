// The credits roll upwards over the sky, timed to end just before the credits tune, while the
// boat rides the water at the foot of the screen and its crew performs. A roll watched to its
// end unlocks the ship "Life".
#pragma once

#include "menu/MenuScreen.h"
#include "menu/main/Bobber.h"
#include "menu/main/WaveEffect.h"
#include "platform/display/MovieClip.h"
#include "platform/events/EventDispatcher.h"

#include <cstdint>
#include <memory>
#include <string>

namespace menu {

class CreditsScreen : public MenuScreen {
public:
    static inline const std::string DESIGN = "CreditsScreen_design";
    static inline const std::string CREDITS_BACK = "Credits screen back";
    static inline const std::string CREDITS_SOUND_FX = "Credit screen sound fx";
    static inline const std::string CREDITS_TUNE = "credits tune";
    static inline const std::string AMBIENT_TUNE = "ocean ambiance";
    static inline const std::string SONG_START = "SongStart";
    static inline const std::string REWARD_SHIP = "Life";
    static constexpr double CREDIT_ROLL_START_Y = 474;
    static constexpr double CREDIT_ROLL_END_Y = -4300;
    static constexpr double PRE_DELAY = 1000;
    static constexpr double POST_DELAY = -2000;
    // Frames before the tune starts, one second at 30 frames a second.
    static constexpr int MUSIC_START_TICKS = 30;
    static constexpr double FRAMES_PER_SECOND = 30;
    static constexpr double AMBIENT_THRESHOLD = 0.5;
    static constexpr double AMBIENT_FADE_RATE = 0.08;
    static constexpr std::uint32_t WATER_COLOUR = 0x4799E5;
    // The roll's pace when the tune cannot be played to be measured.
    static constexpr double FALLBACK_TUNE_MS = 120000;

    explicit CreditsScreen(bool isNesting = true);

    // The roll's running time for a tune of `tuneMs`, and its step a frame (negative: upwards).
    static double musicLengthFor(double tuneMs) { return PRE_DELAY + tuneMs + POST_DELAY; }
    static double rollSpeedFor(double tuneMs) {
        return (CREDIT_ROLL_END_Y - CREDIT_ROLL_START_Y) /
               (musicLengthFor(tuneMs) / 1000.0 * FRAMES_PER_SECOND);
    }

    double musicLength() const { return musicLength_; }
    double creditRollSpeed() const { return creditRollSpeed_; }
    int ticks() const { return ticks_; }
    bool isMusicPlaying() const { return isMusicPlaying_; }
    bool isComplete() const { return isComplete_; }
    const std::shared_ptr<platform::MovieClip>& credits() const { return credits_; }
    const std::shared_ptr<WaveEffect>& waveEffect() const { return waveEffect_; }

    void dispose() override;

private:
    std::shared_ptr<platform::MovieClip> crew() const;
    void onFrame();
    void onSound();

    double musicLength_ = 0;
    double creditRollSpeed_ = 0;
    int ticks_ = 0;
    bool isMusicPlaying_ = false;
    bool isComplete_ = false;
    std::shared_ptr<platform::MovieClip> credits_;
    std::shared_ptr<WaveEffect> waveEffect_;
    std::unique_ptr<Bobber> shipBobber;
    platform::ListenerScope frameScope;
};

} // namespace menu

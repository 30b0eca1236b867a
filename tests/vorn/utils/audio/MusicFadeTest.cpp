// The music machine on its 200 ms tick: cross-fade tick counts for the rates and thresholds the
// game uses, fade-in volumes, requests for the music already playing or waiting, fade-outs, and
// the music mute that remembers what was playing.
#include "AudioWorld.h"

using namespace audiotest;

namespace {
// Absorbs the rounding left when the tests repeat a fade's additions and subtractions themselves.
constexpr double EPS = 1e-12;
}

// Each case cross-fades from a to b and records three ticks: when b starts, when a stops and when
// b is at full volume. b starts on the first tick that takes a's level under the threshold. At
// rate 0.08 and threshold 0.5, six ticks leave 0.52 and the seventh leaves 0.44, so b starts on 7;
// a is at 0.04 after twelve ticks and stops on 13.
TEST_F(AudioWorld, CrossFadeTickCountsFollowTheRateAndTheThreshold) {
    struct Case {
        double rate, threshold;
        int nextStartsOn, oldStopsOn, fadeInSteps;
    };
    // The 11s at rate 0.1 come from binary rounding: ten subtractions of 0.1 from 1 leave a tiny
    // positive rest, and ten additions to 0 end just under 1, so both directions need an eleventh
    // tick.
    const Case cases[] = {
        {0.1, 0.5, 6, 11, 11},
        {0.1, 0.2, 9, 11, 11},
        {0.1, 0.0, 11, 11, 11},
        {0.08, 0.5, 7, 13, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("rate " + std::to_string(c.rate) + " threshold " +
                     std::to_string(c.threshold));
        auto old = audio->playMusic("music a");
        ASSERT_NE(old, nullptr);
        audio->musicFadeTo("music b", c.threshold, c.rate);
        // The old music leaves the current slot at once, so until b starts there is no current
        // music, only a fading one and a waiting id.
        EXPECT_EQ(audio->currMusic(), nullptr);
        EXPECT_EQ(audio->fadeOutMusic(), old);
        EXPECT_EQ(audio->nextMusic(), "music b");
        int started = 0, stopped = 0, full = 0;
        double level = 1;
        // The cap of 40 ends the loop even if a fade never finishes; the tick checks below then
        // fail instead of the test hanging.
        for (int t = 1; t <= 40 && !(stopped && full); ++t) {
            tick();
            if (!stopped) {
                level -= c.rate;
                // A filled fade-out slot means the old music still sounds, at its fade level times
                // the entry volume of 0.5. The first tick that finds the slot empty is the stop
                // tick.
                if (audio->fadeOutMusic()) {
                    EXPECT_NEAR(volumeOf(old), level * 0.5, EPS) << "tick " << t;
                } else {
                    stopped = t;
                    EXPECT_FALSE(old->channelRef->isPlaying());
                }
            }
            if (!started && idOf(audio->currMusic()) == "music b") {
                started = t;
                EXPECT_EQ(volumeOf(audio->currMusic()), 0.0) << "its first step comes next tick";
                EXPECT_EQ(audio->nextMusic(), std::nullopt);
            } else if (started && !full && audio->fadeState() == AudioManager::FADE_IDLE) {
                full = t;
                EXPECT_EQ(volumeOf(audio->currMusic()), 0.5);
            }
        }
        EXPECT_EQ(started, c.nextStartsOn);
        EXPECT_EQ(stopped, c.oldStopsOn);
        // In the first case b starts on tick 6 and is full on tick 17, which makes 11 steps.
        EXPECT_EQ(full - started, c.fadeInSteps);
        // The stopped music's fade level is back to 1 for its next start.
        EXPECT_EQ(audio->entry("music a")->fadeLevel, 1.0);
        EXPECT_EQ(activeIds(), (std::vector<std::string>{"music b"}));
        audio->playMusic("music a");
        tick(2);
    }
}

// With no current music there is nothing to wait for, so the requested music starts inside the
// call, at level 0.
TEST_F(AudioWorld, AFadeInFromSilenceRisesByTheRateTimesTheEntryVolume) {
    audio->musicFadeTo("music a");
    auto music = audio->currMusic();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(audio->fadeState(), AudioManager::FADE_IN);
    EXPECT_EQ(volumeOf(music), 0.0);
    EXPECT_EQ(music->audioEntryRef->fadeLevel, 0.0);
    const double expected[] = {0.05, 0.1, 0.15, 0.2, 0.25, 0.3, 0.35, 0.4, 0.45, 0.5};
    for (int t = 1; t <= 10; ++t) {
        tick();
        EXPECT_NEAR(volumeOf(music), expected[t - 1], 1e-9) << "tick " << t;
        // At tick 10 the volume is 0.5 within the tolerance, but the summed level is still a hair
        // under 1, so the fade is not over.
        EXPECT_EQ(audio->fadeState(), AudioManager::FADE_IN) << "tick " << t;
    }
    tick();
    // The last step sets the level to exactly 1 rather than overshooting, which is why this
    // compares without a tolerance.
    EXPECT_EQ(volumeOf(music), 0.5);
    EXPECT_EQ(music->audioEntryRef->fadeLevel, 1.0);
    EXPECT_EQ(audio->fadeState(), AudioManager::FADE_IDLE);
    tick(3);
    EXPECT_EQ(volumeOf(music), 0.5);
    EXPECT_EQ(music->channelRef->soundTransform().pan, 0.0);
}

TEST_F(AudioWorld, RequestingTheCurrentOrWaitingMusicChangesOnlyTheRate) {
    audio->musicFadeTo("music a");
    auto music = audio->currMusic();
    tick(2);
    audio->musicFadeTo("music a", 0, 0.25);
    EXPECT_EQ(audio->currMusic(), music) << "neither restarted nor interrupted";
    tick();
    // Two ticks at 0.1 and one at the new 0.25 give 0.45: the level carries on from where it was,
    // and only the step size changes.
    EXPECT_NEAR(music->audioEntryRef->fadeLevel, 0.45, EPS);
    EXPECT_EQ(audio->fadeState(), AudioManager::FADE_IN);

    audio->musicFadeTo("music b");
    auto fading = audio->fadeOutMusic();
    ASSERT_EQ(fading, music);
    EXPECT_EQ(audio->fadeState(), AudioManager::FADE_IDLE) << "the fade-in stops where it was";
    tick();
    // With a current music again, asking for the waiting music only takes the new threshold
    // and rate.
    auto c = audio->playMusic("music c");
    audio->musicFadeTo("music b", 0.1, 0.05);
    EXPECT_EQ(audio->currMusic(), c);
    EXPECT_EQ(audio->fadeOutMusic(), fading);
    EXPECT_EQ(audio->nextMusic(), "music b");
    EXPECT_EQ(audio->threshold(), 0.1);
    EXPECT_EQ(audio->fadeRate(), 0.05);
    // b is missing because a waiting music is just an id; it gets a channel when it starts.
    EXPECT_EQ(activeIds(), (std::vector<std::string>{"music a", "music c"}));
}

// Two ticks bring a to 0.8, still above 0.5, so b is only waiting when c is requested. As no music
// is current, c starts immediately and b's id is dropped.
TEST_F(AudioWorld, ASecondCrossFadeBeforeTheFirstStartsBeginsAtOnceAndTheFirstNeverPlays) {
    auto a = audio->playMusic("music a");
    audio->musicFadeTo("music b", 0.5);
    tick(2);
    audio->musicFadeTo("music c", 0, 0.05);
    ASSERT_EQ(idOf(audio->currMusic()), "music c");
    EXPECT_EQ(audio->fadeState(), AudioManager::FADE_IN);
    EXPECT_EQ(audio->nextMusic(), std::nullopt);
    EXPECT_EQ(audio->fadeOutMusic(), a);
    // The old music goes on fading from 0.8 at the second call's rate: 16 more ticks to 0.
    for (int t = 1; t <= 40; ++t) {
        tick();
        for (const auto& id : activeIds()) {
            EXPECT_NE(id, "music b") << "tick " << t;
        }
        if (t == 15) {
            EXPECT_NEAR(volumeOf(a), (0.8 - 15 * 0.05) * 0.5, 1e-9);
        }
        if (t == 16) {
            EXPECT_EQ(audio->fadeOutMusic(), nullptr);
        }
    }
    EXPECT_EQ(activeIds(), (std::vector<std::string>{"music c"}));
}

TEST_F(AudioWorld, FadingOutKeepsTheThresholdAndStopsAnEarlierFade) {
    audio->playMusic("music a");
    audio->musicFadeTo("music b", 0.5);
    // b starts on the sixth tick and takes one fade-in step on the seventh, while a is still
    // fading at about 0.3. That fills both slots before the fade-out.
    tick(7);
    ASSERT_EQ(idOf(audio->currMusic()), "music b");
    auto oldA = audio->fadeOutMusic();
    ASSERT_NE(oldA, nullptr);
    audio->musicFadeOut(0.25);
    EXPECT_FALSE(oldA->channelRef->isPlaying()) << "the earlier fading music stops at once";
    EXPECT_EQ(idOf(audio->fadeOutMusic()), "music b");
    EXPECT_EQ(audio->currMusic(), nullptr);
    EXPECT_EQ(audio->fadeState(), AudioManager::FADE_IDLE);
    EXPECT_EQ(audio->threshold(), 0.5);
    // Even from full level, four steps of 0.25 would be enough to reach 0.
    tick(4);
    EXPECT_EQ(audio->fadeOutMusic(), nullptr);
    EXPECT_TRUE(audio->activeChannels().empty());
    // Without a current music it does nothing, and the rate stays.
    audio->musicFadeOut(0.5);
    EXPECT_EQ(audio->fadeRate(), 0.25);
}

TEST_F(AudioWorld, PlayMusicReplacesTheCurrentMusicAtOnceAndAWaitingFadeStillTakesOver) {
    auto a = audio->playMusic("music a", 1);
    ASSERT_NE(a, nullptr);
    // 22050 frames at 44100 a second are 500 ms.
    EXPECT_NEAR(audio->musicDuration(), 500.0, 1e-9);
    EXPECT_EQ(volumeOf(a), 0.5);
    auto b = audio->playMusic("music b");
    EXPECT_FALSE(a->channelRef->isPlaying());
    EXPECT_EQ(audio->currMusic(), b);

    audio->musicFadeTo("music c", 0.5);
    // Starting a by hand does not cancel the cross-fade: b goes on fading and c goes on waiting
    // for b's level, not for a.
    auto again = audio->playMusic("music a");
    tick(6);
    // The waiting music takes the current music's place, which stops rather than play on untracked.
    EXPECT_EQ(idOf(audio->currMusic()), "music c");
    EXPECT_FALSE(again->channelRef->isPlaying());
    // These bring b to its eleventh tick, where it stops, leaving c alone.
    tick(5);
    EXPECT_EQ(activeIds(), (std::vector<std::string>{"music c"}));
}

TEST_F(AudioWorld, MutedMusicIsRememberedAndComesBackAtFullVolume) {
    auto a = audio->playMusic("music a");
    audio->setMuteMusic(true);
    EXPECT_FALSE(a->channelRef->isPlaying());
    EXPECT_EQ(audio->currMusic(), nullptr);
    EXPECT_EQ(audio->suspendedMusicId(), "music a");
    EXPECT_TRUE(audio->activeChannels().empty());

    // While muted, cross-fades only change what comes back; music that is started plays silent.
    audio->musicFadeTo("music b");
    audio->musicFadeTo("music c");
    EXPECT_EQ(audio->suspendedMusicId(), "music c");
    EXPECT_TRUE(audio->activeChannels().empty());
    // Starting music directly while muted leaves the remembered id alone, so c and not b returns
    // below.
    auto silent = audio->play("music b", 0, 0.7);
    ASSERT_NE(silent, nullptr);
    EXPECT_EQ(volumeOf(silent), 0.0);
    EXPECT_EQ(silent->channelRef->soundTransform().pan, 0.0);
    audio->stopMusic(silent);

    audio->setMuteMusic(false);
    auto back = audio->currMusic();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(idOf(back), "music c");
    EXPECT_EQ(volumeOf(back), 0.5);
    EXPECT_EQ(audio->fadeState(), AudioManager::FADE_IDLE);
    EXPECT_EQ(audio->suspendedMusicId(), std::nullopt);
    EXPECT_TRUE(back->channelRef->isPlaying());
}

TEST_F(AudioWorld, MutingDuringACrossFadeStopsBothAndKeepsTheWaitingTrack) {
    audio->playMusic("music a");
    audio->musicFadeTo("music b", 0.5);
    tick(2);
    audio->setMuteMusic(true);
    EXPECT_EQ(audio->fadeOutMusic(), nullptr);
    EXPECT_EQ(audio->nextMusic(), std::nullopt);
    // Of the two, the waiting b is remembered rather than the fading a, since b was to play next.
    EXPECT_EQ(audio->suspendedMusicId(), "music b");
    // No leftover fade may start b while the mute is on.
    tick(10);
    EXPECT_TRUE(audio->activeChannels().empty());
    audio->setMuteMusic(false);
    EXPECT_EQ(idOf(audio->currMusic()), "music b");

    // Muted in the middle of a fade-in: the fading track is the current one.
    audio->musicFadeTo("music c", 0.5);
    tick(6);
    ASSERT_EQ(idOf(audio->currMusic()), "music c");
    audio->setMuteMusic(true);
    EXPECT_EQ(audio->suspendedMusicId(), "music c");
    EXPECT_EQ(audio->fadeState(), AudioManager::FADE_IDLE);
    audio->setMuteMusic(false);
    // c was muted at level 0, on the very tick it started, yet returns at its full entry volume:
    // the interrupted fade-in is not resumed.
    EXPECT_EQ(volumeOf(audio->currMusic()), 0.5);
}

TEST_F(AudioWorld, AMusicThatPlayedOutStillCountsAsCurrent) {
    auto a = audio->playMusic("music a", 1);
    // Renders 100 frames past the end of the single play; render also pumps the completion notice
    // that untracks the channel.
    render(22050 + 100);
    EXPECT_FALSE(a->channelRef->isPlaying());
    EXPECT_TRUE(audio->activeChannels().empty());
    EXPECT_EQ(audio->entry("music a")->instance, nullptr) << "a played-out file is dropped";
    EXPECT_EQ(audio->currMusic(), a);
    audio->musicFadeTo("music a");
    EXPECT_EQ(audio->currMusic(), a) << "its own id does nothing";
    audio->musicFadeTo("music b", 0.5);
    // The ended music still takes the fade-out slot, so b waits the usual six ticks although
    // nothing sounds.
    EXPECT_EQ(audio->fadeOutMusic(), a);
    tick(6);
    EXPECT_EQ(idOf(audio->currMusic()), "music b");
}

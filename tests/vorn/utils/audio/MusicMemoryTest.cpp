// Music is held decoded only while it plays: through a long run of cross-fades, whether a device
// pulls the mixer or the mixer keeps the run's time itself, the music in memory stays that of
// the playing track and the one fading in or out beside it.
#include "AudioWorld.h"

using namespace audiotest;

TEST_F(AudioWorld, CrossFadesThroughManyTracksHoldNoMoreThanTwo) {
    const std::vector<std::string> tracks = {"t1", "t2", "t3", "t4", "t5", "t6", "t7", "t8"};
    for (const auto& id : tracks) {
        writeMusic(id + ".mp3", "tone one second", tone(44100));
        audio->addExternalAudioItem(id, AudioManager::AUDIO_MUSIC, id + ".mp3", 0.5);
    }
    struct Case {
        const char* label;
        bool device;
    };
    for (const Case c : {Case{"a device pulls", true}, Case{"no device", false}}) {
        SCOPED_TRACE(c.label);
        mixer().followClock(!c.device);
        // One 200 ms fade step: the mixer moves on by its time, then the fade timer fires.
        auto step = [&] {
            if (c.device) {
                render(44100 / 5);
                tick();
            } else {
                tick();
                mixer().pump();
            }
        };
        ASSERT_EQ(platform::Sound::bytesHeld().streamed, 0u);
        audio->musicFadeTo(tracks[0]);
        const std::size_t oneTrack = platform::Sound::bytesHeld().streamed;
        ASSERT_GT(oneTrack, 0u);
        std::size_t most = 0;
        // The thresholds the game uses: the menus', a dive's change of depth, and none.
        const double thresholds[] = {0.5, 0.2, 0.0};
        for (int change = 1; change <= 30; ++change) {
            audio->musicFadeTo(tracks[static_cast<std::size_t>(change) % tracks.size()],
                               thresholds[change % 3]);
            for (int t = 0; t < 16; ++t) {
                step();
                most = std::max(most, platform::Sound::bytesHeld().streamed);
            }
            ASSERT_EQ(idOf(audio->currMusic()), tracks[change % tracks.size()]);
        }
        EXPECT_LE(most, 2 * oneTrack) << "tracks of " << oneTrack << " bytes";
        EXPECT_EQ(mixer().busyChannels(), 1) << "only the current track still sounds";
        audio->musicFadeOut();
        for (int t = 0; t < 12; ++t) {
            step();
        }
        step();
        EXPECT_EQ(platform::Sound::bytesHeld().streamed, 0u) << "nothing kept once all stopped";
    }
}

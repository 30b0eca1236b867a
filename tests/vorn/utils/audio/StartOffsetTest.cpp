// Start offsets of music files, measured from the digital silence in the decoded first tenth of
// a second of real generated MP3s, and applied to the start and to every loop.
#include "AudioWorld.h"

using namespace audiotest;

namespace {

// Where a lossy codec's tail after a tone ends: the first frame from which the decoded sound
// stays exactly silent. Measured, since it depends on the codec's frame grid.
std::size_t codecTailEnd(std::size_t toneFrames) {
    auto sound =
        platform::Sound::fromMp3(mp3Of("tail probe", tone(toneFrames + 3000, 0, toneFrames)));
    std::vector<float> all;
    std::size_t n = sound->extract(all, sound->frameCount());
    std::size_t end = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (all[2 * i] != 0.0f || all[2 * i + 1] != 0.0f) {
            end = i + 1;
        }
    }
    return end;
}

} // namespace

TEST_F(AudioWorld, TheStartOffsetIsTheSilentTimeInTheFirstTenthOfASecond) {
    const std::size_t tail = codecTailEnd(1000);
    ASSERT_GT(tail, 1000u);
    ASSERT_LT(tail + 2205, 4410u);
    struct Case {
        std::string name;
        std::vector<float> source;
        std::size_t silent; // exact-zero frames the decoded file must hold (the fixture's check)
        int offsetMs;
    };
    const Case cases[] = {
        // A file of nothing but its leading silence.
        {"silence 45", std::vector<float>(45 * 2, 0.0f), 45, 1},
        {"silence 44", std::vector<float>(44 * 2, 0.0f), 44, 0},
        // Silence counts wherever it lies in the first tenth, here after a tone.
        {"tail 45", tone(tail + 45, 0, 1000), 45, 1},
        {"tail 44", tone(tail + 44, 0, 1000), 44, 0},
        {"tail 2205", tone(tail + 2205, 0, 1000), 2205, 50},
        {"tone", tone(22050), 0, 0},
        // More silence than the first tenth holds.
        {"late tone", tone(14000, 6000), 4410, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeMusic(c.name + ".mp3", c.name, c.source);
        auto decoded = platform::Sound::fromMp3(mp3Of(c.name, c.source));
        ASSERT_NE(decoded, nullptr);
        ASSERT_EQ(silentFrames(*decoded), c.silent) << "the generated file is not as intended";
        EXPECT_EQ(AudioManager::startOffsetOf(*decoded), c.offsetMs);

        audio->addExternalAudioItem(c.name, AudioManager::AUDIO_MUSIC, c.name + ".mp3");
        auto channel = audio->play(c.name);
        ASSERT_NE(channel, nullptr);
        EXPECT_NEAR(channel->channelRef->position(), c.offsetMs, 0.5 / 44.1);
        audio->stopMusic(channel);
    }
}

TEST_F(AudioWorld, EveryLoopRestartsAtTheMeasuredOffset) {
    writeMusic("late.mp3", "late tone", tone(14000, 6000));
    audio->addExternalAudioItem("late", AudioManager::AUDIO_MUSIC, "late.mp3");
    auto decoded = platform::Sound::fromMp3(mp3Of("late tone", tone(14000, 6000)));
    ASSERT_NE(decoded, nullptr);
    const std::size_t total = decoded->frameCount();
    ASSERT_EQ(total, 14000u);
    const std::size_t offset = 4410; // 100 ms
    const std::size_t loopFrames = total - offset;

    auto channel = audio->play("late", 3);
    ASSERT_NE(channel, nullptr);
    auto out = render(loopFrames * 3 + 500);
    const auto& source = decoded->samples();
    for (std::size_t loop = 0; loop < 3; ++loop) {
        std::size_t mismatches = 0;
        for (std::size_t k = 0; k < loopFrames; ++k) {
            const std::size_t at = loop * loopFrames + k;
            for (int side = 0; side < 2; ++side) {
                if (std::abs(out[2 * at + side] - source[2 * (offset + k) + side]) > 1e-6f) {
                    ++mismatches;
                }
            }
        }
        EXPECT_EQ(mismatches, 0u) << "loop " << loop;
    }
    for (std::size_t f = loopFrames * 3; f < loopFrames * 3 + 500; ++f) {
        ASSERT_EQ(out[2 * f], 0.0f) << "frame " << f;
    }
    EXPECT_TRUE(audio->activeChannels().empty());
    EXPECT_EQ(audio->entry("late")->instance, nullptr);
}

TEST_F(AudioWorld, AFileStillHeldStartsAtZeroAndAFreshReadMeasuresAgain) {
    writeMusic("late.mp3", "late tone", tone(14000, 6000));
    audio->addExternalAudioItem("late", AudioManager::AUDIO_MUSIC, "late.mp3", 0.5);
    auto first = audio->play("late");
    auto second = audio->play("late");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NEAR(first->channelRef->position(), 100, 0.05);
    EXPECT_NEAR(second->channelRef->position(), 0, 0.05);
    audio->stopMusic(first);
    audio->stopMusic(second);

    // Muting and unmuting restarts the track at its offset, not where it was stopped.
    auto music = audio->playMusic("late");
    render(2000);
    EXPECT_NEAR(music->channelRef->position(), 100 + 2000 / 44.1, 0.05);
    audio->setMuteMusic(true);
    audio->setMuteMusic(false);
    ASSERT_NE(audio->currMusic(), nullptr);
    EXPECT_NEAR(audio->currMusic()->channelRef->position(), 100, 0.05);
    EXPECT_EQ(volumeOf(audio->currMusic()), 0.5);
}

TEST_F(AudioWorld, MusicStartsWithOnlyItsHeadDecodedAndItsDurationKnown) {
    const auto source = tone(3 * 44100);
    writeMusic("long.mp3", "tone three seconds", source);
    audio->addExternalAudioItem("three seconds", AudioManager::AUDIO_MUSIC, "long.mp3");
    auto music = audio->playMusic("three seconds");
    ASSERT_NE(music, nullptr);
    const auto& sound = music->channelRef->sound();
    EXPECT_EQ(sound->frameCount(), 3u * 44100u);
    EXPECT_DOUBLE_EQ(audio->musicDuration(), 3000.0);
    EXPECT_LT(sound->decodedFrames(), 44100u) << "more than the head decoded before it played";

    // Played, it decodes the rest, and the next loop starts on what was decoded first.
    const auto whole = platform::SoundDecoders::decodeMp3(mp3Of("tone three seconds", source));
    ASSERT_TRUE(whole.has_value());
    ASSERT_EQ(whole->size(), 3u * 44100u * 2u);
    const auto out = render(3 * 44100 + 500);
    EXPECT_FALSE(sound->streaming());
    EXPECT_TRUE(std::equal(whole->begin(), whole->end(), out.begin()));
    EXPECT_TRUE(std::equal(out.end() - 1000, out.end(), whole->begin()));
}

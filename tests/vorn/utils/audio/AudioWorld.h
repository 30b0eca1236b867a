// What the audio manager tests share: real effect WAVs and music MP3s written into a temporary
// installation folder, the shared mixer rendered offline, a fake clock with a manual 200 ms fade
// tick, and a scripted random source for group picks.
#pragma once

#include "Mp3Writer.h"
#include "WavWriter.h"
#include "platform/TempFolder.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "platform/audio/SoundMixer.h"
#include "platform/backend/sdlaudio/SdlAudioOutput.h"
#include "platform/files/AppFiles.h"
#include "platform/time/Clock.h"
#include "platform/time/Timer.h"
#include "platform/trace/Trace.h"
#include "vorn/utils/AudioManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace audiotest {

using vorn::utils::AudioChannel;
using vorn::utils::AudioManager;

// Two tones, one a side, from frame `from` to frame `to`; silence elsewhere.
inline std::vector<float> tone(std::size_t frames, std::size_t from = 0,
                               std::size_t to = static_cast<std::size_t>(-1)) {
    std::vector<float> s(frames * 2, 0.0f);
    for (std::size_t i = from; i < frames && i < to; ++i) {
        double t = static_cast<double>(i - from) / 44100.0;
        s[2 * i] = static_cast<float>(0.4 * std::sin(2 * M_PI * 440 * t + 0.3));
        s[2 * i + 1] = static_cast<float>(0.4 * std::cos(2 * M_PI * 330 * t));
    }
    return s;
}

// Encoding is the slow part: each source is encoded once per run.
inline const std::vector<std::uint8_t>& mp3Of(const std::string& key,
                                              const std::vector<float>& source) {
    static std::map<std::string, std::vector<std::uint8_t>> cache;
    auto it = cache.find(key);
    if (it == cache.end()) {
        it = cache.emplace(key, audiogen::Mp3Writer::encode(source)).first;
    }
    return it->second;
}

// Frames of digital silence (both sides exactly 0) in the decoded first tenth of a second.
inline std::size_t silentFrames(const platform::Sound& sound) {
    std::vector<float> head;
    std::size_t n = sound.extract(head, 4410);
    std::size_t zeros = 0;
    for (std::size_t i = 0; i < n; ++i) {
        zeros += head[2 * i] == 0.0f && head[2 * i + 1] == 0.0f ? 1 : 0;
    }
    return zeros;
}

struct AudioWorld : ::testing::Test {
    testing_support::TempFolder dir;
    platform::ManualClock clock;
    platform::ClockScope clockScope{clock};
    std::deque<double> draws;
    std::unique_ptr<AudioManager> audio;

    void SetUp() override {
        std::filesystem::create_directories(dir.path() / "assets" / "sounds");
        platform::setInstallDir(dir.path());
        platform::SdlAudioOutput::installWavDecoder();
        mixer().stopAll();
        writeEffect("SfxShort", 441);
        writeEffect("SfxLong", 44100);
        writeMusic("a.mp3", "tone half second", tone(22050));
        writeMusic("b.mp3", "tone half second", tone(22050));
        writeMusic("c.mp3", "tone half second", tone(22050));
        audio = std::make_unique<AudioManager>([this] {
            EXPECT_FALSE(draws.empty()) << "a draw nobody scripted";
            double d = draws.empty() ? 0.0 : draws.front();
            if (!draws.empty()) {
                draws.pop_front();
            }
            return d;
        });
        for (const char* id : {"a", "b", "c"}) {
            audio->addExternalAudioItem(std::string("music ") + id, AudioManager::AUDIO_MUSIC,
                                        std::string(id) + ".mp3", 0.5);
        }
        audio->addAudioItem("short", AudioManager::AUDIO_EFFECT, "SfxShort");
        audio->addAudioItem("long", AudioManager::AUDIO_EFFECT, "SfxLong", 2);
    }

    void TearDown() override {
        audio.reset();
        mixer().stopAll();
        mixer().followClock(false);
        platform::setInstallDir(SALTVANE_RUNTIME_DIR);
    }

    static platform::SoundMixer& mixer() { return platform::SoundMixer::shared(); }

    void writeFile(const std::string& rel, const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(dir.path() / rel, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    void writeEffect(const std::string& asset, std::size_t frames) {
        writeFile("assets/sounds/" + asset + ".wav", audiogen::WavWriter::encode(tone(frames), 2));
    }
    void writeMusic(const std::string& file, const std::string& key,
                    const std::vector<float>& source) {
        const auto& bytes = mp3Of(key, source);
        ASSERT_FALSE(bytes.empty()) << key;
        writeFile(file, bytes);
    }

    // The 200 ms fade timer, fired by hand.
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            clock.advance(AudioManager::FADE_INTERVAL_MS);
            platform::Timer::fireDue();
        }
    }

    // Renders the shared mixer offline and delivers the completion notices.
    std::vector<float> render(std::size_t frames) {
        std::vector<float> out(frames * 2);
        mixer().render(out.data(), frames);
        mixer().pump();
        return out;
    }

    static double volumeOf(const std::shared_ptr<AudioChannel>& c) {
        return c->channelRef->soundTransform().volume;
    }
    static std::string idOf(const std::shared_ptr<AudioChannel>& c) {
        return c ? c->audioEntryRef->id : "none";
    }
    // Ids of the tracked channels, in order.
    std::vector<std::string> activeIds() const {
        std::vector<std::string> ids;
        for (const auto& c : audio->activeChannels()) {
            ids.push_back(idOf(c));
        }
        return ids;
    }
};

} // namespace audiotest

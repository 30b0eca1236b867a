// Decoding real files: MP3 through libmpg123 (gapless), WAV assets through SDL, and what the
// SDL disk driver records of a headless run.
#include "Mp3Writer.h"
#include "WavWriter.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "platform/audio/SoundMixer.h"
#include "platform/backend/sdlaudio/SdlAudioOutput.h"
#include "platform/files/AppFiles.h"
#include "platform/trace/Trace.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <thread>
#include <unistd.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Two tones, different on each side, after `zeros` frames of digital silence.
std::vector<float> toneSource(std::size_t zeros, std::size_t frames) {
    std::vector<float> s(frames * 2, 0.0f);
    for (std::size_t i = zeros; i < frames; ++i) {
        // Time counts from the end of the silence, so the tone starts at the same phase whatever
        // its length. Its first frame is about 0.118 on the left and 0.4 on the right, so the
        // onset cannot be mistaken for another silent frame.
        double t = static_cast<double>(i - zeros) / 44100.0;
        s[2 * i] = static_cast<float>(0.4 * std::sin(2 * M_PI * 440 * t + 0.3));
        s[2 * i + 1] = static_cast<float>(0.4 * std::cos(2 * M_PI * 330 * t));
    }
    return s;
}

// Counts the frames among the first 4,410 in which both sides are exactly zero, wherever they lie.
// A shorter sound is counted as far as it goes.
std::size_t zeroFramesInFirstTenth(const Sound& sound) {
    std::vector<float> head;
    std::size_t n = sound.extract(head, 4410);
    std::size_t zeros = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // The conditional applies to the whole of the && expression: a frame adds one when both of
        // its sides are zero.
        zeros += head[2 * i] == 0.0f && head[2 * i + 1] == 0.0f ? 1 : 0;
    }
    return zeros;
}

// The shift (in frames) at which the decoded left channel best matches the source.
long bestLag(const std::vector<float>& source, std::span<const float> decoded, long range) {
    long best = 0;
    double bestError = 1e300;
    // Tries each whole-frame shift and keeps the one with the smallest sum of squared differences
    // over 4,096 frames. The window starts at frame 5,000, so the range may not exceed that, and
    // the decoded sound needs 9,096 frames plus the range: 10,296 for a range of 1,200.
    for (long lag = -range; lag <= range; ++lag) {
        double error = 0;
        for (long i = 5000; i < 9096; ++i) {
            double d = decoded[2 * static_cast<std::size_t>(i + lag)] -
                       source[2 * static_cast<std::size_t>(i)];
            error += d * d;
        }
        // The 440 Hz tone repeats about every 100.2 frames, so shifts near 100 also match quite
        // well. The smallest error still picks out the true one, because the period is not a whole
        // number of frames.
        if (error < bestError) {
            bestError = error;
            best = lag;
        }
    }
    return best;
}

// Points the process-wide install folder at a temporary one for the length of a test. Tests that
// read files by name or asset must use this fixture, and write() is how they fill the folder.
class TempInstall : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep runs at the same time out of each other's
        // folder.
        dir = fs::temp_directory_path() /
              ("saltvane-sound-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "assets" / "sounds");
        setInstallDir(dir);
        // Assets are decoded through a function registered with SoundDecoders, so it must be in
        // place before a test loads one.
        SdlAudioOutput::installWavDecoder();
    }
    void TearDown() override {
        // The install folder is process-wide, so it has to be put back or later tests would look
        // in a deleted directory.
        setInstallDir(SALTVANE_RUNTIME_DIR);
        fs::remove_all(dir);
    }
    // The parent folder must exist already; SetUp makes assets/sounds. The stream closes on
    // return, so the bytes are written out before a test reads the file.
    void write(const fs::path& rel, const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(dir / rel, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    fs::path dir;
};

} // namespace

TEST(Mp3Decode, GaplessDecodeKeepsTheSourceLengthAndAlignment) {
    auto source = toneSource(0, 44100);
    auto mp3 = audiogen::Mp3Writer::encode(source, 128);
    ASSERT_FALSE(mp3.empty());
    auto sound = Sound::fromMp3(mp3);
    ASSERT_NE(sound, nullptr);
    // Neither the encoder's delay nor its padding of the last frame is left in the stream.
    EXPECT_EQ(sound->frameCount(), 44100u);
    EXPECT_NEAR(sound->length(), 1000.0, 1e-9);
    // The search reaches 1,200 frames each way, more than the 1,152 of one MP3 frame, so a stream
    // out of place by a whole frame would be found.
    EXPECT_EQ(bestLag(source, sound->samples(), 1200), 0);
}

TEST(Mp3Decode, LeadingSilenceIsTheSourcesOwnNeverTheCodecs) {
    // A lossy codec cannot keep 45 zero frames exact right before a tone: its transform spreads
    // a little of the tone over them. What the start offset needs is that no codec delay shows
    // up as extra silence, and that a long silence decodes as silence.
    auto fixture = Sound::fromMp3(audiogen::Mp3Writer::encode(toneSource(45, 22050)));
    ASSERT_NE(fixture, nullptr);
    // Fewer exact zeros than 45 are accepted, more are not: extra ones would mean added delay. The
    // shift check below then places the tone itself.
    EXPECT_LE(zeroFramesInFirstTenth(*fixture), 45u);
    EXPECT_EQ(bestLag(toneSource(45, 22050), fixture->samples(), 1200), 0);

    auto longSilence = Sound::fromMp3(audiogen::Mp3Writer::encode(toneSource(2000, 22050)));
    ASSERT_NE(longSilence, nullptr);
    std::size_t zeros = zeroFramesInFirstTenth(*longSilence);
    EXPECT_LE(zeros, 2000u);
    // A granule is 576 frames, so three make 1,728, and at least 272 of the 2,000 silent frames
    // must stay exactly zero.
    EXPECT_GE(zeros, 2000u - 1728u) << "at most three granules of spread";

    // Samples that hold an exact silence keep it exactly.
    auto exact = Sound::fromSamples(toneSource(45, 4410));
    EXPECT_EQ(zeroFramesInFirstTenth(*exact), 45u);
}

TEST(Mp3Decode, BrokenFilesGiveNothingAndATraceLine) {
    TraceCapture traces;
    EXPECT_EQ(Sound::fromMp3({}), nullptr);
    std::vector<std::uint8_t> garbage(5000);
    for (std::size_t i = 0; i < garbage.size(); ++i) {
        // The values stop at 250, so no byte can be the 0xFF that opens an MP3 frame header.
        garbage[i] = static_cast<std::uint8_t>(i * 7919 % 251);
    }
    EXPECT_EQ(Sound::fromMp3(garbage, "garbage.mp3"), nullptr);
    EXPECT_TRUE(traces.contains("Sound file unreadable: garbage.mp3"));

    auto mp3 = audiogen::Mp3Writer::encode(toneSource(0, 44100));
    // Half the bytes of a one-second tone hold roughly 22,050 frames. The bounds below are wide
    // because the exact count depends on where the cut falls among the frames.
    mp3.resize(mp3.size() / 2);
    auto truncated = Sound::fromMp3(mp3);
    ASSERT_NE(truncated, nullptr) << "what decodes before the cut is kept";
    EXPECT_GT(truncated->frameCount(), 10000u);
    EXPECT_LT(truncated->frameCount(), 30000u);
}

TEST_F(TempInstall, MusicFileIsReadWholeFromTheInstallFolder) {
    write("tune.mp3", audiogen::Mp3Writer::encode(toneSource(0, 88200), 96));
    auto sound = Sound::fromFile("tune.mp3");
    ASSERT_NE(sound, nullptr);
    EXPECT_NEAR(sound->length(), 2000.0, 1e-9);
    // Capturing starts after the good load, so the line looked for below comes from the two
    // refused loads.
    TraceCapture traces;
    EXPECT_EQ(Sound::fromFile("missing.mp3"), nullptr);
    // The tune does exist under the install folder, but a name that climbs out of it is turned
    // down for its form, with a trace line of its own.
    EXPECT_EQ(Sound::fromFile("../tune.mp3"), nullptr);
    EXPECT_TRUE(traces.contains("File name refused"));
}

TEST_F(TempInstall, WavAssetIsConvertedTo44100StereoFloat) {
    // 22,050 Hz mono, 100 ms, a slow ramp: SDL must double the rate and the channels.
    std::vector<float> mono(2205);
    // Rises evenly from 0 to just under 0.5, so the value at a given time tells whether the
    // resampling kept the timing.
    for (std::size_t i = 0; i < mono.size(); ++i) {
        mono[i] = 0.5f * static_cast<float>(i) / 2205.0f;
    }
    write("assets/sounds/SfxRamp.wav", audiogen::WavWriter::encode(mono, 1, 22050));
    EXPECT_TRUE(soundAssetExists("SfxRamp"));
    EXPECT_FALSE(soundAssetExists("SfxMissing"));
    // The name check must also apply to the question of existence, not just to loading.
    EXPECT_FALSE(soundAssetExists("../SfxRamp"));
    auto sound = Sound::fromAsset("SfxRamp");
    ASSERT_NE(sound, nullptr);
    // The resampler may gain or lose a few frames at the ends. Eight frames are about 0.18 ms,
    // which is why the length below is allowed 0.2 ms.
    EXPECT_NEAR(static_cast<double>(sound->frameCount()), 4410.0, 8.0);
    EXPECT_NEAR(sound->length(), 100.0, 0.2);
    std::vector<float> mid;
    // Output frame 2,205 lies 50 ms in, halfway up the ramp: 0.5 times one half is 0.25. Both
    // sides must hold it, since the one source channel is copied to two.
    ASSERT_EQ(sound->extract(mid, 1, 2205), 1u);
    EXPECT_NEAR(mid[0], 0.25f, 0.01f);
    EXPECT_FLOAT_EQ(mid[0], mid[1]);
}

TEST_F(TempInstall, BrokenOrUnknownWavAssetsGiveNothingAndATraceLine) {
    TraceCapture traces;
    EXPECT_EQ(Sound::fromAsset("SfxNowhere"), nullptr);
    EXPECT_TRUE(traces.contains("Sound asset missing: SfxNowhere"));
    EXPECT_EQ(Sound::fromAsset("../../etc/passwd"), nullptr);
    EXPECT_TRUE(traces.contains("Sound asset name refused"));

    // 300 equal bytes have no RIFF header, so the file is found but cannot be decoded.
    write("assets/sounds/SfxJunk.wav", std::vector<std::uint8_t>(300, 0x41));
    EXPECT_EQ(Sound::fromAsset("SfxJunk"), nullptr);
    EXPECT_TRUE(traces.contains("Sound asset unreadable: SfxJunk"));

    auto wav = audiogen::WavWriter::encode(std::vector<float>(1000, 0.1f), 1);
    // The RIFF header takes 12 bytes and the chunk's own header 8, so 10 bytes of format data are
    // left where at least 16 are needed.
    wav.resize(30); // cut inside the format chunk
    write("assets/sounds/SfxCut.wav", wav);
    EXPECT_EQ(Sound::fromAsset("SfxCut"), nullptr);

    write("assets/sounds/SfxOk.wav", audiogen::WavWriter::encode(std::vector<float>(100, 0.1f), 1));
    // The file itself is good, so the failure can come only from the absent decoder. The decoder
    // is process-wide and must be installed again; loading the same file afterwards shows that it
    // works.
    SoundDecoders::setWavDecoder(nullptr);
    EXPECT_EQ(Sound::fromAsset("SfxOk"), nullptr);
    EXPECT_TRUE(traces.contains("wav decoder not installed"));
    SdlAudioOutput::installWavDecoder();
    EXPECT_NE(Sound::fromAsset("SfxOk"), nullptr);
}

TEST(SdlAudioOutput, DiskDriverRecordsWhatTheMixerPlayed) {
    fs::path file =
        fs::temp_directory_path() / ("saltvane-disk-" + std::to_string(::getpid()) + ".raw");
    // The file must not hold an earlier recording, as the whole of it is compared below.
    fs::remove(file);
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    ::setenv("SDL_DISKAUDIODELAY", "1", 1);
    // Declared before the output, so it is destroyed after it: the device pulls from the mixer for
    // as long as it is open.
    SoundMixer mixer;
    SdlAudioOutput output;
    // SDL picks its driver when its audio starts, so the environment variables above have to be
    // set before this call.
    ASSERT_TRUE(output.open(mixer));
    EXPECT_FALSE(mixer.followsClock()) << "the device keeps the time";
    PcmSamples pcm(4410 * 2);
    for (std::size_t i = 0; i < 4410; ++i) {
        // The values run from 0.001 to 0.5 and are never zero, so the first non-zero sample
        // recorded is the start of the sound. The right side is the negative of the left, which
        // shows up swapped channels.
        pcm[2 * i] = 0.001f * static_cast<float>(i % 500 + 1);
        pcm[2 * i + 1] = -pcm[2 * i];
    }
    auto sound = Sound::fromSamples(pcm);
    bool completed = false;
    ListenerScope scope;
    auto channel = mixer.play(sound);
    ASSERT_NE(channel, nullptr);
    // The sound may already be playing by now, but its end is reported by pump() on this thread,
    // so a listener added here cannot miss it.
    channel->addEventListener(
        SoundChannel::SOUND_COMPLETE, [&](Event&) { completed = true; }, scope);
    // The deadline keeps a device that never pulls from hanging the run.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!completed && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        mixer.pump();
    }
    output.close();
    // The recording is read next, so the closing has to be finished first.
    SdlAudioOutput::waitClosed();
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Checked after the closing and the return to the dummy driver, so a failure here leaves
    // neither an open device nor the disk driver to later tests.
    ASSERT_TRUE(completed);

    std::ifstream in(file, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(file);
    std::vector<float> recorded(bytes.size() / sizeof(float));
    // The recording holds raw floats in the machine's own byte order, so the bytes are copied over
    // as they are.
    std::memcpy(recorded.data(), bytes.data(), recorded.size() * sizeof(float));
    std::size_t first = 0;
    // The device may run before the sound starts, and what it writes then is silence of unknown
    // length.
    while (first < recorded.size() && recorded[first] == 0.0f) {
        ++first;
    }
    // An odd index would mean that the sound began on the right side, half a frame out of step.
    ASSERT_EQ(first % 2, 0u);
    ASSERT_GE(recorded.size(), first + pcm.size());
    // Exact equality holds because a sound played at the default volume passes through the mixer
    // unscaled.
    for (std::size_t i = 0; i < pcm.size(); ++i) {
        ASSERT_EQ(recorded[first + i], pcm[i]) << "sample " << i;
    }
}

TEST(SdlAudioOutput, TheDummyDriverStartsNoAudioThread) {
    // Counts this process's threads: Linux keeps one directory for each under /proc/self/task.
    auto threads = [] {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& task : fs::directory_iterator("/proc/self/task")) {
            ++n;
        }
        return n;
    };
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    SoundMixer mixer;
    SdlAudioOutput output;
    // Taken after both objects exist, so the comparison measures what open() alone adds.
    const std::size_t before = threads();
    EXPECT_TRUE(output.open(mixer)) << "a silent run is not a failure";
    // A successful open() does not imply an open device, so callers must not take one for the
    // other.
    EXPECT_FALSE(output.isOpen());
    EXPECT_EQ(threads(), before);
    // The WAV decoder is there all the same.
    EXPECT_TRUE(SoundDecoders::hasWavDecoder());
    // Nothing pulls, so the mixer keeps the run's time and its sounds still end.
    EXPECT_TRUE(mixer.followsClock());
    output.close();
    // Closing also takes the mixer off the clock that open() had put it on.
    EXPECT_FALSE(mixer.followsClock());
}

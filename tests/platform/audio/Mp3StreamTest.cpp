// Music decoded as it plays: the streamed samples are those of the whole-file decoder to the
// sample, the length is known before the decoding ends, and offsets and loops come out the same
// whatever the mixer's buffer size.
#include "Mp3Writer.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "platform/audio/SoundMixer.h"
#include "platform/files/AppFiles.h"
#include "platform/trace/Trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace platform;

namespace {

// Gives interleaved stereo: frame i sits at s[2 * i] for the left side and s[2 * i + 1] for the
// right. The sides carry different pitches, so a swap of channels or a slip of one sample shows up
// in a comparison.
std::vector<float> tones(std::size_t frames) {
    std::vector<float> s(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / 44100.0;
        s[2 * i] = static_cast<float>(0.4 * std::sin(2 * M_PI * 440 * t + 0.3));
        s[2 * i + 1] = static_cast<float>(0.4 * std::cos(2 * M_PI * 330 * t));
    }
    return s;
}

// A file that cannot be opened gives an empty vector rather than an error; the size check in the
// first test turns that into a failure.
std::vector<std::uint8_t> installedMusic(const std::string& file) {
    std::ifstream in(std::filesystem::path(SALTVANE_RUNTIME_DIR) / file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The name is more than a label for failure messages: the first test compares it with "cut tone"
// to leave out the length checks. Rename both together.
struct Fixture {
    std::string name;
    std::vector<std::uint8_t> mp3;
};

// A short tone at two bit rates, the same tone cut in the middle of a frame, and the title
// music as the build makes it.
const std::vector<Fixture>& fixtures() {
    // Built on the first call and shared by the tests, so the encoding is done once. The order
    // matters, because other tests pick entries 0 and 2 by index.
    static const std::vector<Fixture> all = [] {
        std::vector<Fixture> f;
        f.push_back({"tone 128", audiogen::Mp3Writer::encode(tones(44100), 128)});
        f.push_back({"tone 96", audiogen::Mp3Writer::encode(tones(30000), 96)});
        auto cut = audiogen::Mp3Writer::encode(tones(44100), 128);
        cut.resize(cut.size() / 2 + 101);
        f.push_back({"cut tone", cut});
        f.push_back({"title music", installedMusic("main_theme_final.mp3")});
        return f;
    }();
    return all;
}

} // namespace

TEST(Mp3Stream, StreamedSamplesAreTheWholeFileDecodeToTheSample) {
    for (const Fixture& f : fixtures()) {
        SCOPED_TRACE(f.name);
        // Stops here when the installed music is missing, before an empty file can reach the
        // decoders.
        ASSERT_GT(f.mp3.size(), 1000u);
        const auto whole = SoundDecoders::decodeMp3(f.mp3);
        ASSERT_TRUE(whole.has_value());
        const std::size_t frames = whole->size() / 2;

        auto sound = Sound::fromMp3(f.mp3);
        ASSERT_NE(sound, nullptr);
        EXPECT_TRUE(sound->streaming());
        EXPECT_LT(sound->decodedFrames(), frames) << "decoded whole when opened";
        if (f.name != "cut tone") {
            // The scan gives the exact length long before the decoding gets there.
            EXPECT_EQ(sound->frameCount(), frames);
            EXPECT_DOUBLE_EQ(sound->length(), static_cast<double>(frames) * 1000.0 / 44100.0);
        }

        // Uneven steps, each ending somewhere inside a decoder chunk.
        for (std::size_t to = 777; to < frames; to += 7919) {
            ASSERT_GE(sound->decodeTo(to), to);
        }
        // Asking for the samples finishes the decoding, so the sound no longer streams afterwards
        // and even the cut file has its true frame count.
        const auto streamed = sound->samples();
        EXPECT_FALSE(sound->streaming());
        ASSERT_EQ(sound->frameCount(), frames);
        // Must stop the test on a mismatch: the comparison below walks the whole-file samples for
        // as long as the streamed ones last.
        ASSERT_EQ(streamed.size(), whole->size());
        EXPECT_TRUE(std::equal(streamed.begin(), streamed.end(), whole->begin()));

        std::vector<float> tail;
        // A request that runs past the end is cut short: 100 frames wanted, 40 there. Those 40
        // frames are the last 80 floats.
        ASSERT_EQ(sound->extract(tail, 100, frames - 40), 40u);
        EXPECT_TRUE(std::equal(tail.begin(), tail.end(), whole->end() - 80));
    }
}

TEST(Mp3Stream, OffsetsAndLoopsPlayTheSameInAnyBufferSize) {
    const Fixture& tone = fixtures()[0];
    const Fixture& cut = fixtures()[2];
    struct Case {
        const Fixture* file;
        double startMs;
        int loops;
        std::size_t block;
    };
    // A start at 999 ms is frame 44,056 and leaves 44 frames a loop, so one block of 64 spans a
    // loop's end and the next start. The block of 200,000 is longer than its whole run and tests a
    // single call.
    const Case cases[] = {
        {&tone, 0, 1, 1},    {&tone, 0, 1, 1024},     {&tone, 50, 3, 333}, {&tone, 50, 3, 4097},
        {&tone, 999, 2, 64}, {&tone, 100, 2, 200000}, {&cut, 0, 2, 1024},  {&cut, 20, 3, 999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file->name + " from " + std::to_string(c.startMs) + " ms, " +
                     std::to_string(c.loops) + " loops, blocks of " + std::to_string(c.block));
        const auto whole = SoundDecoders::decodeMp3(c.file->mp3);
        ASSERT_TRUE(whole.has_value());
        const std::size_t frames = whole->size() / 2;
        // The offset is rounded to the nearest frame, which must agree with the mixer's own
        // rounding or the samples compared below shift.
        const auto start = static_cast<std::size_t>(std::round(c.startMs * 44.1));
        std::vector<float> expected;
        for (int loop = 0; loop < c.loops; ++loop) {
            // Later loops also begin at the offset, not at frame 0.
            expected.insert(expected.end(), whole->begin() + static_cast<std::ptrdiff_t>(start * 2),
                            whole->end());
        }
        expected.resize(expected.size() + 2000, 0.0f); // silence once it has played out

        SoundMixer mixer;
        auto sound = Sound::fromMp3(c.file->mp3);
        ASSERT_NE(sound, nullptr);
        auto channel = mixer.play(sound, c.startMs, c.loops);
        ASSERT_NE(channel, nullptr);
        bool completed = false;
        ListenerScope scope;
        channel->addEventListener(
            SoundChannel::SOUND_COMPLETE, [&](Event&) { completed = true; }, scope);
        std::vector<float> out(expected.size());
        // The position counts frames, hence the doubling for the buffer address. The last block is
        // shortened to stay inside the buffer.
        for (std::size_t at = 0; at < out.size() / 2; at += c.block) {
            const std::size_t n = std::min(c.block, out.size() / 2 - at);
            mixer.render(out.data() + at * 2, n);
        }
        // Rendering raises no events; the notice of the end arrives with this call.
        mixer.pump();
        EXPECT_TRUE(completed);
        EXPECT_EQ(sound->frameCount(), frames);
        // The buffer's size stands for "no difference". Keeping just the first mismatch gives one
        // failure with its place instead of one for each sample.
        std::size_t firstDifference = out.size();
        for (std::size_t i = 0; i < out.size(); ++i) {
            if (out[i] != expected[i]) {
                firstDifference = i;
                break;
            }
        }
        EXPECT_EQ(firstDifference, out.size()) << "first different frame " << firstDifference / 2;
    }
}

TEST(Mp3Stream, UnreadableBytesStillGiveNothingAndATraceLine) {
    TraceCapture traces;
    std::vector<std::uint8_t> garbage(5000);
    for (std::size_t i = 0; i < garbage.size(); ++i) {
        // The remainder is at most 250, so the byte 0xFF, with which an MP3 frame header begins,
        // never occurs.
        garbage[i] = static_cast<std::uint8_t>(i * 7919 % 251);
    }
    EXPECT_EQ(Sound::fromMp3(garbage, "noise.mp3"), nullptr);
    EXPECT_TRUE(traces.contains("Sound file unreadable: noise.mp3"));
    // Only the first frames of a file survive: what there is plays, and nothing more.
    auto head = fixtures()[0].mp3;
    // At 128 kbit/s a frame takes about 418 bytes, so 1,500 bytes hold three frames and part of a
    // fourth. The shared fixture was copied and stays whole.
    head.resize(1500);
    auto sound = Sound::fromMp3(head, "head.mp3");
    ASSERT_NE(sound, nullptr);
    const auto samples = sound->samples();
    const auto whole = SoundDecoders::decodeMp3(head);
    ASSERT_TRUE(whole.has_value());
    // With both ends given, the comparison also fails when the lengths differ.
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), whole->begin(), whole->end()));
}

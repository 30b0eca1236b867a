// What music costs: what the game thread pays when a track starts (the file read, opened with
// its length scanned, and the head decoded for the start offset), one device buffer of the
// decoding that follows as it plays, and the whole file decoded at once for comparison.
#include "platform/audio/Sound.h"
#include "platform/audio/SoundDecoders.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

using namespace platform;

namespace {

const std::vector<std::uint8_t>& titleMusic() {
    static const std::vector<std::uint8_t> bytes = [] {
        std::ifstream in(std::filesystem::path(SALTVANE_RUNTIME_DIR) / "main_theme_final.mp3",
                         std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>());
    }();
    return bytes;
}

void BM_Mp3StartOfATrack(benchmark::State& state) {
    std::vector<float> head;
    for (auto _ : state) {
        auto sound = Sound::fromMp3(titleMusic());
        if (!sound) {
            state.SkipWithError("no title music installed");
            break;
        }
        sound->extract(head, 4410);
        benchmark::DoNotOptimize(sound->frameCount());
    }
}
BENCHMARK(BM_Mp3StartOfATrack)->Unit(benchmark::kMillisecond);

// Decoding the next 1024 frames while a track plays (as the audio thread does per buffer).
void BM_Mp3DecodeOneDeviceBuffer(benchmark::State& state) {
    auto sound = Sound::fromMp3(titleMusic());
    if (!sound) {
        state.SkipWithError("no title music installed");
        return;
    }
    std::size_t at = 0;
    for (auto _ : state) {
        at += 1024;
        if (at > sound->frameCount()) {
            state.PauseTiming();
            sound = Sound::fromMp3(titleMusic());
            at = 1024;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(sound->decodeTo(at));
    }
}
BENCHMARK(BM_Mp3DecodeOneDeviceBuffer)->Unit(benchmark::kMicrosecond);

void BM_Mp3DecodeWholeFile(benchmark::State& state) {
    for (auto _ : state) {
        auto pcm = SoundDecoders::decodeMp3(titleMusic());
        benchmark::DoNotOptimize(pcm);
    }
}
BENCHMARK(BM_Mp3DecodeWholeFile)->Unit(benchmark::kMillisecond);

} // namespace

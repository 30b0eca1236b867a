// Cost of one device buffer (1024 frames) with every channel busy, and of a headless frame's
// worth of time kept without a device; music decoding is in Mp3Bench.cpp.
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "platform/audio/SoundMixer.h"
#include "support/FrameShare.h"

#include <benchmark/benchmark.h>

#include <cmath>

using namespace platform;

static void fullMixerBuffer(benchmark::State& state) {
    SoundMixer mixer;
    PcmSamples pcm(44100 * 2);
    for (std::size_t i = 0; i < pcm.size(); ++i) {
        pcm[i] = 0.1f * static_cast<float>(std::sin(static_cast<double>(i) * 0.01));
    }
    auto sound = Sound::fromSamples(std::move(pcm));
    std::vector<std::shared_ptr<SoundChannel>> channels;
    for (int i = 0; i < static_cast<int>(state.range(0)); ++i) {
        channels.push_back(mixer.play(sound, 0, SoundMixer::ENDLESS, {0.5, (i % 3) - 1.0}));
    }
    std::vector<float> out(2048);
    for (auto _ : state) {
        mixer.render(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(fullMixerBuffer)->Arg(1)->Arg(8)->Arg(32);

// A run without a device moves the mixer on by each frame's time (1,470 frames at 30 a second)
// without mixing.
static void headlessFrameKept(benchmark::State& state) {
    SoundMixer mixer;
    auto sound = Sound::fromSamples(PcmSamples(44100 * 2, 0.1f));
    std::vector<std::shared_ptr<SoundChannel>> channels;
    for (int i = 0; i < static_cast<int>(state.range(0)); ++i) {
        channels.push_back(mixer.play(sound, 0, SoundMixer::ENDLESS, {0.5, (i % 3) - 1.0}));
    }
    for (auto _ : state) {
        mixer.advance(SoundMixer::SAMPLE_RATE / 30);
    }
}
BENCHMARK(headlessFrameKept)->Arg(1)->Arg(32);

SALTVANE_BENCHMARK_MAIN()

// One light-shaft beam: a small soft picture stretched many times over and turned, laid over a
// 1920 x 1080 frame at the shafts' opacity. Reports the time per covered pixel, the figure that
// decides what the shafts cost while the camera moves sideways and they are resampled anew.
#include "platform/geom/Matrix.h"
#include "platform/render/BitmapBlit.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

using platform::render::BitmapBlit;

// The beam art's shape: brightest down the middle and at the top, fading at the sides and foot.
std::vector<std::uint32_t> beam(int w, int h) {
    std::vector<std::uint32_t> px(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double across = 1 - std::abs((x + 0.5) / w * 2 - 1);
            const double a = 0.2 * (1 - double(y) / (h - 1)) * std::min(1.0, across * 1.6);
            const auto alpha = static_cast<std::uint32_t>(255 * a + 0.5);
            // @surf, premultiplied
            px[static_cast<size_t>(y) * w + x] = (alpha << 24) | ((0x8F * alpha / 255) << 16) |
                                                 ((0xD3 * alpha / 255) << 8) | (0xF4 * alpha / 255);
        }
    }
    return px;
}

void BM_BeamBlit(benchmark::State& state) {
    const auto lanes = static_cast<BitmapBlit::Lanes>(state.range(0));
    constexpr int W = 1920, H = 1080, BW = 12, BH = 60;
    std::vector<std::uint32_t> frame(static_cast<size_t>(W) * H, 0xFF1E6FA0);
    std::vector<std::uint32_t> source = beam(BW, BH);
    const platform::render::PixelView src{source.data(), BW, BH, BW};
    const platform::render::PixelView target{frame.data(), W, H, W};
    platform::Matrix m(14, 0, 0, 6, -BW * 7, 0);
    m.rotate(-0.45);
    m.translate(900, -20);
    // The covered pixels: the picture's parallelogram, about its area times the scale.
    const double covered = BW * 14.0 * BH * 6.0;
    double turn = 0;
    for (auto _ : state) {
        platform::Matrix t = m;
        t.translate(turn, 0); // a new place each time, as when the camera moves
        turn = turn > 100 ? 0 : turn + 1.5;
        BitmapBlit::draw(src, target, {0, 0, W, H}, t, 0.5, true, lanes);
        benchmark::DoNotOptimize(frame.data());
    }
    // Seconds per covered pixel ("9n" is 9 ns).
    state.counters["per_pixel"] = benchmark::Counter(
        covered, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The samples worked out one, two and four at a time (as the processor allows).
BENCHMARK(BM_BeamBlit)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace

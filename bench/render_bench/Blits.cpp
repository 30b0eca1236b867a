// The dive's two big blits on their own: a light-shaft beam (a small soft picture stretched many
// times over and turned, at the shafts' opacity, resampled anew whenever the camera moves
// sideways), with the time per covered pixel; and the backdrop's faint texture over a whole
// 1920 x 1080 frame.
#include "platform/geom/Matrix.h"
#include "platform/render/BitmapBlit.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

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

// The backdrop's faint caustic texture (overlapping sine ridges, white on clear, as the art
// generator draws it, in blocks of 6 x 6 as at 1920 x 1080) laid over the whole frame at 8 %
// and at 2 % (near the surface).
void BM_FadedTexture(benchmark::State& state) {
    constexpr int W = 1920, H = 1080, ART = 320, SCALE = 6, SIDE = ART * SCALE;
    std::vector<std::uint32_t> texture(static_cast<size_t>(SIDE) * SIDE);
    const double k = 2 * M_PI / ART;
    for (int y = 0; y < SIDE; ++y) {
        for (int x = 0; x < SIDE; ++x) {
            const double ax = x / SCALE, ay = y / SCALE;
            const double a = std::sin(k * 3 * ax + 2 * std::sin(k * 2 * ay));
            const double b = std::sin(k * 4 * ay + 2 * std::sin(k * 3 * ax + 1.0));
            const double c = std::sin(k * (2 * ax + 3 * ay) + 1.7);
            const double v = std::max(0.0, 1 - std::abs(a + b) * 1.6) +
                             0.5 * std::max(0.0, 1 - std::abs(b + c) * 2.0);
            const auto alpha = static_cast<std::uint32_t>(std::min(255, int(v * 170)));
            texture[static_cast<size_t>(y) * SIDE + x] = alpha * 0x01010101u;
        }
    }
    std::vector<std::uint32_t> frame(static_cast<size_t>(W) * H, 0xFF1E6FA0);
    const platform::render::PixelView src{texture.data(), SIDE, SIDE, SIDE};
    const platform::render::PixelView target{frame.data(), W, H, W};
    const double alpha = state.range(0) / 100.0;
    int shift = 0;
    for (auto _ : state) {
        shift = (shift + 3) % 200;
        BitmapBlit::draw(src, target, {0, 0, W, H}, platform::Matrix(1, 0, 0, 1, -shift, -shift),
                         alpha, false);
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(BM_FadedTexture)->Arg(8)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace

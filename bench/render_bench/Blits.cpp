// The dive's two big blits on their own: a light-shaft beam (a small soft picture stretched many
// times over and turned, at the shafts' opacity, resampled anew whenever the camera moves
// sideways), with the time per covered pixel; and the backdrop's faint texture over a whole
// 1920 x 1080 frame.
#include "platform/geom/Matrix.h"
#include "platform/render/BitmapBlit.h"
#include "platform/render/PixelComposite.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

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

// An actor's sheet drawn at the art scale (6) into a fresh picture, as the dive does when a
// creature comes into view: nearest samples one by one (0) or by runs of the target pixels that
// share a sample (1, what draw() takes). Cells of opaque art, clear gaps and soft edges.
void BM_SheetDraw(benchmark::State& state) {
    constexpr int SW = 186, SH = 186, K = 6, W = SW * K, H = SH * K;
    std::vector<std::uint32_t> sheet(static_cast<size_t>(SW) * SH);
    for (int y = 0; y < SH; ++y) {
        for (int x = 0; x < SW; ++x) {
            const int cx = x % 62 - 31, cy = y % 62 - 31;
            const int r = cx * cx + cy * cy;
            const std::uint32_t a = r < 600 ? 255 : (r < 800 ? 128 : 0);
            const std::uint32_t c = a * ((x * 7 + y * 3) & 0xFF) / 255;
            sheet[static_cast<size_t>(y) * SW + x] = (a << 24) | (c << 16) | (a / 2 << 8) | c;
        }
    }
    std::vector<std::uint32_t> into(static_cast<size_t>(W) * H);
    const platform::render::PixelView src{sheet.data(), SW, SH, SW};
    const platform::render::PixelView target{into.data(), W, H, W};
    const auto lanes = state.range(0) != 0 ? BitmapBlit::Lanes::Four : BitmapBlit::Lanes::One;
    for (auto _ : state) {
        std::fill(into.begin(), into.end(), 0u);
        BitmapBlit::draw(src, target, {0, 0, W, H}, platform::Matrix(K, 0, 0, K, 0, 0), 1.0, false,
                         lanes);
        benchmark::DoNotOptimize(into.data());
    }
}
BENCHMARK(BM_SheetDraw)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// pixman (under cairo) against our own loops, on the same pixels: its own image of each buffer,
// no copies. `differ` counts the target pixels that came out otherwise than ours.
pixman_image_t* imageOf(std::vector<std::uint32_t>& px, int w, int h) {
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, px.data(), w * 4);
}

long differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    long n = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        n += a[i] != b[i];
    }
    return n;
}

// The light shaft's beam as above, stretched and turned, laid at half alpha: ours (0) or
// pixman's bilinear filter through the inverse transform (1).
void BM_BeamBlitLibrary(benchmark::State& state) {
    constexpr int W = 1920, H = 1080, BW = 12, BH = 60;
    std::vector<std::uint32_t> frame(static_cast<size_t>(W) * H, 0xFF1E6FA0);
    std::vector<std::uint32_t> source = beam(BW, BH);
    const platform::render::PixelView src{source.data(), BW, BH, BW};
    const platform::render::PixelView target{frame.data(), W, H, W};
    platform::Matrix m(14, 0, 0, 6, -BW * 7, 0);
    m.rotate(-0.45);
    m.translate(900, -20);
    pixman_image_t* from = imageOf(source, BW, BH);
    pixman_image_t* into = imageOf(frame, W, H);
    pixman_image_set_filter(from, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_color_t half{0, 0, 0, 0x8000};
    pixman_image_t* fade = pixman_image_create_solid_fill(&half);
    const auto blit = [&](const platform::Matrix& t, bool library) {
        if (!library) {
            platform::render::BitmapBlit::draw(src, target, {0, 0, W, H}, t, 0.5, true);
            return;
        }
        const platform::Matrix inv = t.inverted();
        pixman_transform_t pt;
        pixman_transform_init_identity(&pt);
        pt.matrix[0][0] = pixman_double_to_fixed(inv.a);
        pt.matrix[0][1] = pixman_double_to_fixed(inv.c);
        pt.matrix[0][2] = pixman_double_to_fixed(inv.tx);
        pt.matrix[1][0] = pixman_double_to_fixed(inv.b);
        pt.matrix[1][1] = pixman_double_to_fixed(inv.d);
        pt.matrix[1][2] = pixman_double_to_fixed(inv.ty);
        pixman_image_set_transform(from, &pt);
        const platform::Rectangle box = t.transformRect(platform::Rectangle(0, 0, BW, BH));
        const int x0 = std::max(0, static_cast<int>(std::floor(box.x)) - 1);
        const int y0 = std::max(0, static_cast<int>(std::floor(box.y)) - 1);
        const int x1 = std::min(W, static_cast<int>(std::ceil(box.right())) + 1);
        const int y1 = std::min(H, static_cast<int>(std::ceil(box.bottom())) + 1);
        pixman_image_composite32(PIXMAN_OP_OVER, from, fade, into, x0, y0, 0, 0, x0, y0, x1 - x0,
                                 y1 - y0);
    };
    const bool library = state.range(0) != 0;
    {
        // The pixels of one blit each way.
        std::vector<std::uint32_t> ours = frame;
        blit(m, false);
        std::swap(ours, frame);
        blit(m, true);
        state.counters["differ"] = static_cast<double>(differing(ours, frame));
        std::fill(frame.begin(), frame.end(), 0xFF1E6FA0);
    }
    double turn = 0;
    for (auto _ : state) {
        platform::Matrix t = m;
        t.translate(turn, 0);
        turn = turn > 100 ? 0 : turn + 1.5;
        blit(t, library);
        benchmark::DoNotOptimize(frame.data());
    }
    state.counters["per_pixel"] =
        benchmark::Counter(BW * 14.0 * BH * 6.0, benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
    pixman_image_unref(fade);
    pixman_image_unref(into);
    pixman_image_unref(from);
}
BENCHMARK(BM_BeamBlitLibrary)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A 1920-wide opaque frame of `rows` rows and a translucent layer the same size over it, each
// also as a pixman image over the same pixels.
struct OverScene {
    static constexpr int W = 1920;
    const int h;
    std::vector<std::uint32_t> frame, layer;
    pixman_image_t* from = nullptr;
    pixman_image_t* into = nullptr;

    explicit OverScene(int rows)
        : h(rows), frame(static_cast<size_t>(W) * rows), layer(static_cast<size_t>(W) * rows) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < W; ++x) {
                const std::uint32_t v = (x * 37u + y * 91u) * 2654435761u;
                frame[static_cast<size_t>(y) * W + x] = 0xFF000000u | (v >> 8);
                const std::uint32_t a = (x / 4 + y) % 256;
                const std::uint32_t c = a * ((v >> 24) & 0xFF) / 255;
                layer[static_cast<size_t>(y) * W + x] =
                    (a << 24) | (c << 16) | (a / 2 << 8) | c / 3;
            }
        }
        from = imageOf(layer, W, h);
        into = imageOf(frame, W, h);
    }
    ~OverScene() {
        pixman_image_unref(into);
        pixman_image_unref(from);
    }
    OverScene(const OverScene&) = delete;
    OverScene& operator=(const OverScene&) = delete;

    platform::render::PixelView source() { return {layer.data(), W, h, W}; }
    platform::render::PixelView target() { return {frame.data(), W, h, W}; }

    // Counts the pixels where one lay each way differs, then times `lay` the way state.range(0)
    // names: ours (0) or the library's (1).
    template <class Lay> void time(benchmark::State& state, Lay lay) {
        const std::vector<std::uint32_t> start = frame;
        lay(false);
        const std::vector<std::uint32_t> ours = frame;
        frame = start;
        lay(true);
        state.counters["differ"] = static_cast<double>(differing(ours, frame));
        const bool library = state.range(0) != 0;
        for (auto _ : state) {
            lay(library);
            benchmark::DoNotOptimize(frame.data());
        }
    }
};

// A faded snapshot (a soft translucent layer the size of the frame, as a light shaft's or a
// fading label's, here over all of it, or over one strip as the bands lay it) laid at 40 %: the
// hand-written loop above (0) or PixelComposite::overFaded, pixman's "over" through a solid mask as
// cairo paints with an alpha (1).
void BM_FadedOverLibrary(benchmark::State& state) {
    OverScene scene(static_cast<int>(state.range(1)));
    constexpr double ALPHA = 0.4;
    const std::uint32_t m = platform::render::PixelComposite::paintMask(ALPHA);
    const pixman_color_t faded{0, 0, 0, static_cast<std::uint16_t>(m * 257)};
    pixman_image_t* mask = pixman_image_create_solid_fill(&faded);
    scene.time(state, [&](bool library) {
        if (library) {
            pixman_image_composite32(PIXMAN_OP_OVER, scene.from, mask, scene.into, 0, 0, 0, 0, 0, 0,
                                     OverScene::W, scene.h);
        } else {
            platform::render::PixelComposite::overFaded(scene.source(), scene.target(),
                                                        {0, 0, OverScene::W, scene.h}, 0, 0, ALPHA);
        }
    });
    pixman_image_unref(mask);
}
BENCHMARK(BM_FadedOverLibrary)->ArgsProduct({{0, 1}, {1080, 17}})->Unit(benchmark::kMicrosecond);

// A translucent snapshot laid at full alpha: PixelComposite::over (0) or pixman's "over" (1),
// over a whole 1920 x 1080 frame or over one strip of it (17 rows, as the bands lay it, kept in
// the cache).
void BM_OverLibrary(benchmark::State& state) {
    OverScene scene(static_cast<int>(state.range(1)));
    scene.time(state, [&](bool library) {
        if (library) {
            pixman_image_composite32(PIXMAN_OP_OVER, scene.from, nullptr, scene.into, 0, 0, 0, 0, 0,
                                     0, OverScene::W, scene.h);
        } else {
            platform::render::PixelComposite::over(scene.source(), scene.target(),
                                                   {0, 0, OverScene::W, scene.h}, 0, 0);
        }
    });
}
BENCHMARK(BM_OverLibrary)->ArgsProduct({{0, 1}, {1080, 17}})->Unit(benchmark::kMicrosecond);

} // namespace

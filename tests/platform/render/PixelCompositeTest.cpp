// Pixels laid without cairo must equal cairo's: every source alpha over every target value.
#include "platform/render/PixelComposite.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

using namespace platform::render;

namespace {
// Every premultiplied source (alpha a, colour channels c <= a) against every target channel
// value, two pixels per pair so the four-pixel and the single-pixel paths both run.
struct Pairs {
    std::vector<std::uint32_t> source, target;
    Pairs() {
        for (std::uint32_t a = 0; a < 256; a += 1) {
            for (std::uint32_t d = 0; d < 256; d += 3) {
                const std::uint32_t c = a * 7 / 10;
                source.push_back((a << 24) | (c << 16) | ((a / 2) << 8) | a);
                target.push_back(0xFF000000u | (d << 16) | ((255 - d) << 8) | (d / 2));
                source.push_back((a << 24) | (a << 16) | (c << 8));
                target.push_back((d << 24) | ((d * 3 / 4) << 16) | ((d / 3) << 8) | d);
            }
        }
    }
};

PixelView view(std::vector<std::uint32_t>& px, int width) {
    return {px.data(), width, static_cast<int>(px.size()) / width, width};
}

// What cairo makes of `source` painted over `target` at (x, y).
std::vector<std::uint32_t> cairoOver(std::vector<std::uint32_t> source, int sourceWidth,
                                     std::vector<std::uint32_t> target, int targetWidth, int x,
                                     int y, cairo_operator_t op = CAIRO_OPERATOR_OVER) {
    auto wrap = [](std::vector<std::uint32_t>& px, int w) {
        return cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(px.data()),
                                                   CAIRO_FORMAT_ARGB32, w,
                                                   static_cast<int>(px.size()) / w, w * 4);
    };
    cairo_surface_t* s = wrap(source, sourceWidth);
    cairo_surface_t* t = wrap(target, targetWidth);
    cairo_t* cr = cairo_create(t);
    cairo_set_operator(cr, op);
    cairo_set_source_surface(cr, s, x, y);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, x, y, sourceWidth, static_cast<int>(source.size()) / sourceWidth);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(t);
    cairo_surface_destroy(t);
    cairo_surface_destroy(s);
    return target;
}
} // namespace

TEST(PixelComposite, OverEqualsCairosOverForEveryAlpha) {
    Pairs p;
    for (int width : {3, 4, 7, 13, 64}) { // cairo takes at most 32767 rows
        auto source = p.source, target = p.target;
        source.resize(source.size() / width * width);
        target.resize(source.size());
        const auto expected = cairoOver(source, width, target, width, 0, 0);
        PixelComposite::over(view(source, width), view(target, width), {0, 0, width, 1 << 20}, 0,
                             0);
        EXPECT_EQ(target, expected) << width;
    }
    for (size_t i = 0; i < p.source.size(); ++i) {
        std::vector<std::uint32_t> one{p.target[i]};
        EXPECT_EQ(PixelComposite::over(p.source[i], p.target[i]),
                  cairoOver({p.source[i]}, 1, one, 1, 0, 0)[0]);
    }
}

TEST(PixelComposite, FadedOverEqualsCairosPaintWithAlpha) {
    // Every source alpha against many targets, at paint alphas across the whole range (each
    // 16-bit step of cairo's colour rounds to the mask differently), placed at an offset and
    // cut by a clip so that the four-pixel and the single-pixel paths both run.
    Pairs p;
    const int width = 7;
    auto source = p.source;
    source.resize(source.size() / width * width);
    const int rows = static_cast<int>(source.size()) / width;
    std::vector<double> alphas{0.0, 1e-4, 0.001953, 0.25, 0.5, 0.501, 0.75, 0.998, 0.9999, 1.0};
    for (int k = 1; k < 200; ++k) {
        alphas.push_back(k / 200.0 + 0.0007);
    }
    for (double alpha : alphas) {
        std::vector<std::uint32_t> target(static_cast<size_t>((width + 3) * (rows + 2)));
        for (size_t i = 0; i < target.size(); ++i) {
            target[i] = p.target[i % p.target.size()];
        }
        auto expected = target;
        {
            const int tw = width + 3;
            cairo_surface_t* s =
                cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(source.data()),
                                                    CAIRO_FORMAT_ARGB32, width, rows, width * 4);
            cairo_surface_t* t = cairo_image_surface_create_for_data(
                reinterpret_cast<unsigned char*>(expected.data()), CAIRO_FORMAT_ARGB32, tw,
                rows + 2, tw * 4);
            cairo_t* cr = cairo_create(t);
            cairo_rectangle(cr, 0, 0, tw, rows + 1); // the clip: the last row stays
            cairo_clip(cr);
            cairo_set_source_surface(cr, s, 2, 1);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
            cairo_paint_with_alpha(cr, alpha);
            cairo_destroy(cr);
            cairo_surface_flush(t);
            cairo_surface_destroy(t);
            cairo_surface_destroy(s);
        }
        PixelComposite::overFaded(view(source, width), view(target, width + 3),
                                  {0, 0, width + 3, rows + 1}, 2, 1, alpha);
        ASSERT_EQ(target, expected) << "alpha " << alpha;
    }
}

TEST(PixelComposite, RowsOfOneColourBlendLikeAnyOtherPixels) {
    // A vertical gradient of every alpha with edges that differ from their rows, laid at an
    // offset and cut by the target's edges and a clip.
    const int w = 160, h = 256;
    std::vector<std::uint32_t> layer(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const std::uint32_t a = static_cast<std::uint32_t>(y);
        for (int x = 0; x < w; ++x) {
            const bool edge = x < 2 || x >= w - 3;
            const std::uint32_t aa = edge ? a / 2 : a;
            layer[static_cast<size_t>(y) * w + x] = (aa << 24) | ((aa / 3) << 16) | (aa / 2);
        }
    }
    const auto runs = PixelComposite::findRuns(view(layer, w));
    ASSERT_EQ(runs.size(), static_cast<size_t>(h));
    EXPECT_EQ(runs[100].x0, 2);
    EXPECT_EQ(runs[100].x1, w - 3);

    const int tw = 150, th = 240;
    std::vector<std::uint32_t> backdrop(static_cast<size_t>(tw) * th);
    for (size_t i = 0; i < backdrop.size(); ++i) {
        backdrop[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
    }
    struct Case {
        int x, y;
        BlitClip clip;
    };
    for (const Case& c : {Case{0, 0, {0, 0, tw, th}}, Case{-5, -9, {0, 0, tw, th}},
                          Case{7, 3, {10, 20, 100, 200}}, Case{-150, 0, {0, 0, tw, th}}}) {
        std::vector<std::uint32_t> clipped(layer.size(), 0);
        for (int y = 0; y < h; ++y) { // what cairo sees: the layer cut to the clip
            for (int x = 0; x < w; ++x) {
                const int tx = x + c.x, ty = y + c.y;
                if (tx >= c.clip.x0 && tx < c.clip.x1 && ty >= c.clip.y0 && ty < c.clip.y1) {
                    clipped[static_cast<size_t>(y) * w + x] = layer[static_cast<size_t>(y) * w + x];
                }
            }
        }
        const auto expected = cairoOver(clipped, w, backdrop, tw, c.x, c.y);
        auto got = backdrop;
        PixelComposite::over(view(layer, w), view(got, tw), c.clip, c.x, c.y, &runs);
        EXPECT_EQ(got, expected) << c.x << "," << c.y;
    }
}

TEST(PixelComposite, CopyReplacesWhatItCoversAndNothingElse) {
    std::vector<std::uint32_t> tile(6, 0xFF112233u), target(20, 0xFF445566u);
    PixelComposite::copy(view(tile, 3), view(target, 5), {0, 0, 5, 3}, 3, 2);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x) {
            const bool inside = x >= 3 && y >= 2 && y < 3;
            EXPECT_EQ(target[static_cast<size_t>(y) * 5 + x], inside ? 0xFF112233u : 0xFF445566u)
                << x << "," << y;
        }
    }
    // Small pictures and other shapes find no runs.
    EXPECT_TRUE(PixelComposite::findRuns(view(tile, 3)).empty());
}

TEST(PixelComposite, TiledEqualsCairosRepeatingPatternWhereverTheTileLands) {
    // A 5 x 3 tile of every kind of pixel (clear, translucent, opaque), repeated over a target
    // from places far left of and above it, cut to clips inside, across and beyond the target.
    std::vector<std::uint32_t> tile(15);
    for (int i = 0; i < 15; ++i) {
        const std::uint32_t a = i % 4 == 0 ? 0 : i % 4 == 1 ? 0xFF : 0x30 * (i % 5 + 1);
        tile[i] = (a << 24) | ((a * i / 15) << 16) | ((a / 2) << 8) | (a / 3);
    }
    std::vector<std::uint32_t> opaqueTile(tile);
    for (auto& p : opaqueTile) {
        p |= 0xFF000000u;
    }
    std::vector<std::uint32_t> target(23 * 11);
    for (size_t i = 0; i < target.size(); ++i) {
        target[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x010305);
    }
    struct Case {
        int x, y;
        BlitClip clip;
    };
    for (const Case& c : {Case{0, 0, {0, 0, 23, 11}}, Case{-7, 5, {2, 1, 20, 9}},
                          Case{-1003, -998, {-5, -5, 40, 40}}, Case{13, 4, {3, 3, 3, 9}}}) {
        for (auto* source : {&tile, &opaqueTile}) {
            const bool opaque = source == &opaqueTile;
            SCOPED_TRACE(testing::Message() << "at " << c.x << "," << c.y << " opaque " << opaque);
            // Cairo's: the tile as a repeating pattern, filled over the clip's part of the target.
            std::vector<std::uint32_t> expected = target;
            cairo_surface_t* s = cairo_image_surface_create_for_data(
                reinterpret_cast<unsigned char*>(source->data()), CAIRO_FORMAT_ARGB32, 5, 3, 20);
            cairo_surface_t* t = cairo_image_surface_create_for_data(
                reinterpret_cast<unsigned char*>(expected.data()), CAIRO_FORMAT_ARGB32, 23, 11,
                23 * 4);
            cairo_t* cr = cairo_create(t);
            cairo_set_source_surface(cr, s, c.x, c.y);
            cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_REPEAT);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
            cairo_rectangle(cr, c.clip.x0, c.clip.y0, c.clip.x1 - c.clip.x0, c.clip.y1 - c.clip.y0);
            cairo_fill(cr);
            cairo_destroy(cr);
            cairo_surface_flush(t);
            cairo_surface_destroy(t);
            cairo_surface_destroy(s);

            std::vector<std::uint32_t> got = target;
            PixelComposite::overTiled(view(*source, 5), view(got, 23), c.clip, c.x, c.y, opaque);
            EXPECT_EQ(got, expected);
        }
    }
}

TEST(PixelComposite, FadedOverIsCairosArithmeticForEveryMaskSourceAndTarget) {
    // The faded "over" is pixman's: it must give cairo's bytes for every input the renderer
    // can hand it, not just a sample. Each of the 256 masks, over every premultiplied source
    // (alpha a, a channel c <= a) against every target channel value: per channel
    // mul(c, m) + mul(d, 255 - mul(a, m)), mul(x, y) = (t + (t >> 8)) >> 8 with t = x * y + 128,
    // saturated. Every pixel carries three colour triples and an alpha pair (the target's own
    // alpha runs through all values as well), in rows of odd width so that the single-pixel
    // edges of SIMD loops see every case too.
    struct Triple {
        std::uint8_t a, c, d;
    };
    std::vector<Triple> triples;
    for (int a = 0; a < 256; ++a) {
        for (int c = 0; c <= a; ++c) {
            for (int d = 0; d < 256; ++d) {
                triples.push_back({std::uint8_t(a), std::uint8_t(c), std::uint8_t(d)});
            }
        }
    }
    // Pixels share the source alpha of their three triples: group by alpha.
    std::vector<std::uint32_t> source, target;
    for (size_t i = 0; i < triples.size();) {
        const std::uint8_t a = triples[i].a;
        Triple t[3];
        for (int k = 0; k < 3; ++k) {
            t[k] = i < triples.size() && triples[i].a == a ? triples[i++] : Triple{a, 0, 0};
        }
        const std::uint32_t da = static_cast<std::uint32_t>(source.size()) & 0xFF;
        source.push_back((std::uint32_t(a) << 24) | (t[0].c << 16) | (t[1].c << 8) | t[2].c);
        target.push_back((da << 24) | (t[0].d << 16) | (t[1].d << 8) | t[2].d);
    }
    const int width = 1021;
    source.resize((source.size() + width - 1) / width * width, 0);
    target.resize(source.size(), 0x80402010);
    const int rows = static_cast<int>(source.size()) / width;
    // The masks shared out over a few threads, each laying its own copy of the targets.
    std::atomic<long> differ{0};
    std::atomic<std::uint32_t> nextMask{1};
    const auto check = [&] {
        std::vector<std::uint32_t> laid(target.size());
        for (std::uint32_t m = nextMask++; m < 256; m = nextMask++) {
            laid = target;
            // The alpha whose mask is m.
            const double alpha = (m * 256 + 128) / 65535.0;
            if (PixelComposite::paintMask(alpha) != m) {
                ++differ;
                continue;
            }
            PixelComposite::overFaded(view(source, width), view(laid, width), {0, 0, width, rows},
                                      0, 0, alpha);
            // Two channels a multiply, in the 16-bit halves of a word, as the bytes allow.
            const auto scaled = [](std::uint32_t px, std::uint32_t k) {
                std::uint32_t rb = (px & 0x00FF00FF) * k + 0x00800080;
                rb = ((rb + ((rb >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
                std::uint32_t ag = ((px >> 8) & 0x00FF00FF) * k + 0x00800080;
                ag = ((ag + ((ag >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
                return rb | (ag << 8);
            };
            long wrong = 0;
            for (size_t i = 0; i < laid.size(); ++i) {
                const std::uint32_t s = scaled(source[i], m);
                const std::uint32_t d = scaled(target[i], 255 - (s >> 24));
                // Each channel's sum is at most 255 + 255: spread to 16 bits, saturate, pack.
                const std::uint32_t rb = (s & 0x00FF00FF) + (d & 0x00FF00FF);
                const std::uint32_t ag = ((s >> 8) & 0x00FF00FF) + ((d >> 8) & 0x00FF00FF);
                const std::uint32_t rbs = rb | ((rb & 0x01000100) * 0xFF >> 8);
                const std::uint32_t ags = ag | ((ag & 0x01000100) * 0xFF >> 8);
                wrong += laid[i] != ((rbs & 0x00FF00FF) | ((ags & 0x00FF00FF) << 8));
            }
            differ += wrong;
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back(check);
    }
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(differ.load(), 0) << "pixels unlike cairo's, over all masks";
}

// The transformed blit: samples worked out two or four at a time (and pixels laid four or eight
// at a time) must equal samples taken one by one, for pictures of every kind of pixel through
// every kind of transform.
#include "platform/render/BitmapBlit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

using namespace platform;
using namespace platform::render;

namespace {
// A premultiplied picture of every kind of pixel: clear, opaque, faint and in between.
std::vector<std::uint32_t> picture(int w, int h, std::mt19937& draw) {
    std::vector<std::uint32_t> px(static_cast<size_t>(w) * h);
    for (std::uint32_t& p : px) {
        const std::uint32_t kind = draw() % 4;
        const std::uint32_t a = kind == 0   ? 0
                                : kind == 1 ? 255
                                : kind == 2 ? draw() % 40
                                            : draw() % 256;
        auto channel = [&] { return a == 0 ? 0 : draw() % (a + 1); };
        p = (a << 24) | (channel() << 16) | (channel() << 8) | channel();
    }
    return px;
}
} // namespace

TEST(BitmapBlit, SamplesTakenTogetherEqualSamplesTakenAlone) {
    std::mt19937 draw(7);
    constexpr int W = 96, H = 80;
    struct Case {
        const char* name;
        Matrix m;
        int width = 10; // the picture's
    };
    Matrix turned(9, 0, 0, 5, 0, 0);
    turned.rotate(-0.4);
    turned.translate(40.3, -6.7);
    Matrix shrunk(0.7, 0.2, -0.3, 0.6, 11.2, 9.9);
    Matrix mirrored(-3.5, 0, 0, 2.25, 80.5, 3.1);
    Matrix steep(1.3, 4.1, -2.2, 0.9, 50, -10);
    const Case cases[] = {{"stretched and turned", turned},
                          {"shrunk and sheared", shrunk},
                          {"mirrored", mirrored},
                          {"steep", steep},
                          // Rows of eight, four and single pixels, laid straight.
                          {"on whole pixels", Matrix(1, 0, 0, 1, 7, 3), 29},
                          // Nearest samples by runs of target pixels (an actor sheet drawn at
                          // the art scale), and runs of unequal lengths, mirrored too.
                          {"scaled by a whole number", Matrix(6, 0, 0, 6, 3, 2)},
                          {"stretched, mirrored", Matrix(-2.7, 0, 0, 1.3, 70.25, 4.5), 29},
                          {"shrunk", Matrix(0.37, 0, 0, 0.8, 5, 9.5), 29}};
    using Lanes = BitmapBlit::Lanes;
    for (const Case& c : cases) {
        for (double alpha : {1.0, 0.55, 0.08}) {
            for (bool bilinear : {true, false}) {
                std::vector<std::uint32_t> source = picture(c.width, 14, draw);
                const PixelView src{source.data(), c.width, 14, c.width};
                // Opaque targets, and see-through ones (a group being drawn).
                std::vector<std::uint32_t> before = picture(W, H, draw);
                if (alpha < 1) {
                    for (std::uint32_t& p : before) {
                        p = 0xFF000000u | (draw() & 0xFFFFFF);
                    }
                }
                std::vector<std::uint32_t> single = before;
                BitmapBlit::draw(src, {single.data(), W, H, W}, {0, 0, W, H}, c.m, alpha, bilinear,
                                 Lanes::One);
                int changed = 0;
                for (size_t i = 0; i < single.size(); ++i) {
                    changed += single[i] != before[i];
                }
                EXPECT_GT(changed, 20) << c.name; // the picture landed in the frame
                for (Lanes lanes : {Lanes::Two, Lanes::Four}) {
                    if (!BitmapBlit::has(lanes)) {
                        continue;
                    }
                    std::vector<std::uint32_t> wide = before;
                    BitmapBlit::draw(src, {wide.data(), W, H, W}, {0, 0, W, H}, c.m, alpha,
                                     bilinear, lanes);
                    int differing = 0;
                    for (size_t i = 0; i < wide.size(); ++i) {
                        differing += wide[i] != single[i];
                    }
                    EXPECT_EQ(differing, 0) << c.name << " alpha " << alpha << " bilinear "
                                            << bilinear << " lanes " << int(lanes);
                }
            }
        }
    }
}

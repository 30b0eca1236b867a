// Pixel layout, pixel operations, colour transforms on pixels, and the render hooks boundary.
#include "platform/display/BitmapData.h"
#include "platform/display/RenderHooks.h"
#include "platform/display/Sprite.h"
#include "platform/trace/Trace.h"

#include <gtest/gtest.h>

#include <functional>

using namespace platform;

TEST(BitmapData, CreationSizesAndFills) {
    BitmapData clear(10.9, 4.2); // sizes truncate
    EXPECT_EQ(clear.width(), 10);
    EXPECT_EQ(clear.height(), 4);
    EXPECT_EQ(clear.getPixel32(3, 3), 0x00000000u); // transparent black by default
    // Ten pixels of four bytes each, with no padding at the end of a row.
    EXPECT_EQ(clear.stride(), 40);

    BitmapData sea(604, 456, false, 0x1C558F);
    EXPECT_EQ(sea.getPixel32(100, 100), 0xFF1C558Fu); // opaque keeps alpha 0xFF
    EXPECT_FALSE(sea.transparent());

    TraceCapture capture;
    // Three ways to be refused: an empty side, a side of 9000 although the area is small, and
    // 64,000,000 pixels although both sides are shorter than 9000. Each leaves an empty picture
    // and a trace line instead of throwing.
    BitmapData none(0, 5);
    BitmapData huge(9000, 10);
    BitmapData tooMany(8000, 8000);
    EXPECT_EQ(none.width(), 0);
    EXPECT_EQ(huge.width(), 0);
    EXPECT_EQ(tooMany.data(), nullptr);
    EXPECT_EQ(capture.count("BitmapData: invalid size"), 3u);
    none.fillRect({0, 0, 5, 5}, 0xFFFFFFFF); // harmless on an empty picture
}

TEST(BitmapData, StoresPremultipliedAndReadsStraight) {
    BitmapData b(2, 1);
    b.setPixel32(0, 0, 0x80FF0000);
    // Red is stored scaled by alpha: 255 * 128 / 255 = 128, or 0x80. Reading divides it out again
    // and gives 255.
    EXPECT_EQ(b.data()[0], 0x80800000u); // premultiplied, host-endian ARGB word
    EXPECT_EQ(b.getPixel32(0, 0), 0x80FF0000u);
    b.setPixel32(1, 0, 0x00123456); // fully transparent keeps no colour
    EXPECT_EQ(b.getPixel32(1, 0), 0u);
    b.setPixel(0, 0, 0x00FF00); // keeps alpha
    EXPECT_EQ(b.getPixel32(0, 0), 0x8000FF00u);
    EXPECT_EQ(b.getPixel32(-1, 0), 0u);
    // Column 2 is the first one past a width of 2; reading outside gives 0 and not an error.
    EXPECT_EQ(b.getPixel32(2, 0), 0u);

    BitmapData opaque(1, 1, false);
    opaque.setPixel32(0, 0, 0x10ABCDEF);
    // The alpha of 0x10 is dropped before storing, so the colour is not scaled down by it.
    EXPECT_EQ(opaque.getPixel32(0, 0), 0xFFABCDEFu);
}

TEST(BitmapData, EveryChangeTakesANewVersion) {
    BitmapData b(4, 4);
    auto v = b.version();
    // Compares with the last version seen and then moves on to the current one, so each call
    // answers for the operations since the call before it.
    auto changed = [&] {
        const bool moved = b.version() > v;
        v = b.version();
        return moved;
    };
    b.setPixel32(1, 1, 0xFFFFFFFF);
    EXPECT_TRUE(changed());
    b.fillRect({0, 0, 2, 2}, 0);
    EXPECT_TRUE(changed());
    b.copyPixels(b, {0, 0, 2, 2}, {2, 2});
    EXPECT_TRUE(changed());
    b.colorTransform(b.rect(), ColorTransform(1, 1, 1, 1, 0, 0, 0, 10));
    EXPECT_TRUE(changed());
    // For pixels written through data(), which the picture cannot notice by itself.
    b.markChanged();
    EXPECT_TRUE(changed());
    b.setPixel32(9, 9, 0); // outside: nothing changes
    EXPECT_FALSE(changed());
}

TEST(BitmapData, FillRectClipsAndTruncates) {
    BitmapData b(4, 4);
    b.fillRect({-2, 1.9, 4.7, 1.2}, 0xFF0000FF); // x -2..2 truncated to 0..2, y row 1
    EXPECT_EQ(b.getPixel32(0, 1), 0xFF0000FFu);
    EXPECT_EQ(b.getPixel32(1, 1), 0xFF0000FFu);
    EXPECT_EQ(b.getPixel32(2, 1), 0u);
    // Position and size are truncated separately: y 1.9 becomes 1 and height 1.2 becomes 1, so row
    // 1 alone is filled. Truncating the bottom edge, 3.1, would have taken in row 2 as well.
    EXPECT_EQ(b.getPixel32(0, 2), 0u);
}

TEST(BitmapData, CopyPixelsReplacesAlphaIncludedAndClipsToTheSource) {
    BitmapData sheet(4, 2);
    // The sheet is two cells of 2 by 2: half-transparent red on the left, fully clear on the
    // right.
    sheet.fillRect({0, 0, 2, 2}, 0x80FF0000);
    sheet.fillRect({2, 0, 2, 2}, 0x00000000);
    BitmapData canvas(2, 2, true, 0xFF00FF00);

    // A cell outside the sheet copies nothing.
    canvas.copyPixels(sheet, {4, 0, 2, 2}, {0, 0});
    EXPECT_EQ(canvas.getPixel32(0, 0), 0xFF00FF00u);
    // Transparent source pixels replace, they do not blend.
    canvas.copyPixels(sheet, {2, 0, 2, 2}, {0, 0});
    EXPECT_EQ(canvas.getPixel32(0, 0), 0u);
    // A cell half outside the sheet copies its inside part only.
    canvas.fillRect(canvas.rect(), 0xFF00FF00);
    // The source columns are -1 and 0. Column -1 is cut off and the target moves along with the
    // cut, so sheet column 0 lands in canvas column 1 and canvas column 0 keeps its green.
    canvas.copyPixels(sheet, {-1, 0, 2, 2}, {0, 0});
    EXPECT_EQ(canvas.getPixel32(0, 0), 0xFF00FF00u);
    EXPECT_EQ(canvas.getPixel32(1, 0), 0x80FF0000u);
    // Merging lays the source over.
    BitmapData over(1, 1, true, 0xFF0000FF);
    over.copyPixels(sheet, {0, 0, 1, 1}, {0, 0}, true);
    // Red contributes 0x80, and the blue below keeps 255 - 128 = 127, or 0x7F. The alphas add up
    // to 128 + 127 = 255.
    EXPECT_EQ(over.getPixel32(0, 0), 0xFF80007Fu);
    // Into an opaque picture alpha is dropped.
    BitmapData solid(1, 1, false, 0xFFFFFFFF);
    solid.copyPixels(sheet, {0, 0, 1, 1}, {0, 0});
    // The straight red of 0xFF is kept, not the stored 0x80 that was scaled by alpha.
    EXPECT_EQ(solid.getPixel32(0, 0), 0xFFFF0000u);
}

TEST(BitmapData, CopyWithinOnePictureOverlapping) {
    BitmapData strip(4, 1);
    for (int x = 0; x < 4; ++x) {
        strip.setPixel32(x, 0, 0xFF000000u | static_cast<std::uint32_t>(x));
    }
    // Source columns 0 to 2 go to 1 to 3, so the two ranges overlap. Copying from left to right in
    // place would spread pixel 0 over the whole strip; the right result is 0, 0, 1, 2.
    strip.copyPixels(strip, {0, 0, 3, 1}, {1, 0});
    EXPECT_EQ(strip.getPixel32(1, 0), 0xFF000000u);
    EXPECT_EQ(strip.getPixel32(3, 0), 0xFF000002u);
}

TEST(BitmapData, AlphaOffsetMakesTransparentPixelsVisible) {
    // The collected item's white flash: offsets of 255 on every channel of a picture that is
    // mostly transparent turn the whole picture into an opaque white rectangle.
    BitmapData item(3, 3);
    item.setPixel32(1, 1, 0xFF336699);
    item.colorTransform(item.rect(), ColorTransform(1, 1, 1, 1, 255, 255, 255, 255));
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(item.getPixel32(x, y), 0xFFFFFFFFu) << x << "," << y;
        }
    }
    // A half-way alpha offset on a transparent pixel gives half-visible black.
    BitmapData ghost(1, 1);
    ghost.colorTransform(ghost.rect(), ColorTransform(1, 1, 1, 1, 0, 0, 0, 128));
    EXPECT_EQ(ghost.getPixel32(0, 0), 0x80000000u);
}

TEST(BitmapData, CloneAndDispose) {
    auto b = std::make_shared<BitmapData>(2, 2, true, 0xFF112233);
    auto copy = b->clone();
    // Changed after cloning, so the check below shows that the clone has pixels of its own.
    b->setPixel32(0, 0, 0);
    EXPECT_EQ(copy->getPixel32(0, 0), 0xFF112233u);
    b->dispose();
    // Disposing twice must do no harm. From here on writes and copies are ignored, reads give 0
    // and a clone is empty too.
    b->dispose();
    EXPECT_TRUE(b->isDisposed());
    EXPECT_EQ(b->width(), 0);
    EXPECT_EQ(b->data(), nullptr);
    b->setPixel32(0, 0, 1);
    b->copyPixels(*copy, copy->rect(), {0, 0});
    EXPECT_EQ(b->getPixel32(0, 0), 0u);
    EXPECT_EQ(b->clone()->width(), 0);
}

namespace {
// Records what the display side hands the renderer; draws one marker pixel.
struct RecordingHooks : RenderHooks {
    TextLayout layoutText(const TextField&) override { return {}; }
    void drawToBitmap(BitmapData& target, const DisplayObject& source, const Matrix& matrix,
                      const ColorTransform* ct, bool smoothing) override {
        name = source.name();
        scale = matrix.a;
        hadColor = ct != nullptr;
        smooth = smoothing;
        // Written straight into the pixels without markChanged(), so the newer version the test
        // expects has to come from BitmapData::draw. The target must not be empty, as data() would
        // then be null.
        target.data()[0] = 0xFFFFFFFF;
    }
    std::string name;
    double scale = 0;
    bool hadColor = false;
    // Starts as true, so the false that the test passes has to arrive through the call.
    bool smooth = true;
};
} // namespace

TEST(BitmapData, DrawGoesThroughTheRenderHooks) {
    auto art = make<Sprite>();
    art->setName("ShadowTile0101");
    BitmapData target(8, 8);
    {
        // Runs before a renderer is installed: draw reports the lack of one and returns.
        TraceCapture capture;
        target.draw(*art);
        EXPECT_TRUE(capture.contains("BitmapData.draw: no renderer installed"));
    }
    RecordingHooks hooks;
    // The hooks are held by pointer and live in this function, so they must be taken out again
    // before it ends.
    setRenderHooks(&hooks);
    Matrix m;
    m.scale(3, 3);
    const auto before = target.version();
    target.draw(*art, &m, nullptr, false);
    setRenderHooks(nullptr);
    EXPECT_EQ(hooks.name, "ShadowTile0101");
    EXPECT_EQ(hooks.scale, 3);
    EXPECT_FALSE(hooks.hadColor);
    EXPECT_FALSE(hooks.smooth);
    EXPECT_EQ(target.getPixel32(0, 0), 0xFFFFFFFFu);
    EXPECT_GT(target.version(), before);
}

TEST(BitmapData, KnowsWhenEveryPixelIsOpaque) {
    // Each case starts from a fresh picture and ends with what opaque() must say; the answer
    // must agree with the pixels whether it was kept through the change or found by a scan.
    auto opaqueArt = std::make_shared<BitmapData>(4, 4, true, 0xFF102030);
    auto seeThrough = std::make_shared<BitmapData>(4, 4, true, 0x80102030);
    // The first two values build a 4 by 4 picture, change then works on it, and the last value is
    // the expected answer.
    struct Case {
        const char* name;
        bool transparent;
        std::uint32_t fill;
        std::function<void(BitmapData&)> change;
        bool opaque;
    };
    const Case cases[] = {
        {"opaque picture", false, 0x00000000, [](BitmapData&) {}, true},
        {"opaque fill", true, 0xFF102030, [](BitmapData&) {}, true},
        {"clear fill", true, 0x00000000, [](BitmapData&) {}, false},
        {"one see-through pixel", true, 0xFF102030,
         [](BitmapData& b) { b.setPixel32(3, 3, 0xFE102030); }, false},
        {"an opaque pixel on a clear picture", true, 0,
         [](BitmapData& b) { b.setPixel32(0, 0, 0xFF102030); }, false},
        {"every pixel set opaque", true, 0,
         [](BitmapData& b) {
             for (int y = 0; y < 4; ++y) {
                 for (int x = 0; x < 4; ++x) {
                     // The largest colour is 3 * 40 + 3 = 123, which fits into the lowest byte, so
                     // alpha stays at 0xFF.
                     b.setPixel32(x, y, 0xFF000000u | std::uint32_t(x * 40 + y));
                 }
             }
         },
         true},
        {"colour kept by setPixel", true, 0xFF102030,
         [](BitmapData& b) { b.setPixel(1, 1, 0x00FF00); }, true},
        {"whole opaque fillRect", true, 0,
         [](BitmapData& b) {
             // The rectangle reaches past all four edges, and whether it covers the whole picture
             // can be decided once it is clipped.
             b.fillRect({-2, -2, 10, 10}, 0xFF00FF00);
         },
         true},
        {"partial opaque fillRect", true, 0,
         [](BitmapData& b) {
             // Fills 8 of the 16 pixels and leaves the others clear.
             b.fillRect({0, 0, 2, 4}, 0xFF00FF00);
         },
         false},
        {"translucent fillRect", true, 0xFF102030,
         [](BitmapData& b) {
             b.fillRect({1, 1, 1, 1}, 0x7F00FF00);
         },
         false},
        {"copy of opaque art over all", true, 0,
         [&](BitmapData& b) {
             b.copyPixels(*opaqueArt, opaqueArt->rect(), {0, 0});
         },
         true},
        {"copy of opaque art over part", true, 0,
         [&](BitmapData& b) {
             b.copyPixels(*opaqueArt, {0, 0, 2, 2}, {1, 1});
         },
         false},
        {"see-through art merged onto opaque", true, 0xFF102030,
         [&](BitmapData& b) {
             // Merging onto opaque pixels keeps them opaque: 128 from the art and 127 from below
             // make 255.
             b.copyPixels(*seeThrough, seeThrough->rect(), {0, 0}, true);
         },
         true},
        {"see-through art copied onto opaque", true, 0xFF102030,
         [&](BitmapData& b) {
             // A plain copy replaces alpha, so a single pixel of 0x80 is enough to change the
             // answer.
             b.copyPixels(*seeThrough, {0, 0, 1, 1}, {2, 2});
         },
         false},
        {"colour transform fading", true, 0xFF102030,
         [](BitmapData& b) {
             ColorTransform half;
             half.alphaMultiplier = 0.5;
             // Fades one corner pixel and leaves fifteen opaque ones, so an answer kept from
             // before the change would be wrong.
             b.colorTransform({0, 0, 1, 1}, half);
         },
         false},
        {"written through data()", true, 0,
         [](BitmapData& b) {
             for (int i = 0; i < 16; ++i) {
                 b.data()[i] = 0xFF336699;
             }
             // Drops whatever was known about the old pixels, so that the next question looks at
             // the new ones.
             b.markChanged();
         },
         true},
        {"disposed", true, 0xFF102030, [](BitmapData& b) { b.dispose(); }, false},
    };
    for (const Case& c : cases) {
        BitmapData b(4, 4, c.transparent, c.fill);
        c.change(b);
        EXPECT_EQ(b.opaque(), c.opaque) << c.name;
        // The clone is made after the picture has been asked once, so an answer carried over into
        // the clone is tested as well as one found afresh.
        EXPECT_EQ(b.clone()->opaque(), c.opaque) << c.name << " (clone)";
        // Asked again after the answer is known: the same.
        EXPECT_EQ(b.opaque(), c.opaque) << c.name;
    }
}

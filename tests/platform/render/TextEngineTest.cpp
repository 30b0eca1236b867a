// Text layout through pango: fonts found through fontconfig, wrapping, alignment, metrics.
#include "platform/render/TextEngine.h"

#include <gtest/gtest.h>

#include <cairo.h>

using namespace platform::render;

namespace {
// Fields not set here keep the defaults of TextRequest, so a test changes just the property it is
// about.
TextRequest request(const std::string& text, double width, bool wrap, double size = 20) {
    TextRequest r;
    r.text = text;
    r.width = width;
    r.wordWrap = wrap;
    r.base.size = size;
    return r;
}
} // namespace

// An unknown family must fall back to the same font as _sans. The expected names need the DejaVu
// fonts installed on the machine.
TEST(TextEngine, FontsComeFromDejaVuThroughFontconfig) {
    TextEngine& engine = TextEngine::shared();
    EXPECT_EQ(engine.resolvedFamily("_sans"), "DejaVu Sans");
    EXPECT_EQ(engine.resolvedFamily("NoSuchFontAnywhere"), "DejaVu Sans");
    EXPECT_EQ(engine.resolvedFamily("_serif"), "DejaVu Serif");
    EXPECT_EQ(engine.resolvedFamily("_typewriter"), "DejaVu Sans Mono");
}

TEST(TextEngine, WrappedTextWidthAndLineCount) {
    TextEngine& engine = TextEngine::shared();
    const auto single = engine.layout(request("depth", 1000, false));
    // The wrap widths below are multiples of this measured width, so they don't depend on exact
    // glyph sizes. The range asserted next stops the test early if the font is badly off.
    const double word = single->metrics().textWidth;
    ASSERT_GT(word, 20);
    ASSERT_LT(word, 80);
    EXPECT_EQ(single->metrics().lines.size(), 1u);

    struct Case {
        std::string text;
        double width;
        bool wrap;
        size_t lines;
    };
    const std::string four = "depth depth depth depth";
    // Wrap widths add 4 for the gutters. At 1.5 words a second word can't fit; at 2.6 words two
    // and a space fit but three don't. Without wrapping, even a width of 10 keeps one line, and
    // \r\n counts as a single break.
    const Case cases[] = {
        {four, 1000, false, 1},
        {four, 1000, true, 1},
        // Room for a bit more than one word (gutters included) puts each word on its own line.
        {four, word * 1.5 + 4, true, 4},
        // Room for two words and their space.
        {four, word * 2.6 + 4, true, 2},
        {four, 10, false, 1},
        {"one\ntwo\rthree\r\nfour", 1000, false, 4},
        {"", 100, true, 1},
    };
    for (const Case& c : cases) {
        const auto laid = engine.layout(request(c.text, c.width, c.wrap));
        const TextMetrics& m = laid->metrics();
        EXPECT_EQ(m.lines.size(), c.lines) << c.text << " in " << c.width;
        if (c.wrap && c.lines > 1) {
            EXPECT_LE(m.textWidth, c.width - 4) << "wrapped lines fit inside the gutters";
            // With one word to a line, the widest line is exactly the word. The two-line case sets
            // no number here.
            EXPECT_NEAR(m.textWidth, c.lines == 4 ? word : m.textWidth, 0.01);
        }
    }
    const auto wrapped = engine.layout(request(four, word * 1.5 + 4, true));
    const auto& lines = wrapped->metrics().lines;
    double sum = 0;
    for (const auto& l : lines) {
        EXPECT_NEAR(l.ascent + l.descent, lines[0].ascent + lines[0].descent, 0.01);
        EXPECT_GT(l.ascent, l.descent);
        sum += l.height;
    }
    EXPECT_NEAR(wrapped->metrics().textHeight, sum, 0.01);
    // Empty text still has one line, as the table shows, but that line has no width.
    EXPECT_EQ(engine.layout(request("", 100, false))->metrics().textWidth, 0);
}

TEST(TextEngine, AlignmentPlacesLinesInsideTheField) {
    TextEngine& engine = TextEngine::shared();
    auto left = request("ab", 200, false);
    auto center = left;
    center.base.align = TextStyle::Align::Center;
    auto right = left;
    right.base.align = TextStyle::Align::Right;
    // The line is copied because the pointer returned by layout is a temporary that ends with this
    // statement.
    const TextLine l = engine.layout(left)->metrics().lines[0];
    const TextLine c = engine.layout(center)->metrics().lines[0];
    const TextLine r = engine.layout(right)->metrics().lines[0];
    EXPECT_NEAR(l.x, 0, 0.01);
    EXPECT_NEAR(c.x, (196 - c.width) / 2, 0.5);
    EXPECT_NEAR(r.x, 196 - r.width, 0.5);
}

TEST(TextEngine, RangeStylesChangeTheLayout) {
    TextEngine& engine = TextEngine::shared();
    auto plain = request("small BIG", 1000, false, 10);
    auto styled = plain;
    StyledRun run;
    // The run is half open: "small " takes indices 0 to 5, so 6 to 9 covers exactly "BIG".
    run.begin = 6;
    run.end = 9;
    run.style = plain.base;
    run.style.size = 30;
    run.style.bold = true;
    styled.runs.push_back(run);
    const TextMetrics a = engine.layout(plain)->metrics();
    const TextMetrics b = engine.layout(styled)->metrics();
    EXPECT_GT(b.textWidth, a.textWidth * 1.5);
    // The tallest run sets the ascent of the whole line, so tripling the size of one word must
    // raise it well past double.
    EXPECT_GT(b.lines[0].ascent, a.lines[0].ascent * 2);
}

TEST(TextEngine, DrawsGlyphsInTheStyleColour) {
    TextEngine& engine = TextEngine::shared();
    auto r = request("MMMM", 200, false, 30);
    r.base.color = 0xFF0000;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 50);
    cairo_t* cr = cairo_create(s);
    engine.layout(r)->draw(cr, 2, 2);
    cairo_destroy(cr);
    // Cairo may hold back drawing, so the surface is flushed before its memory is read directly.
    cairo_surface_flush(s);
    const auto* px = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s));
    int red = 0, other = 0;
    // A single index can run over the image because an ARGB32 row of 200 pixels takes exactly 800
    // bytes, with no padding.
    for (int i = 0; i < 200 * 50; ++i) {
        // Soft glyph edges are partly transparent and premultiplied, so their colour values are
        // lower. Counting just opaque pixels leaves the pure text colour.
        if ((px[i] >> 24) == 0xFF) {
            ((px[i] & 0xFFFFFF) == 0xFF0000 ? red : other)++;
        }
    }
    cairo_surface_destroy(s);
    EXPECT_GT(red, 100);
    EXPECT_EQ(other, 0);
}

// Pango text layout for text fields: fonts through fontconfig (DejaVu from fonts-dejavu-core),
// per-range styles, wrapping, alignment, metrics per line, and drawing into cairo.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _PangoLayout PangoLayout;
typedef struct _PangoContext PangoContext;
typedef struct _PangoFontMap PangoFontMap;

namespace platform::render {

struct TextStyle {
    enum class Align { Left, Center, Right, Justify };
    std::string font = "_sans";
    double size = 12; // pixels
    std::uint32_t color = 0x000000;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    Align align = Align::Left;
    double leading = 0;       // extra pixels between lines
    double letterSpacing = 0; // extra pixels between characters
    double leftMargin = 0, rightMargin = 0, indent = 0;
};

// A style over [begin, end) of the text, in UTF-8 byte offsets.
struct StyledRun {
    size_t begin = 0, end = 0;
    TextStyle style;
};

struct TextRequest {
    std::string text; // UTF-8; "\r", "\r\n" and "\n" all break lines
    TextStyle base;   // paragraph settings (alignment, margins, leading) and the default style
    std::vector<StyledRun> runs;
    bool wordWrap = false;
    double width = 100; // the field's width, gutters included
};

struct TextLine {
    double x = 0, width = 0, height = 0, ascent = 0, descent = 0, leading = 0;
};

struct TextMetrics {
    double textWidth = 0, textHeight = 0;
    std::vector<TextLine> lines;
};

// A laid-out text, ready to measure or draw.
class LaidOutText {
public:
    explicit LaidOutText(PangoLayout* layout, double offsetX);
    ~LaidOutText();
    LaidOutText(const LaidOutText&) = delete;
    LaidOutText& operator=(const LaidOutText&) = delete;

    const TextMetrics& metrics() const { return measured; }
    // Draws with the layout's top-left at (x, y): a field draws at its 2-pixel gutter.
    void draw(cairo_t* cr, double x, double y) const;

private:
    PangoLayout* layout;
    double offsetX;
    TextMetrics measured;
};

class TextEngine {
public:
    static constexpr double GUTTER = 2;

    static TextEngine& shared();
    TextEngine();
    ~TextEngine();
    TextEngine(const TextEngine&) = delete;
    TextEngine& operator=(const TextEngine&) = delete;

    std::unique_ptr<LaidOutText> layout(const TextRequest& request);
    // The font family fontconfig gives for a requested name (never empty).
    std::string resolvedFamily(const std::string& font, bool bold = false);
    // The fontconfig family list a text format's font name turns into.
    static std::string familyList(const std::string& font);

private:
    PangoFontMap* fontMap = nullptr;
    PangoContext* context = nullptr;
};

} // namespace platform::render

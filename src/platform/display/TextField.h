// A box of text. Lays its text out through the render hooks (pango); without them it uses a
// rough estimate (0.6 em per character, 1.2 em per line).
//
// Character indexes count Unicode code points. Setting `text` gives the whole new text the
// default format; setTextFormat() formats a range without touching the default; textColor
// recolours everything (and the default). "\n" and "\r" break lines. The box has a 2-pixel
// gutter on every side: textWidth + 4 is the width that fits the text.
#pragma once

#include "platform/display/DisplayObject.h"
#include "platform/display/RenderHooks.h"
#include "platform/display/TextFormat.h"

#include <string>
#include <vector>

namespace platform {

enum class TextFieldAutoSize { None, Left, Center, Right };

// A run of characters [begin, end) sharing one fully set format.
struct TextRun {
    int begin = 0;
    int end = 0;
    TextFormat format;
};

class TextField : public DisplayObject {
public:
    static constexpr double GUTTER = 2;

    TextField();

    const std::string& text() const { return text_; }
    void setText(const std::string& utf8);
    void appendText(const std::string& utf8);
    // Number of characters (code points).
    int length() const { return static_cast<int>(offsets.size()) - 1; }

    const TextFormat& defaultTextFormat() const { return defaultFormat; }
    // Sets the fields `format` sets; applies to text set from now on.
    void setDefaultTextFormat(const TextFormat& format);
    // begin -1: the whole text; end -1: the one character at begin. Out-of-range indexes write a
    // trace line and change nothing.
    void setTextFormat(const TextFormat& format, int begin = -1, int end = -1);
    TextFormat getTextFormat(int begin = -1, int end = -1) const;
    const std::vector<TextRun>& runs() const { return runs_; }

    std::uint32_t textColor() const;
    void setTextColor(std::uint32_t rgb);

    bool multiline() const { return multiline_; }
    void setMultiline(bool v);
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool v);
    // With autoSize the box follows the text: its width (unless wrapping) and its height. Left
    // keeps the left edge, Center the middle, Right the right edge.
    TextFieldAutoSize autoSize() const { return autoSize_; }
    void setAutoSize(TextFieldAutoSize a);
    bool selectable() const { return selectable_; }
    void setSelectable(bool v) { selectable_ = v; }
    // Fonts come from the system either way; kept for the game's sake.
    bool embedFonts() const { return embedFonts_; }
    void setEmbedFonts(bool v) { embedFonts_ = v; }
    bool border() const { return border_; }
    void setBorder(bool v);
    std::uint32_t borderColor() const { return borderColor_; }
    void setBorderColor(std::uint32_t rgb);
    bool background() const { return background_; }
    void setBackground(bool v);
    std::uint32_t backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::uint32_t rgb);

    // The box, in the field's own space (before scale).
    double fieldWidth() const;
    double fieldHeight() const;
    void setFieldSize(double w, double h);
    // The displayed size: setting it resizes the box, not the scale.
    void setWidth(double w) override;
    void setHeight(double h) override;

    double textWidth() const { return layout().textWidth; }
    double textHeight() const { return layout().textHeight; }
    int numLines() const { return layout().numLines; }
    // Metrics of line i (zeros and a trace line when out of range).
    LineMetrics getLineMetrics(int line) const;
    const TextLayout& layout() const;

    // Byte offset of character `index` in text() (text().size() at the end).
    size_t byteOffset(int index) const;

    Rectangle contentBounds() const override;
    bool hitContent(double localX, double localY) const override;
    bool isInteractive() const override { return true; }
    std::uint64_t renderVersion() const override;

    // The rough layout used without render hooks.
    static TextLayout estimateLayout(const TextField& field);

private:
    void textChanged();
    void reindex();
    void applyAutoSize();
    void normaliseRuns();

    std::string text_;
    std::vector<size_t> offsets{0}; // byte offset of each character, plus the end
    std::vector<TextRun> runs_;
    TextFormat defaultFormat;
    mutable TextLayout layout_;
    mutable bool layoutDirty = true;
    mutable const RenderHooks* layoutBy = nullptr; // who made layout_
    double boxWidth = 100;
    double boxHeight = 100;
    std::uint32_t borderColor_ = 0x000000;
    std::uint32_t backgroundColor_ = 0xFFFFFF;
    TextFieldAutoSize autoSize_ = TextFieldAutoSize::None;
    bool multiline_ = false;
    bool wordWrap_ = false;
    bool selectable_ = true;
    bool embedFonts_ = false;
    bool border_ = false;
    bool background_ = false;
};

} // namespace platform

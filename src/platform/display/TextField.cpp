// Text content, per-range formats, the box and its automatic sizing.
#include "platform/display/TextField.h"

#include "platform/trace/Trace.h"

#include <algorithm>
#include <cmath>

namespace platform {

// Stores UTF-8 text with a table of character offsets and a list of format runs, and derives the
// layout and automatic box size from them. Edits to text or formats rebuild the table or runs
// first and then call textChanged(), which marks the layout stale and resizes the box if asked.
// The layout is made lazily by layout(), through the render hooks or the estimate at the end, and
// cached until something marks it stale or the hooks change. Runs are kept sorted, non-empty and
// gapless over the text; empty text has none, and readers then fall back to the default format.
TextField::TextField() : defaultFormat(TextFormat::defaults()) {}

void TextField::reindex() {
    offsets.clear();
    for (size_t i = 0; i < text_.size(); ++i) {
        // UTF-8 continuation bytes have the form 10xxxxxx, so any other byte starts a character.
        // "aé" is the bytes 61 C3 A9 and gives offsets 0, 1 and the end 3: length 2.
        if ((static_cast<unsigned char>(text_[i]) & 0xC0) != 0x80) {
            offsets.push_back(i);
        }
    }
    offsets.push_back(text_.size());
}

size_t TextField::byteOffset(int index) const {
    if (index <= 0) {
        return 0;
    }
    if (index >= length()) {
        return text_.size();
    }
    return offsets[static_cast<size_t>(index)];
}

void TextField::textChanged() {
    // Must be set before applyAutoSize(), which reads layout() and would otherwise size the box to
    // the old text.
    layoutDirty = true;
    touchLook();
    applyAutoSize();
}

void TextField::setText(const std::string& utf8) {
    text_ = utf8;
    reindex();
    runs_.clear();
    if (length() > 0) {
        runs_.push_back({0, length(), defaultFormat});
    }
    textChanged();
}

void TextField::appendText(const std::string& utf8) {
    if (utf8.empty()) {
        return;
    }
    const int before = length();
    // A copy, not a reference, since the push_back below may move the runs. New text continues the
    // last run's format, not the default; the two runs then join in normaliseRuns().
    const TextFormat format = runs_.empty() ? defaultFormat : runs_.back().format;
    text_ += utf8;
    reindex();
    runs_.push_back({before, length(), format});
    normaliseRuns();
    textChanged();
}

void TextField::setDefaultTextFormat(const TextFormat& format) {
    defaultFormat.merge(format);
}

// Restores the run rules after an edit: drops empty runs and joins neighbours that touch and have
// equal formats. It expects the runs in order, as it compares each one only with the last kept.
void TextField::normaliseRuns() {
    std::vector<TextRun> out;
    for (auto& run : runs_) {
        if (run.end <= run.begin) {
            continue;
        }
        if (!out.empty() && out.back().end == run.begin && out.back().format == run.format) {
            out.back().end = run.end;
        } else {
            out.push_back(std::move(run));
        }
    }
    runs_ = std::move(out);
}

void TextField::setTextFormat(const TextFormat& format, int begin, int end) {
    const int n = length();
    if (begin < 0) {
        begin = 0;
        end = n;
    } else if (end < 0) {
        end = begin + 1;
    }
    // A begin equal to the length is refused, except on empty text, where the whole-text call
    // arrives as 0..0 and ends quietly at the next test.
    if (begin > end || end > n || (begin == n && n > 0)) {
        trace("setTextFormat: range out of bounds", begin, end);
        return;
    }
    if (begin == end) {
        return;
    }
    std::vector<TextRun> split;
    for (const auto& run : runs_) {
        // Cuts each run into the parts before, inside and after the range. Run 0..10 with range
        // 3..6 gives cuts 0, 3, 6, 10, and only the middle piece takes the new format. For a run
        // outside the range the clamped cuts coincide, so it passes through as one piece.
        const int cuts[4] = {run.begin, std::clamp(begin, run.begin, run.end),
                             std::clamp(end, run.begin, run.end), run.end};
        for (int i = 0; i < 3; ++i) {
            if (cuts[i + 1] > cuts[i]) {
                TextRun piece{cuts[i], cuts[i + 1], run.format};
                if (i == 1) {
                    piece.format.merge(format);
                }
                split.push_back(std::move(piece));
            }
        }
    }
    runs_ = std::move(split);
    normaliseRuns();
    textChanged();
}

TextFormat TextField::getTextFormat(int begin, int end) const {
    const int n = length();
    if (n == 0) {
        return defaultFormat;
    }
    if (begin < 0) {
        begin = 0;
        end = n;
    } else if (end < 0) {
        end = begin + 1;
    }
    if (begin >= n || end > n || begin > end) {
        trace("getTextFormat: range out of bounds", begin, end);
        return defaultFormat;
    }
    // An empty range reads the character at begin, whereas setTextFormat() does nothing for one.
    // The earlier test has ensured that begin is below the length, so the widened end stays in
    // range.
    if (end == begin) {
        end = begin + 1;
    }
    bool first = true;
    TextFormat out;
    for (const auto& run : runs_) {
        if (run.end <= begin || run.begin >= end) {
            continue;
        }
        if (first) {
            out = run.format;
            first = false;
        } else {
            // The first overlapping run is taken whole and each later one is folded in, so the
            // result depends on every run the range touches.
            out.intersect(run.format);
        }
    }
    return first ? defaultFormat : out;
}

std::uint32_t TextField::textColor() const {
    const TextFormat& f = runs_.empty() ? defaultFormat : runs_.front().format;
    return f.color.value_or(0);
}

void TextField::setTextColor(std::uint32_t rgb) {
    // Only the colour is set in this format, so merging it leaves font, size and the rest of each
    // run alone. Runs that differed in colour alone become equal, hence the normalising after the
    // loop.
    TextFormat colour;
    colour.color = rgb & 0xFFFFFF;
    defaultFormat.merge(colour);
    for (auto& run : runs_) {
        run.format.merge(colour);
    }
    normaliseRuns();
    textChanged();
}

void TextField::setMultiline(bool v) {
    if (multiline_ != v) {
        multiline_ = v;
        textChanged();
    }
}

void TextField::setWordWrap(bool v) {
    if (wordWrap_ != v) {
        wordWrap_ = v;
        textChanged();
    }
}

void TextField::setAutoSize(TextFieldAutoSize a) {
    if (autoSize_ != a) {
        autoSize_ = a;
        textChanged();
    }
}

void TextField::setBorder(bool v) {
    // Border and background do not affect line breaking, so these setters mark the look as changed
    // but keep the cached layout.
    border_ = v;
    touchLook();
}

void TextField::setBorderColor(std::uint32_t rgb) {
    borderColor_ = rgb & 0xFFFFFF;
    touchLook();
}

void TextField::setBackground(bool v) {
    background_ = v;
    touchLook();
}

void TextField::setBackgroundColor(std::uint32_t rgb) {
    backgroundColor_ = rgb & 0xFFFFFF;
    touchLook();
}

double TextField::fieldWidth() const {
    return boxWidth;
}
double TextField::fieldHeight() const {
    return boxHeight;
}

void TextField::setFieldSize(double w, double h) {
    // Non-finite sizes are ignored whole, leaving both dimensions as they were; negative ones
    // become 0.
    if (!std::isfinite(w) || !std::isfinite(h)) {
        return;
    }
    boxWidth = std::max(0.0, w);
    boxHeight = std::max(0.0, h);
    layoutDirty = true; // wrapping depends on the width
    touchLook();
}

void TextField::setWidth(double w) {
    // The requested size is in displayed units: at scale 2 or -2, a width of 100 makes a box of
    // 50. At scale 0 no box could give that width, so the call does nothing.
    const double s = std::fabs(scaleX());
    if (s == 0 || !std::isfinite(w)) {
        return;
    }
    setFieldSize(w / s, boxHeight);
}

void TextField::setHeight(double h) {
    const double s = std::fabs(scaleY());
    if (s == 0 || !std::isfinite(h)) {
        return;
    }
    setFieldSize(boxWidth, h / s);
}

const TextLayout& TextField::layout() const {
    RenderHooks* hooks = renderHooks();
    // Installing, replacing or removing the hooks also makes the cache stale, because the two ways
    // of laying out measure differently.
    if (layoutDirty || layoutBy != hooks) {
        layoutBy = hooks;
        layout_ = hooks ? hooks->layoutText(*this) : estimateLayout(*this);
        // Guarantees a line count of at least 1. The count can then exceed the size of lines,
        // which is why getLineMetrics() checks against the vector instead.
        if (layout_.numLines < 1) {
            layout_.numLines = std::max(1, static_cast<int>(layout_.lines.size()));
        }
        layoutDirty = false;
    }
    return layout_;
}

void TextField::applyAutoSize() {
    if (autoSize_ == TextFieldAutoSize::None) {
        return;
    }
    const TextLayout& l = layout();
    const double oldW = boxWidth;
    const double newH = l.textHeight + 2 * GUTTER;
    // With wrapping the width is an input to the layout, so it stays and only the height follows
    // the text; the shift below is then 0.
    const double newW = wordWrap_ ? oldW : l.textWidth + 2 * GUTTER;
    boxWidth = newW;
    boxHeight = newH;
    double shift = 0;
    if (autoSize_ == TextFieldAutoSize::Center) {
        // Moves the origin to keep the chosen edge or middle in place. A box going from 100 to 60
        // wide shifts by 20 for Center and by 40 for Right.
        shift = (oldW - newW) / 2;
    } else if (autoSize_ == TextFieldAutoSize::Right) {
        shift = oldW - newW;
    }
    if (shift != 0) {
        // The shift is in the field's own units, while x and y are in the parent's. The delta
        // transform applies scale and rotation but no translation, which the position already
        // contains.
        const Point d = transformMatrix().deltaTransformPoint({shift, 0});
        setX(x() + d.x);
        setY(y() + d.y);
    }
}

LineMetrics TextField::getLineMetrics(int line) const {
    const TextLayout& l = layout();
    if (line < 0 || line >= static_cast<int>(l.lines.size())) {
        trace("getLineMetrics: no line", line);
        return {};
    }
    return l.lines[static_cast<size_t>(line)];
}

Rectangle TextField::contentBounds() const {
    return {0, 0, boxWidth, boxHeight};
}

bool TextField::hitContent(double localX, double localY) const {
    // The whole box takes the pointer, not just the glyphs. Right and bottom edges are excluded,
    // so a box 100 wide is hit from 0 up to but not including 100.
    return localX >= 0 && localY >= 0 && localX < boxWidth && localY < boxHeight;
}

std::uint64_t TextField::renderVersion() const {
    return DisplayObject::renderVersion();
}

namespace {
// Measures of one character, stored one per code point so that the vector shares its indexes with
// the runs and with the line ranges below.
struct EstimateChar {
    double width;
    double size;
    double leading;
    bool space;
    bool lineBreak;
};

// Per character: 0.6 em plus letter spacing, in the format of its run.
std::vector<EstimateChar> estimateChars(const TextField& field) {
    const int n = field.length();
    std::vector<EstimateChar> chars;
    chars.reserve(static_cast<size_t>(n));
    const auto& runs = field.runs();
    size_t run = 0;
    const std::string& text = field.text();
    for (int i = 0; i < n; ++i) {
        // Works in a single pass because runs are sorted and characters are visited in order; it
        // stops at the last run, so the index stays valid.
        while (run + 1 < runs.size() && runs[run].end <= i) {
            ++run;
        }
        const TextFormat& f = runs.empty() ? field.defaultTextFormat() : runs[run].format;
        const double size = f.size.value_or(12);
        // The first byte is enough: breaks and the space are ASCII, and no byte of a longer UTF-8
        // sequence can equal them.
        const char c = text[field.byteOffset(i)];
        const bool br = c == '\n' || c == '\r';
        chars.push_back({br ? 0 : size * 0.6 + f.letterSpacing.value_or(0), size,
                         f.leading.value_or(0), c == ' ', br});
    }
    return chars;
}

// One line of [begin, end): ascent 0.9 em and descent 0.3 em of its largest character, and that
// character's leading; placed by the first format's alignment within `avail`.
LineMetrics estimateLine(const std::vector<EstimateChar>& chars, int begin, int end,
                         const TextFormat& first, double avail) {
    double w = 0;
    double size = 0;
    double leading = 0;
    for (int i = begin; i < end; ++i) {
        w += chars[static_cast<size_t>(i)].width;
        size = std::max(size, chars[static_cast<size_t>(i)].size);
        leading = std::max(leading, chars[static_cast<size_t>(i)].leading);
    }
    // Trailing spaces do not count towards the width.
    for (int i = end - 1; i >= begin && chars[static_cast<size_t>(i)].space; --i) {
        w -= chars[static_cast<size_t>(i)].width;
    }
    // An empty line has no characters to measure, so it takes its height from the first format. At
    // size 12 that is 10.8 + 3.6 = 14.4 plus leading.
    if (size == 0) {
        size = first.size.value_or(12);
        leading = first.leading.value_or(0);
    }
    LineMetrics m;
    m.ascent = size * 0.9;
    m.descent = size * 0.3;
    m.leading = leading;
    m.height = m.ascent + m.descent + m.leading;
    m.width = w;
    const TextAlign align = first.align.value_or(TextAlign::Left);
    double x = first.leftMargin.value_or(0);
    if (align == TextAlign::Center) {
        // The maximum with 0 keeps a line wider than the space at the left margin instead of
        // pushing it out to the left. With 100 available, a 40-wide line moves 30.
        x += std::max(0.0, (avail - w) / 2);
    } else if (align == TextAlign::Right) {
        x += std::max(0.0, avail - w);
    }
    m.x = x;
    return m;
}

// Where a greedy wrap of [begin, end) cuts the first line: after its last space that fits, or
// at the first character that does not; `end` when everything fits.
int wrapCut(const std::vector<EstimateChar>& chars, int begin, int end, double avail) {
    double w = 0;
    int lastSpace = -1;
    int j = begin;
    for (; j < end; ++j) {
        const auto& ch = chars[static_cast<size_t>(j)];
        if (ch.space) {
            lastSpace = j;
        } else if (w + ch.width > avail && j > begin) {
            break;
        }
        w += ch.width;
    }
    if (j >= end) {
        return end;
    }
    // With characters 10 wide and 35 available, "aa bb" overflows at the first b; the last space
    // is at 2, so the cut is 3 and the lines are "aa " and "bb".
    return lastSpace >= begin ? lastSpace + 1 : j;
}
} // namespace

TextLayout TextField::estimateLayout(const TextField& field) {
    const int n = field.length();
    const std::vector<EstimateChar> chars = estimateChars(field);
    const auto& runs = field.runs();
    const TextFormat& first = runs.empty() ? field.defaultTextFormat() : runs.front().format;
    const double avail =
        std::max(0.0, field.fieldWidth() - 2 * GUTTER - first.leftMargin.value_or(0) -
                          first.rightMargin.value_or(0));
    TextLayout out;
    int lineStart = 0;
    // Runs one step past the last character so that the end of the text closes a line just as a
    // break does. Empty text thus yields one line, and "a\n" yields two.
    for (int i = 0; i <= n; ++i) {
        if (i < n && !chars[static_cast<size_t>(i)].lineBreak) {
            continue;
        }
        // Wrap [lineStart, i) greedily at spaces.
        int begin = lineStart;
        while (field.wordWrap() && begin < i) {
            const int cut = wrapCut(chars, begin, i, avail);
            // The rest fits, so it is left to the push after the loop, which also emits unwrapped
            // and empty lines.
            if (cut >= i) {
                break;
            }
            out.lines.push_back(estimateLine(chars, begin, cut, first, avail));
            begin = cut;
        }
        out.lines.push_back(estimateLine(chars, begin, i, first, avail));
        lineStart = i + 1;
    }
    for (const auto& m : out.lines) {
        out.textWidth = std::max(out.textWidth, m.width);
        out.textHeight += m.ascent + m.descent + m.leading;
    }
    if (!out.lines.empty()) {
        // Leading counts between lines only. Two lines of size 12 with leading 2 add up to 32.8,
        // and taking off the last leading gives 30.8.
        out.textHeight -= out.lines.back().leading;
    }
    if (n == 0) {
        out.textWidth = 0;
    }
    out.numLines = static_cast<int>(out.lines.size());
    return out;
}

} // namespace platform

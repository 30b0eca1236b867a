// Text layout through pango. Sizes are absolute pixels; hinting is off so that metrics do not
// depend on where a text is drawn.
#include "platform/render/TextEngine.h"

#include <algorithm>
#include <cairo.h>
#include <pango/pangocairo.h>

namespace platform::render {

namespace {
constexpr const char* FALLBACK = "DejaVu Sans";

// Turns "\r\n" and a lone "\r" into "\n", so "a\r\nb\rc" (6 bytes) becomes "a\nb\nc" (5 bytes).
// Only the pairs shorten the text, which is why mappedOffset counts nothing else.
std::string normalisedBreaks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            out += text[i];
        }
    }
    return out;
}

// Replacing "\r\n" by "\n" shifts byte offsets; maps an offset of the original text.
size_t mappedOffset(const std::string& text, size_t offset) {
    size_t removed = 0;
    // Counts the pairs that end before the offset. In "a\r\nb" the "b" at 3 has one pair before it
    // and maps to 2. Offsets past the end are cut to the text's size.
    for (size_t i = 0; i + 1 < text.size() && i + 1 < offset; ++i) {
        if (text[i] == '\r' && text[i + 1] == '\n') {
            ++removed;
        }
    }
    return std::min(offset, text.size()) - removed;
}

// Inserts one attribute per property over the bytes [begin, end) of the normalised text. Where
// ranges overlap, the attribute inserted later wins, so normal weight, normal slant and no
// underline are written out too: a run can then undo a bold base. The list takes ownership of what
// is inserted.
void addStyle(PangoAttrList* list, const TextStyle& s, guint begin, guint end) {
    auto put = [&](PangoAttribute* a) {
        a->start_index = begin;
        a->end_index = end;
        pango_attr_list_insert(list, a);
    };
    put(pango_attr_family_new(TextEngine::familyList(s.font).c_str()));
    // Pango counts in 1/1024 pixel: 12 becomes 12288. Sizes under one pixel are raised to 1.
    put(pango_attr_size_new_absolute(static_cast<int>(std::max(1.0, s.size) * PANGO_SCALE)));
    put(pango_attr_weight_new(s.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL));
    put(pango_attr_style_new(s.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL));
    put(pango_attr_underline_new(s.underline ? PANGO_UNDERLINE_SINGLE : PANGO_UNDERLINE_NONE));
    auto channel = [&](int shift) {
        // Multiplying by 257 spreads 0..255 exactly over pango's 0..65535: 255 gives 65535, 128
        // gives 32896.
        return static_cast<guint16>(((s.color >> shift) & 0xFF) * 257);
    };
    put(pango_attr_foreground_new(channel(16), channel(8), channel(0)));
    if (s.letterSpacing != 0) {
        put(pango_attr_letter_spacing_new(static_cast<int>(s.letterSpacing * PANGO_SCALE)));
    }
}

// The share of a line's spare width that goes to its left. Justify counts as left here, since
// layout() uses this only for unwrapped text.
double alignFactor(TextStyle::Align a) {
    switch (a) {
    case TextStyle::Align::Center:
        return 0.5;
    case TextStyle::Align::Right:
        return 1;
    default:
        return 0;
    }
}
} // namespace

TextEngine& TextEngine::shared() {
    static TextEngine engine;
    return engine;
}

TextEngine::TextEngine() {
    fontMap = pango_cairo_font_map_new();
    context = pango_font_map_create_context(fontMap);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    // Glyphs keep fractional positions. Rounding them would make widths depend on whole pixels
    // again, despite the unhinted metrics above.
    pango_context_set_round_glyph_positions(context, FALSE);
}

TextEngine::~TextEngine() {
    g_object_unref(context);
    g_object_unref(fontMap);
}

// A named font gets the fallback appended: "Arial" becomes "Arial,DejaVu Sans". The three device
// names and the empty name map straight to a DejaVu family.
std::string TextEngine::familyList(const std::string& font) {
    if (font.empty() || font == "_sans") {
        return FALLBACK;
    }
    if (font == "_serif") {
        return "DejaVu Serif";
    }
    if (font == "_typewriter") {
        return "DejaVu Sans Mono";
    }
    // Fonts the art names but the machine lacks fall back to DejaVu rather than to whatever
    // fontconfig ranks first.
    return font + "," + FALLBACK;
}

std::string TextEngine::resolvedFamily(const std::string& font, bool bold) {
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, familyList(font).c_str());
    pango_font_description_set_weight(desc, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_absolute_size(desc, 12 * PANGO_SCALE);
    // Stays the answer when no font loads or the loaded one reports no family, which keeps the
    // result from being empty.
    std::string family = FALLBACK;
    if (PangoFont* loaded = pango_font_map_load_font(fontMap, context, desc)) {
        PangoFontDescription* got = pango_font_describe(loaded);
        if (const char* name = pango_font_description_get_family(got)) {
            family = name;
        }
        pango_font_description_free(got);
        g_object_unref(loaded);
    }
    pango_font_description_free(desc);
    return family;
}

std::unique_ptr<LaidOutText> TextEngine::layout(const TextRequest& request) {
    PangoLayout* layout = pango_layout_new(context);
    const std::string text = normalisedBreaks(request.text);
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));

    const TextStyle& base = request.base;
    PangoAttrList* attrs = pango_attr_list_new();
    // The base goes in first, over the whole text, so that the runs added after it override it.
    addStyle(attrs, base, 0, static_cast<guint>(text.size()));
    for (const StyledRun& run : request.runs) {
        const size_t b = mappedOffset(request.text, run.begin);
        const size_t e = mappedOffset(request.text, run.end);
        // A run can shrink to nothing: one over just the "\n" of "a\r\nb", [2, 3), maps to [2, 2)
        // and is skipped.
        if (e > b) {
            addStyle(attrs, run.style, static_cast<guint>(b), static_cast<guint>(e));
        }
    }
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);

    // A text field keeps a 2-pixel gutter on every side; margins narrow the text area further.
    const double available =
        std::max(0.0, request.width - 2 * GUTTER - base.leftMargin - base.rightMargin);
    pango_layout_set_spacing(layout, static_cast<int>(base.leading * PANGO_SCALE));
    pango_layout_set_indent(layout, static_cast<int>(base.indent * PANGO_SCALE));
    pango_layout_set_justify(layout, base.align == TextStyle::Align::Justify);
    double offsetX = base.leftMargin;
    PangoAlignment alignment = PANGO_ALIGN_LEFT;
    if (base.align == TextStyle::Align::Center) {
        alignment = PANGO_ALIGN_CENTER;
    } else if (base.align == TextStyle::Align::Right) {
        alignment = PANGO_ALIGN_RIGHT;
    }
    pango_layout_set_alignment(layout, alignment);
    if (request.wordWrap) {
        // When wrapping, pango aligns lines within this width itself, so offsetX stays the left
        // margin. The width is kept at 1 pixel or more because a negative one would mean no
        // wrapping.
        pango_layout_set_width(layout, static_cast<int>(std::max(1.0, available) * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    } else {
        pango_layout_set_width(layout, -1);
        // Unwrapped lines still align within the field, not only within the widest line.
        PangoRectangle logical;
        // Measured after the attributes, spacing and indent are set, as they change the extents.
        pango_layout_get_extents(layout, nullptr, &logical);
        const double widest = static_cast<double>(logical.width) / PANGO_SCALE;
        // Pango has already aligned the shorter lines within the widest; this moves the whole
        // block. With width 100 and no margins, 96 is available: a centred 40-pixel text moves
        // right by 28, a 120-pixel one left by 12.
        offsetX += (available - widest) * alignFactor(base.align);
    }
    return std::make_unique<LaidOutText>(layout, offsetX);
}

// Takes over the caller's reference to the layout, which the destructor drops. The metrics are
// measured once here, so the layout must not change afterwards.
LaidOutText::LaidOutText(PangoLayout* laidOut, double shiftX) : layout(laidOut), offsetX(shiftX) {
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    const int count = pango_layout_get_line_count(layout);
    const double spacing = static_cast<double>(pango_layout_get_spacing(layout)) / PANGO_SCALE;
    double bottom = 0;
    int index = 0;
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        const double baseline =
            static_cast<double>(pango_layout_iter_get_baseline(iter)) / PANGO_SCALE;
        TextLine line;
        line.x = offsetX + static_cast<double>(logical.x) / PANGO_SCALE;
        line.width = static_cast<double>(logical.width) / PANGO_SCALE;
        const double top = static_cast<double>(logical.y) / PANGO_SCALE;
        const double height = static_cast<double>(logical.height) / PANGO_SCALE;
        line.ascent = baseline - top;
        line.descent = height - line.ascent;
        // Leading belongs to the line above the gap, and the last line has none: with 14-pixel
        // lines and a leading of 2, the heights are 16, 16, 14.
        line.leading = index + 1 < count ? spacing : 0;
        line.height = height + line.leading;
        // Leaves leading out, so after the loop it is the last line's lower edge and textHeight
        // has no trailing gap.
        bottom = top + height;
        measured.textWidth = std::max(measured.textWidth, line.width);
        measured.lines.push_back(line);
        ++index;
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    measured.textHeight = bottom;
    // An empty text still has one (empty) line of the format's height; it has no width.
    if (pango_layout_get_character_count(layout) == 0) {
        measured.textWidth = 0;
    }
}

LaidOutText::~LaidOutText() {
    g_object_unref(layout);
}

void LaidOutText::draw(cairo_t* cr, double x, double y) const {
    cairo_save(cr);
    // The same offsetX is in every TextLine's x, so drawn and measured positions agree. y is the
    // top of the first line, not its baseline.
    cairo_move_to(cr, x + offsetX, y);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
}

} // namespace platform::render

// The rendering services the display tree needs but cannot provide itself (no cairo or pango
// here): text layout and drawing a display object into a bitmap. The render module implements
// them and installs them with setRenderHooks(); until then text metrics are rough estimates and
// BitmapData::draw draws nothing.
#pragma once

#include <vector>

namespace platform {

class TextField;
class BitmapData;
class DisplayObject;
struct Matrix;
struct ColorTransform;

// One laid-out line. Lines come from the line breaks ("\n", "\r") and, with wordWrap, from
// wrapping at the field's width less the two gutters.
struct LineMetrics {
    // Where the line's first character starts, measured from inside the 2-px gutter: 0 for
    // left-aligned text (plus margins), more for centred or right text. The text's left edge in
    // the field's space is GUTTER + x.
    double x = 0;
    double width = 0;  // of the line's text
    double height = 0; // ascent + descent + leading
    double ascent = 0;
    double descent = 0;
    double leading = 0;
};

// The result of laying out a TextField's text with its formats.
struct TextLayout {
    double textWidth = 0;  // the widest line, without the gutters
    double textHeight = 0; // every line's ascent + descent, plus the leading between lines
    int numLines = 0;      // at least 1, also for an empty text
    std::vector<LineMetrics> lines;
};

class RenderHooks {
public:
    virtual ~RenderHooks() = default;
    virtual TextLayout layoutText(const TextField& field) = 0;
    // Draws `source` in its own coordinates, transformed by `matrix`, into `target`: the
    // source's own position, scale, rotation, alpha and visibility take no part; its children's
    // do, and so do its filters.
    virtual void drawToBitmap(BitmapData& target, const DisplayObject& source, const Matrix& matrix,
                              const ColorTransform* colorTransform, bool smoothing) = 0;
};

// render::install() calls it. The caller keeps ownership; nullptr uninstalls.
void setRenderHooks(RenderHooks* hooks);
// nullptr until installed.
RenderHooks* renderHooks();

} // namespace platform

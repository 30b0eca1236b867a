// Replays a Graphics command list on a cairo context: fills (solid, gradient, bitmap) collect
// their paths until the fill ends and are filled even-odd; lines are stroked along the same
// paths on top of the fill they were drawn in.
#pragma once

#include "platform/display/Graphics.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_pattern cairo_pattern_t;
typedef struct _cairo_surface cairo_surface_t;

namespace platform::render {

class GraphicsPainter {
public:
    // `smoothBitmaps` forces smoothing on bitmap fills (a smoothed BitmapData::draw).
    // `asMask` paints every fill and line fully opaque: a mask shows through wherever it is
    // drawn, whatever the alpha of its fills (an alpha-0 fill masks too).
    static void paint(cairo_t* cr, const Graphics& graphics, bool smoothBitmaps = false,
                      bool asMask = false);

    // A cairo surface over a BitmapData's pixels (no copy); nullptr for an empty picture.
    static cairo_surface_t* wrap(const BitmapData& data);
};

} // namespace platform::render

// Draws a picture through any affine transform straight into ARGB32 pixels: cairo's general
// transformed-image path costs tens of nanoseconds a pixel, this one walks only the pixels the
// picture covers, row span by row span.
#pragma once

#include "platform/geom/Matrix.h"
#include "platform/render/PixelView.h"

namespace platform::render {

struct BlitClip {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // target pixels, end exclusive
};

class BitmapBlit {
public:
    // Lays `source` over `target` through `toTarget` (source pixels to target pixels), scaled by
    // `alpha`, sampling the nearest pixel or bilinearly (edges fade out, as outside the
    // picture there is nothing).
    static void draw(const PixelView& source, PixelView target, const BlitClip& clip,
                     const Matrix& toTarget, double alpha, bool bilinear);
};

} // namespace platform::render

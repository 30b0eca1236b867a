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
    // `source` at whole-number scales with its top left corner on the target pixel (x, y): each
    // source pixel a kx by ky block, scaled by `alpha` and laid over `target` within `clip`.
    // The pixels draw() lays from a copy of the picture scaled so, without the copy.
    static void drawBlocks(const PixelView& source, PixelView target, const BlitClip& clip, int x,
                           int y, int kx, int ky, double alpha);
    // How many bilinear samples are worked out at once: one, two (SSE2) or four (AVX2, when
    // the processor has it). Every way gives the same pixels; draw() takes the widest there is.
    enum class Lanes { One, Two, Four };
    static bool has(Lanes lanes);
    // As above, `lanes` at a time (or the widest there is below it).
    static void draw(const PixelView& source, PixelView target, const BlitClip& clip,
                     const Matrix& toTarget, double alpha, bool bilinear, Lanes lanes);
};

} // namespace platform::render

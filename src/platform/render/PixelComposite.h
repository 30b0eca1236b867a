// Lays cached pixels over or onto ARGB32 pixels at whole-pixel places, without cairo's set-up
// per draw, with cairo's own "over" arithmetic (pixman's) so the pixels equal cairo's. Rows that
// are mostly one value (vertical gradients, translucent full-screen layers) blend that value as
// one colour, reading only the target.
#pragma once

#include "platform/render/BitmapBlit.h"
#include "platform/render/PixelView.h"

#include <cstdint>
#include <vector>

namespace platform::render {

// The longest stretch of one value in a row, end exclusive (empty when x1 <= x0).
struct RowRun {
    int x0 = 0, x1 = 0;
    std::uint32_t value = 0;
};

class PixelComposite {
public:
    // Each row's longest run, when the picture is large and the runs hold at least three
    // quarters of its pixels; else nothing (plain over() is then as fast).
    static std::vector<RowRun> findRuns(const PixelView& source);

    // `source` over `target` with its top left corner at (x, y), cut to `clip`. With `runs`
    // (from findRuns(source)) each row's run is blended as one colour.
    static void over(const PixelView& source, PixelView target, const BlitClip& clip, int x, int y,
                     const std::vector<RowRun>* runs = nullptr);
    // `source` replaces the pixels under it; with `runs` each row's run is filled.
    static void copy(const PixelView& source, PixelView target, const BlitClip& clip, int x, int y,
                     const std::vector<RowRun>* runs = nullptr);
    // `tile` repeated in both directions over `target`, one copy with its top left corner at
    // (x, y), cut to `clip`; an opaque tile replaces what is under it.
    static void overTiled(const PixelView& tile, PixelView target, const BlitClip& clip, int x,
                          int y, bool opaque);
    // `source` over `target` as cairo paints it with a paint alpha (0 to 1): each source pixel
    // scaled by paintMask(alpha), then laid over.
    static void overFaded(const PixelView& source, PixelView target, const BlitClip& clip, int x,
                          int y, double alpha);
    // The 8-bit mask cairo turns a paint alpha into (through its 16-bit colour channel).
    static std::uint32_t paintMask(double alpha);
    // A source pixel as overFaded() lays it with that alpha.
    static std::uint32_t faded(std::uint32_t pixel, double alpha);
    // A look whose every row is one value: `values[r]` over `width` pixels of target row y + r
    // from x, cut to `clip`; the pixels over() gives for the look drawn out in full, reading
    // only the target.
    static void overRows(const std::uint32_t* values, int rows, int width, PixelView target,
                         const BlitClip& clip, int x, int y);
    // One premultiplied pixel over another.
    static std::uint32_t over(std::uint32_t source, std::uint32_t target);
};

} // namespace platform::render

// The pixel writes of one stage frame into its back buffer, recorded in the order the tree walk
// makes them and then laid by several threads at once over strips of the frame's rows, each
// write cut to the strip. A pixel's writes stay in their order, so the frame is the same for any
// number of threads.
#pragma once

#include "platform/render/BitmapBlit.h"
#include "platform/render/PixelView.h"
#include "platform/render/Surface.h"

#include <functional>
#include <vector>

namespace platform::render {

class BandPool;

class FrameWrites {
public:
    // Writes `target`'s pixels inside `clip` only.
    using Write = std::function<void(const PixelView& target, const BlitClip& clip)>;

    // Starts a frame over `frame`'s pixels, forgetting anything not laid; its writes are laid by
    // at most `threads` of the pool's threads (0: all).
    void begin(const PixelView& frame, int threads = 0);
    // Records a write over the given parts of the frame, in frame pixels; `reach`, when given,
    // holds every pixel the write can change (its parts are cut to it).
    void add(Write write, const std::vector<BlitClip>& parts, const BlitClip* reach = nullptr);
    // Holds pixels a recorded write reads until the writes are laid.
    void keep(Surface&& held);
    bool empty() const { return writes.empty(); }
    size_t size() const { return writes.size(); }
    // Lays every recorded write over the pool's bands, then forgets them. Each band goes a few
    // rows at a time through all the writes, so that its rows stay in the core's cache between
    // one write and the next.
    void lay(BandPool& pool);
    // Lays only what must come before something else drawn into `area` of the frame: the writes
    // that touch it, and any earlier write under one of those (so that each pixel still sees its
    // writes in order); the rest stay recorded. Returns the writes laid.
    size_t layUnder(BandPool& pool, const BlitClip& area);
    // The rows laid at a time in a frame `width` pixels wide.
    static int rowsAtATime(int width);

private:
    // Lays the writes whose `chosen` flag is set (all when `chosen` is empty), in their order.
    void layChosen(BandPool& pool, const std::vector<char>& chosen, long chosenPixels);

    struct Entry {
        Write write;
        size_t first = 0, count = 0; // its parts in `parts`
    };
    PixelView frame;
    int threads = 0;
    std::vector<Entry> writes;
    std::vector<BlitClip> parts;
    std::vector<Surface> kept;
    long pixels = 0; // the parts' area
};

} // namespace platform::render

// Recorded frame writes, laid band by band on the band pool.
#include "platform/render/FrameWrites.h"

#include "platform/render/BandPool.h"

#include <algorithm>

namespace platform::render {

void FrameWrites::begin(const PixelView& into) {
    frame = into;
    writes.clear();
    parts.clear();
    kept.clear();
    pixels = 0;
}

namespace {
// About as many bytes of the frame as a core's second-level cache holds beside what the writes
// read.
constexpr long BYTES_AT_A_TIME = 128 * 1024;
// Writes over fewer pixels than this in all are laid on the calling thread alone: waking the
// workers would cost more.
constexpr long PIXELS_FOR_WORKERS = 64 * 1024;
} // namespace

int FrameWrites::rowsAtATime(int width) {
    return static_cast<int>(std::clamp(BYTES_AT_A_TIME / (std::max(1, width) * 4L), 4L, 256L));
}

void FrameWrites::add(Write write, const std::vector<BlitClip>& clips, const BlitClip* reach) {
    Entry e;
    e.first = parts.size();
    BlitClip limit{0, 0, frame.width, frame.height};
    if (reach) {
        limit = {std::max(limit.x0, reach->x0), std::max(limit.y0, reach->y0),
                 std::min(limit.x1, reach->x1), std::min(limit.y1, reach->y1)};
    }
    for (const BlitClip& c : clips) {
        const BlitClip cut{std::max(c.x0, limit.x0), std::max(c.y0, limit.y0),
                           std::min(c.x1, limit.x1), std::min(c.y1, limit.y1)};
        if (cut.x0 < cut.x1 && cut.y0 < cut.y1) {
            parts.push_back(cut);
            pixels += static_cast<long>(cut.x1 - cut.x0) * (cut.y1 - cut.y0);
        }
    }
    e.count = parts.size() - e.first;
    if (e.count == 0) {
        return;
    }
    e.write = std::move(write);
    writes.push_back(std::move(e));
}

void FrameWrites::keep(Surface&& held) {
    if (held.valid()) {
        kept.push_back(std::move(held));
    }
}

void FrameWrites::lay(BandPool& pool) {
    if (!writes.empty() && pixels < PIXELS_FOR_WORKERS) {
        for (const Entry& e : writes) {
            for (size_t i = e.first; i < e.first + e.count; ++i) {
                e.write(frame, parts[i]);
            }
        }
    } else if (!writes.empty()) {
        const int h = frame.height;
        // Strips of a few rows, taken in turn by whichever thread is free: the busy rows (open
        // water under the light shafts) do not hold the frame up behind one thread.
        const int step = rowsAtATime(frame.width);
        const int strips = (h + step - 1) / step;
        pool.run(strips, [&](int strip) {
            const int top = strip * step, bottom = std::min(h, top + step);
            for (const Entry& e : writes) {
                for (size_t i = e.first; i < e.first + e.count; ++i) {
                    const BlitClip& p = parts[i];
                    const BlitClip cut{p.x0, std::max(p.y0, top), p.x1, std::min(p.y1, bottom)};
                    if (cut.y0 < cut.y1) {
                        e.write(frame, cut);
                    }
                }
            }
        });
    }
    writes.clear();
    parts.clear();
    kept.clear();
    pixels = 0;
}

} // namespace platform::render

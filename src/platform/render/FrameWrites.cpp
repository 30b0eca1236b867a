// Recorded frame writes, laid band by band on the band pool.
#include "platform/render/FrameWrites.h"

#include "platform/render/BandPool.h"

#include <algorithm>

namespace platform::render {

void FrameWrites::begin(const PixelView& pixels) {
    frame = pixels;
    writes.clear();
    parts.clear();
    kept.clear();
}

void FrameWrites::add(Write write, const std::vector<BlitClip>& clips) {
    Entry e;
    e.first = parts.size();
    for (const BlitClip& c : clips) {
        const BlitClip cut{std::max(c.x0, 0), std::max(c.y0, 0), std::min(c.x1, frame.width),
                           std::min(c.y1, frame.height)};
        if (cut.x0 < cut.x1 && cut.y0 < cut.y1) {
            parts.push_back(cut);
        }
    }
    e.count = parts.size() - e.first;
    if (e.count == 0) {
        return;
    }
    e.write = std::move(write);
    writes.push_back(std::move(e));
}

void FrameWrites::keep(Surface&& pixels) {
    if (pixels.valid()) {
        kept.push_back(std::move(pixels));
    }
}

void FrameWrites::lay(BandPool& pool) {
    if (!writes.empty()) {
        const int n = pool.bands();
        const int h = frame.height;
        pool.run([&](int band) {
            const int y0 = static_cast<int>(static_cast<long>(h) * band / n);
            const int y1 = static_cast<int>(static_cast<long>(h) * (band + 1) / n);
            if (y0 >= y1) {
                return;
            }
            for (const Entry& e : writes) {
                for (size_t i = e.first; i < e.first + e.count; ++i) {
                    const BlitClip& p = parts[i];
                    const BlitClip cut{p.x0, std::max(p.y0, y0), p.x1, std::min(p.y1, y1)};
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
}

} // namespace platform::render

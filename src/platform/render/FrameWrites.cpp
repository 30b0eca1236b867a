// Recorded frame writes, laid band by band on the band pool.
#include "platform/render/FrameWrites.h"

#include "platform/render/BandPool.h"

#include <algorithm>

namespace platform::render {

void FrameWrites::begin(const PixelView& into, int threadsToUse) {
    frame = into;
    threads = threadsToUse;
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
    layChosen(pool, {}, pixels);
    writes.clear();
    parts.clear();
    kept.clear();
    pixels = 0;
}

namespace {
bool overlap(const BlitClip& a, const BlitClip& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}
// Past this many rectangles in the area to lay under, every write is laid: the test would cost
// more than it saves.
constexpr size_t AREA_MAX = 48;
} // namespace

size_t FrameWrites::layUnder(BandPool& pool, const BlitClip& area) {
    if (writes.empty()) {
        return 0;
    }
    // From the last write back: a write goes now if it touches the area or a later write that
    // goes now, and then its parts join the area.
    std::vector<BlitClip> under{area};
    std::vector<char> chosen(writes.size(), 0);
    size_t count = 0;
    long chosenPixels = 0;
    for (size_t k = writes.size(); k-- > 0;) {
        const Entry& e = writes[k];
        bool touches = false;
        for (size_t i = e.first; i < e.first + e.count && !touches; ++i) {
            for (const BlitClip& u : under) {
                if (overlap(parts[i], u)) {
                    touches = true;
                    break;
                }
            }
        }
        if (!touches) {
            continue;
        }
        if (under.size() + e.count > AREA_MAX) {
            const size_t all = writes.size();
            lay(pool);
            return all;
        }
        chosen[k] = 1;
        ++count;
        for (size_t i = e.first; i < e.first + e.count; ++i) {
            under.push_back(parts[i]);
            chosenPixels +=
                static_cast<long>(parts[i].x1 - parts[i].x0) * (parts[i].y1 - parts[i].y0);
        }
    }
    if (count == writes.size()) {
        lay(pool);
        return count;
    }
    if (count == 0) {
        return 0;
    }
    layChosen(pool, chosen, chosenPixels);
    // The parts of the writes laid stay in `parts` until the frame's last lay; what the
    // remaining writes read is kept until then too.
    size_t to = 0;
    for (size_t k = 0; k < writes.size(); ++k) {
        if (!chosen[k]) {
            writes[to++] = std::move(writes[k]);
        }
    }
    writes.resize(to);
    pixels -= chosenPixels;
    return count;
}

void FrameWrites::layChosen(BandPool& pool, const std::vector<char>& chosen, long chosenPixels) {
    const auto isChosen = [&](size_t k) { return chosen.empty() || chosen[k] != 0; };
    if (writes.empty()) {
        return;
    }
    if (chosenPixels < PIXELS_FOR_WORKERS) {
        for (size_t k = 0; k < writes.size(); ++k) {
            if (!isChosen(k)) {
                continue;
            }
            const Entry& e = writes[k];
            for (size_t i = e.first; i < e.first + e.count; ++i) {
                e.write(frame, parts[i]);
            }
        }
        return;
    }
    const int h = frame.height;
    // Strips of a few rows, taken in turn by whichever thread is free: the busy rows (open
    // water under the light shafts) do not hold the frame up behind one thread.
    const int step = rowsAtATime(frame.width);
    const int strips = (h + step - 1) / step;
    pool.run(
        strips,
        [&](int strip) {
            const int top = strip * step, bottom = std::min(h, top + step);
            for (size_t k = 0; k < writes.size(); ++k) {
                if (!isChosen(k)) {
                    continue;
                }
                const Entry& e = writes[k];
                for (size_t i = e.first; i < e.first + e.count; ++i) {
                    const BlitClip& p = parts[i];
                    const BlitClip cut{p.x0, std::max(p.y0, top), p.x1, std::min(p.y1, bottom)};
                    if (cut.y0 < cut.y1) {
                        e.write(frame, cut);
                    }
                }
            }
        },
        threads);
}

} // namespace platform::render

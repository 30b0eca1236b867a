// Colour transforms on premultiplied pixels through per-channel lookup tables.
#include "platform/render/PixelOps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace platform::render {

namespace {
// The limits are applied before rounding, so lround() gets a value between 0 and 255 and the cast
// cannot wrap. Halves round up: 127.5 becomes 128.
inline std::uint8_t clampChannel(double v) {
    if (v <= 0) {
        return 0;
    }
    if (v >= 255) {
        return 255;
    }
    return static_cast<std::uint8_t>(std::lround(v));
}

// Works out the result for each possible channel byte once, sparing floating point per pixel. With
// multiplier 0.5 and offset 10, entry 200 holds 110.
std::array<std::uint8_t, 256> table(double multiplier, double offset) {
    std::array<std::uint8_t, 256> t{};
    for (int v = 0; v < 256; ++v) {
        t[v] = clampChannel(v * multiplier + offset);
    }
    return t;
}
} // namespace

bool ChannelTransform::isIdentity() const {
    return isAlphaOnly() && alphaMultiplier == 1;
}

// The alpha offset must be 0 as well, so what remains is a pure scaling of alpha. The comparisons
// are exact: a multiplier of 0.9999 counts as a change.
bool ChannelTransform::isAlphaOnly() const {
    return redMultiplier == 1 && greenMultiplier == 1 && blueMultiplier == 1 && redOffset == 0 &&
           greenOffset == 0 && blueOffset == 0 && alphaOffset == 0;
}

// Expects a colour that is not premultiplied and returns one likewise. It clamps and rounds as the
// tables do, so it agrees with applyTransform() before premultiplying.
std::uint32_t ChannelTransform::applyToColor(std::uint32_t argb) const {
    const double a = (argb >> 24) & 0xFF, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF,
                 b = argb & 0xFF;
    // Widened to unsigned before shifting: a byte promotes to int, and an alpha of 128 or more
    // would reach its sign bit.
    return (std::uint32_t(clampChannel(a * alphaMultiplier + alphaOffset)) << 24) |
           (std::uint32_t(clampChannel(r * redMultiplier + redOffset)) << 16) |
           (std::uint32_t(clampChannel(g * greenMultiplier + greenOffset)) << 8) |
           std::uint32_t(clampChannel(b * blueMultiplier + blueOffset));
}

std::uint32_t PixelOps::premultiply(std::uint32_t argb) {
    const std::uint32_t a = argb >> 24;
    if (a == 255) {
        return argb;
    }
    if (a == 0) {
        return 0;
    }
    // Adding 127 rounds to nearest: channel 200 at alpha 128 gives 25727 / 255 = 100.
    auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (mul((argb >> 16) & 0xFF) << 16) | (mul((argb >> 8) & 0xFF) << 8) |
           mul(argb & 0xFF);
}

// The inverse is approximate, as premultiplying drops precision: 200 at alpha 128 is stored as 100
// and comes back as 199.
std::uint32_t PixelOps::unpremultiply(std::uint32_t pixel) {
    const std::uint32_t a = pixel >> 24;
    if (a == 255 || a == 0) {
        return a == 0 ? 0 : pixel;
    }
    // A channel larger than its alpha would exceed a byte, so it is capped: 130 at alpha 128 gives
    // 259, then 255.
    auto div = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
    return (a << 24) | (div((pixel >> 16) & 0xFF) << 16) | (div((pixel >> 8) & 0xFF) << 8) |
           div(pixel & 0xFF);
}

void PixelOps::applyTransform(PixelView view, const ChannelTransform& t, bool keepTransparent) {
    if (view.empty() || t.isIdentity()) {
        return;
    }
    const auto rt = table(t.redMultiplier, t.redOffset);
    const auto gt = table(t.greenMultiplier, t.greenOffset);
    const auto bt = table(t.blueMultiplier, t.blueOffset);
    const auto at = table(t.alphaMultiplier, t.alphaOffset);
    for (int y = 0; y < view.height; ++y) {
        std::uint32_t* p = view.row(y);
        for (int x = 0; x < view.width; ++x) {
            // Without this skip an offset would show in empty areas: an alpha offset of 50 turns 0
            // into 0x32000000.
            if (keepTransparent && p[x] == 0) {
                continue;
            }
            // The tables are meant for plain colours, so alpha is divided out first and the new
            // alpha multiplied in afterwards.
            const std::uint32_t s = unpremultiply(p[x]);
            const std::uint32_t out =
                (std::uint32_t(at[s >> 24]) << 24) | (std::uint32_t(rt[(s >> 16) & 0xFF]) << 16) |
                (std::uint32_t(gt[(s >> 8) & 0xFF]) << 8) | std::uint32_t(bt[s & 0xFF]);
            p[x] = premultiply(out);
        }
    }
}

void PixelOps::scaleNearest(const PixelView& source, PixelView target, int fx, int fy) {
    if (source.empty() || target.empty() || fx < 1 || fy < 1) {
        return;
    }
    // Whole blocks are written: with fx = 3 and a target 250 wide, at most 83 source columns fit
    // and the last target column stays untouched.
    const int w = std::min(source.width, target.width / fx);
    const int h = std::min(source.height, target.height / fy);
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* s = source.row(y);
        std::uint32_t* first = target.row(y * fy);
        if (fx == 1) {
            std::memcpy(first, s, sizeof(std::uint32_t) * w);
        } else {
            for (int x = 0; x < w; ++x) {
                std::fill_n(first + x * fx, fx, s[x]);
            }
        }
        // The first row of each block must be complete by now, as the other fy - 1 rows are copied
        // from it.
        for (int k = 1; k < fy; ++k) {
            std::memcpy(target.row(y * fy + k), first, sizeof(std::uint32_t) * w * fx);
        }
    }
}

// The rows land packed, row y starting at y * width. A zero or negative height gives an empty
// vector.
std::vector<std::uint32_t> PixelOps::copy(const PixelView& source) {
    std::vector<std::uint32_t> out(static_cast<size_t>(std::max(0, source.width)) *
                                   std::max(0, source.height));
    for (int y = 0; y < source.height; ++y) {
        std::memcpy(out.data() + static_cast<size_t>(y) * source.width, source.row(y),
                    sizeof(std::uint32_t) * source.width);
    }
    return out;
}

} // namespace platform::render

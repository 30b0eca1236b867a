// Separable box blurs with running sums; glows and shadows blur the alpha plane only and tint it.
#include "platform/render/FilterRaster.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform::render {

namespace {
// Blurs pixels in place by running a box average along rows and then columns, and builds glows and
// shadows from a blurred copy of the alpha. blur() splits the image into four byte planes, while
// glow() and dropShadow() both end in shadowed(), which works on one alpha plane. The image must
// already have room around the object: spread() gives the margin, using the same pass count and
// radius as the blur itself, so the two must change together. Nothing here grows the buffer, and
// pixels spread past its edge are lost.
constexpr int MAX_QUALITY = 15;
constexpr int MAX_RADIUS = 255;

int passes(int quality) {
    return std::clamp(quality, 0, MAX_QUALITY);
}

// One box pass over `count` values spaced `step` apart; values outside count as `pad`.
void boxLine(std::uint8_t* values, int count, int step, int radius, std::uint8_t pad,
             std::vector<std::uint32_t>& scratch) {
    // The line is copied out with `radius` padding values at each end, because the loop below
    // overwrites `values` while later windows still need the old ones.
    scratch.assign(static_cast<size_t>(count) + 2 * radius, pad);
    for (int i = 0; i < count; ++i) {
        scratch[radius + i] = values[static_cast<long>(i) * step];
    }
    const std::uint64_t window = 2 * radius + 1;
    // A multiply and shift stands in for dividing by the window. The sum is at most 255 * 511, so
    // the excess from the + 1 stays far too small to change the truncated quotient, and the result
    // fits a byte.
    const std::uint64_t mul = (std::uint64_t(1) << 32) / window + 1;
    std::uint64_t sum = 0;
    // The first window is centred on value 0. With radius 1 and values 0, 255, 0 padded by 0, each
    // of the three windows sums to 255 and each result is 85.
    for (int i = 0; i < 2 * radius + 1; ++i) {
        sum += scratch[i];
    }
    for (int i = 0; i < count; ++i) {
        values[static_cast<long>(i) * step] = static_cast<std::uint8_t>((sum * mul) >> 32);
        // After the last value the window must not slide on: the next index would be count + 2 *
        // radius, one past the end of `scratch`.
        if (i + 1 < count) {
            sum += scratch[i + 2 * radius + 1];
            sum -= scratch[i];
        }
    }
}

// Each pass blurs the result of the one before, so repeated boxes approach a smooth bell shape. A
// radius of 0 leaves that axis alone. Columns use the same line routine with a step of `width`,
// which works because the plane is packed without row padding.
void blurPlane(std::vector<std::uint8_t>& plane, int width, int height, const BlurParams& params,
               std::uint8_t pad) {
    const int rx = FilterRaster::passRadius(params.blurX);
    const int ry = FilterRaster::passRadius(params.blurY);
    std::vector<std::uint32_t> scratch;
    for (int pass = 0; pass < passes(params.quality); ++pass) {
        if (rx > 0) {
            for (int y = 0; y < height; ++y) {
                boxLine(plane.data() + static_cast<long>(y) * width, width, 1, rx, pad, scratch);
            }
        }
        if (ry > 0) {
            for (int x = 0; x < width; ++x) {
                boxLine(plane.data() + x, height, width, ry, pad, scratch);
            }
        }
    }
}

std::vector<std::uint8_t> alphaPlane(const PixelView& image, bool inverted) {
    std::vector<std::uint8_t> plane(static_cast<size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
        const std::uint32_t* row = image.row(y);
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t a = row[x] >> 24;
            // An inner glow starts from what the object does not cover, so that the blur carries
            // the outside in over its edges.
            plane[static_cast<size_t>(y) * image.width + x] = inverted ? 255 - a : a;
        }
    }
    return plane;
}

// Multiplies all four channels by k / 255, rounded, two at a time in 16-bit lanes. The largest
// lane value, 255 * 255 + 128 plus its own high byte, still fits 16 bits, so k must not exceed
// 255. For 200 and k = 128: 25600 + 128 = 25728, plus 100 is 25828, and the high byte is 100.
inline std::uint32_t scale(std::uint32_t pixel, std::uint32_t k /* 0..255 */) {
    const std::uint32_t rb = ((pixel & 0x00FF00FF) * k + 0x00800080);
    const std::uint32_t ag = (((pixel >> 8) & 0x00FF00FF) * k + 0x00800080);
    return (((rb + ((rb >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF) |
           ((ag + ((ag >> 8) & 0x00FF00FF)) & 0xFF00FF00);
}

// Scaling the opaque colour makes the alpha equal to the coverage and the colour premultiplied by
// it.
inline std::uint32_t tint(std::uint32_t rgb, std::uint32_t coverage /* 0..255 */) {
    return scale(0xFF000000 | rgb, coverage);
}

inline std::uint32_t addSaturated(std::uint32_t a, std::uint32_t b) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        // Each channel is capped separately: two rounded parts can add up to more than 255, and
        // the carry would spill into the next channel.
        const std::uint32_t s = ((a >> shift) & 0xFF) + ((b >> shift) & 0xFF);
        out |= std::min<std::uint32_t>(s, 255) << shift;
    }
    return out;
}

std::uint32_t coverageOf(std::uint8_t blurred, const GlowParams& params) {
    // Strength is capped before alpha applies, so a strong glow still stays as translucent as its
    // alpha asks. Blurred 200 at strength 2 becomes 255, and alpha 0.5 then makes it 128.
    const double c = std::min(255.0, blurred * std::max(0.0, params.strength)) *
                     std::clamp(params.alpha, 0.0, 1.0);
    return static_cast<std::uint32_t>(std::lround(std::clamp(c, 0.0, 255.0)));
}
} // namespace

int FilterRaster::passRadius(double blur) {
    // Written as a negation so that NaN also gives radius 0.
    if (!(blur > 0)) {
        return 0;
    }
    // The half is truncated: a blur of 5 gives radius 2, and anything below 2 gives no blur on
    // that axis. A blur of 600 is held to 255.
    return std::min(MAX_RADIUS, static_cast<int>(blur / 2));
}

Spread FilterRaster::spread(const BlurParams& blur) {
    const int n = passes(blur.quality);
    // Each pass reaches one radius further, so blur 4 at quality 3 needs 2 * 3 = 6 pixels on each
    // side.
    const int rx = passRadius(blur.blurX) * n, ry = passRadius(blur.blurY) * n;
    return {rx, ry, rx, ry};
}

Spread FilterRaster::spread(const GlowParams& glow) {
    // An inner glow is scaled by the object's own alpha, so it needs no margin.
    if (glow.inner) {
        return {};
    }
    return spread(glow.blur);
}

Spread FilterRaster::spread(const ShadowParams& shadow) {
    if (shadow.glow.inner) {
        return {};
    }
    Spread s = spread(shadow.glow.blur);
    int dx = 0, dy = 0;
    shadowOffset(shadow, dx, dy);
    // The offset moves the blurred shape, taking from one side what it adds to the other. The
    // default shadow has radius 2 and offset (3, 3), which gives left and top 0, right and bottom
    // 5. A side never goes below 0, as the object itself stays where it is.
    s.left = std::max(0, s.left - dx);
    s.right = std::max(0, s.right + dx);
    s.top = std::max(0, s.top - dy);
    s.bottom = std::max(0, s.bottom + dy);
    return s;
}

void FilterRaster::shadowOffset(const ShadowParams& shadow, int& dx, int& dy) {
    const double radians = shadow.angle * M_PI / 180.0;
    // Rounded per axis, so the shadow moves by whole pixels and needs no resampling: distance 4 at
    // 45 degrees is 2.83 each way, hence 3.
    dx = static_cast<int>(std::lround(shadow.distance * std::cos(radians)));
    dy = static_cast<int>(std::lround(shadow.distance * std::sin(radians)));
}

void FilterRaster::blur(PixelView image, const BlurParams& params) {
    if (image.empty() || passes(params.quality) == 0 ||
        (passRadius(params.blurX) == 0 && passRadius(params.blurY) == 0)) {
        return;
    }
    const size_t count = static_cast<size_t>(image.width) * image.height;
    std::vector<std::uint8_t> planes[4];
    for (auto& p : planes) {
        p.resize(count);
    }
    for (int y = 0; y < image.height; ++y) {
        const std::uint32_t* row = image.row(y);
        for (int x = 0; x < image.width; ++x) {
            const size_t i = static_cast<size_t>(y) * image.width + x;
            for (int c = 0; c < 4; ++c) {
                planes[c][i] = (row[x] >> (8 * c)) & 0xFF;
            }
        }
    }
    for (auto& p : planes) {
        // Padding with 0 treats the surroundings as transparent, so edges fade out. The colours
        // are premultiplied and can be averaged apart from the alpha.
        blurPlane(p, image.width, image.height, params, 0);
    }
    for (int y = 0; y < image.height; ++y) {
        std::uint32_t* row = image.row(y);
        for (int x = 0; x < image.width; ++x) {
            const size_t i = static_cast<size_t>(y) * image.width + x;
            const std::uint32_t a = planes[3][i];
            // Rounding may leave a colour a step above its alpha; premultiplied data forbids it.
            auto c = [&](int k) { return std::min<std::uint32_t>(planes[k][i], a); };
            row[x] = (a << 24) | (c(2) << 16) | (c(1) << 8) | c(0);
        }
    }
}

void FilterRaster::glow(PixelView image, const GlowParams& params) {
    shadowed(image, params, 0, 0, false);
}

void FilterRaster::dropShadow(PixelView image, const ShadowParams& params) {
    int dx = 0, dy = 0;
    shadowOffset(params, dx, dy);
    shadowed(image, params.glow, dx, dy, params.hideObject);
}

void FilterRaster::shadowed(PixelView image, const GlowParams& params, int dx, int dy,
                            bool hideObject) {
    if (image.empty()) {
        return;
    }
    const int w = image.width, h = image.height;
    // The alpha is copied out before any pixel changes, so the loop can write into `image` while
    // it reads the shifted shadow from `plane`.
    std::vector<std::uint8_t> plane = alphaPlane(image, params.inner);
    blurPlane(plane, w, h, params.blur, params.inner ? 255 : 0);
    // Blurred alpha to the glow's coverage and to its premultiplied colour, once per value.
    const std::uint32_t rgb = params.color & 0xFFFFFF;
    std::uint32_t coverage[256];
    std::uint32_t tinted[256];
    for (int v = 0; v < 256; ++v) {
        coverage[v] = coverageOf(static_cast<std::uint8_t>(v), params);
        tinted[v] = tint(rgb, coverage[v]);
    }
    // Matches the padding used for the blur: a shifted shadow that looks past the buffer sees
    // empty space, which is full strength for an inner glow and nothing for an outer one.
    const std::uint8_t outside = params.inner ? 255 : 0;
    for (int y = 0; y < h; ++y) {
        std::uint32_t* row = image.row(y);
        const int sy = y - dy;
        const bool rowInside = sy >= 0 && sy < h;
        const std::uint8_t* blurredRow =
            rowInside ? plane.data() + static_cast<size_t>(sy) * w : nullptr;
        for (int x = 0; x < w; ++x) {
            // The shadow at x comes from the object's blurred alpha dx pixels back.
            const int sx = x - dx;
            const std::uint8_t blurred =
                (!rowInside || sx < 0 || sx >= w) ? outside : blurredRow[sx];
            const std::uint32_t src = row[x];
            const std::uint32_t srcA = src >> 24;
            if (params.inner) {
                // The glow lies on the object, inside its edges: "atop" the object.
                const std::uint32_t g = scale(tinted[blurred], srcA);
                if (params.knockout || hideObject) {
                    row[x] = g;
                } else {
                    row[x] = addSaturated(g, scale(src, 255 - coverage[blurred]));
                }
            } else {
                const std::uint32_t g = tinted[blurred];
                // Tested before knockout: a hidden object leaves the whole shadow, including the
                // part beneath it, while knockout cuts the object's shape out of it.
                if (hideObject) {
                    row[x] = g;
                } else if (params.knockout) {
                    row[x] = scale(g, 255 - srcA);
                } else if (srcA == 255) {
                    // Covered by the object: nothing of the glow shows.
                } else if (g != 0) {
                    // Valid premultiplied pixels cannot overflow here: src + g * (1 - srcA).
                    row[x] = src + scale(g, 255 - srcA);
                }
            }
        }
    }
}

} // namespace platform::render

// Pixel storage and the pixel operations that need no renderer.
#include "platform/display/BitmapData.h"

#include "platform/display/Bitmap.h"
#include "platform/display/LookVersion.h"
#include "platform/display/RenderHooks.h"
#include "platform/trace/Trace.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// Stores a picture as premultiplied words and edits them on the CPU; only drawing a display object
// goes out to the render hooks. Straight colours pass through stored() on the way in and
// unpremultiply() on the way out, while copies between pictures work on the stored words.
// Coordinates are first cut to whole numbers here, with NaN becoming 0 and a cap of one billion,
// so that a position plus a size still fits an int. An operation that writes pixels ends by taking
// a new version stamp, and records the opacity with it when that follows from the operation;
// otherwise the next opaque() call scans.
int truncated(double v) {
    if (!(v == v)) {
        return 0;
    }
    if (v > 1e9) {
        return 1000000000;
    }
    if (v < -1e9) {
        return -1000000000;
    }
    return static_cast<int>(v);
}
} // namespace

BitmapData::BitmapData(double w, double h, bool transparent, std::uint32_t fillColor)
    : transparent_(transparent), version_(nextLookVersion()) {
    const int iw = truncated(w);
    const int ih = truncated(h);
    // The area limit is stricter than the side limit: 4096 x 4096 is 16,777,216 pixels, one too
    // many, though both sides are allowed. On failure the members keep their defaults, which is
    // the empty picture.
    if (iw < 1 || ih < 1 || iw > MAX_SIDE || ih > MAX_SIDE ||
        static_cast<std::int64_t>(iw) * ih > MAX_PIXELS) {
        trace("BitmapData: invalid size", iw, ih);
        return;
    }
    width_ = iw;
    height_ = ih;
    pixels_.assign(static_cast<size_t>(iw) * static_cast<size_t>(ih), stored(fillColor));
    opaque_ = !transparent_ || (fillColor >> 24) == 0xFF;
    opacityVersion = version_;
}

std::uint32_t BitmapData::premultiply(std::uint32_t argb) {
    const std::uint32_t a = argb >> 24;
    if (a == 0xFF) {
        return argb;
    }
    if (a == 0) {
        return 0;
    }
    // Rounds to the nearest step, and the round trip can lose a little: 200 at alpha 128 is stored
    // as 25727 / 255 = 100, and reads back as 25564 / 128 = 199.
    auto ch = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (ch((argb >> 16) & 0xFF) << 16) | (ch((argb >> 8) & 0xFF) << 8) |
           ch(argb & 0xFF);
}

std::uint32_t BitmapData::unpremultiply(std::uint32_t p) {
    const std::uint32_t a = p >> 24;
    if (a == 0xFF) {
        return p;
    }
    if (a == 0) {
        return 0;
    }
    // The cap matters for words whose channel exceeds their alpha, which a writer through data()
    // could leave: 200 at alpha 100 gives 510, which would spill into the neighbouring channel.
    auto ch = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
    return (a << 24) | (ch((p >> 16) & 0xFF) << 16) | (ch((p >> 8) & 0xFF) << 8) | ch(p & 0xFF);
}

std::uint32_t BitmapData::stored(std::uint32_t argb) const {
    if (!transparent_) {
        return argb | 0xFF000000u;
    }
    return premultiply(argb);
}

void BitmapData::markChanged() {
    version_ = nextLookVersion();
}

void BitmapData::markChangedKnowing(bool isOpaque) {
    // The stamp has to be taken first, because the opacity counts as known only while
    // opacityVersion equals the current version.
    markChanged();
    opaque_ = isOpaque;
    opacityVersion = version_;
}

bool BitmapData::opaque() const {
    if (pixels_.empty()) {
        return false;
    }
    if (!transparent_) {
        return true;
    }
    if (opacityKnown()) {
        return opaque_;
    }
    bool all = true;
    for (size_t row = 0; row < pixels_.size() && all; row += static_cast<size_t>(width_)) {
        // ANDing a whole row keeps the alpha byte at 0xFF only if each pixel has it there. The
        // test is made once per row, so the scan ends with the first row that holds a see-through
        // pixel.
        std::uint32_t alphas = 0xFF000000u;
        for (int x = 0; x < width_; ++x) {
            alphas &= pixels_[row + static_cast<size_t>(x)];
        }
        all = (alphas >> 24) == 0xFF;
    }
    opaque_ = all;
    opacityVersion = version_;
    return all;
}

BitmapData::Span BitmapData::clipped(const Rectangle& r) const {
    const int x0 = truncated(r.x);
    const int y0 = truncated(r.y);
    // Position and size are truncated separately: x 1.9 with width 2.9 covers columns 1 and 2,
    // although the exact right edge is 4.8. A rectangle outside the picture comes out with its
    // ends crossed or equal, which Span::empty() catches.
    const int x1 = x0 + truncated(r.width);
    const int y1 = y0 + truncated(r.height);
    return {std::max(x0, 0), std::max(y0, 0), std::min(x1, width_), std::min(y1, height_)};
}

std::uint32_t BitmapData::getPixel32(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return 0;
    }
    return unpremultiply(pixels_[static_cast<size_t>(y) * width_ + x]);
}

void BitmapData::setPixel32(int x, int y, std::uint32_t argb) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    // Has to be read before the new stamp makes the old knowledge stale. One see-through pixel
    // settles the answer as not opaque, and an opaque pixel keeps an opaque picture opaque. An
    // opaque pixel in any other picture may have replaced the last see-through one, so that case
    // is left to a scan.
    const bool wasOpaque = opaque_ && opacityKnown();
    pixels_[static_cast<size_t>(y) * width_ + x] = stored(argb);
    if (!transparent_) {
        markChanged();
    } else if ((argb >> 24) != 0xFF) {
        markChangedKnowing(false);
    } else if (wasOpaque) {
        markChangedKnowing(true);
    } else {
        markChanged();
    }
}

void BitmapData::setPixel(int x, int y, std::uint32_t rgb) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    // On a fully transparent pixel the new colour is lost, since premultiplying with alpha 0
    // stores 0.
    const std::uint32_t a = getPixel32(x, y) & 0xFF000000u;
    setPixel32(x, y, a | (rgb & 0xFFFFFF));
}

void BitmapData::fillRect(const Rectangle& r, std::uint32_t argb) {
    const Span s = clipped(r);
    if (s.empty()) {
        return;
    }
    const bool wasOpaque = opaque_ && opacityKnown();
    const std::uint32_t v = stored(argb);
    for (int y = s.y0; y < s.y1; ++y) {
        auto row = pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_;
        std::fill(row + s.x0, row + s.x1, v);
    }
    // An opaque fill over the whole picture proves it opaque whatever it held before; a partial
    // one only preserves opacity that was already known.
    const bool whole = s.x0 == 0 && s.y0 == 0 && s.x1 == width_ && s.y1 == height_;
    if (!transparent_) {
        markChanged();
    } else if ((argb >> 24) != 0xFF) {
        markChangedKnowing(false);
    } else if (wasOpaque || whole) {
        markChangedKnowing(true);
    } else {
        markChanged();
    }
}

void BitmapData::copyPixels(const BitmapData& source, const Rectangle& sourceRect,
                            const Point& destPoint, bool mergeAlpha) {
    if (disposed || source.disposed || source.pixels_.empty() || pixels_.empty()) {
        return;
    }
    // Source rectangle clipped to the source, then shifted and clipped to this picture.
    const int rx = truncated(sourceRect.x);
    const int ry = truncated(sourceRect.y);
    const int dx = truncated(destPoint.x) - rx; // destination = source + (dx, dy)
    const int dy = truncated(destPoint.y) - ry;
    int sx0 = std::max(rx, 0);
    int sy0 = std::max(ry, 0);
    int sx1 = std::min(rx + truncated(sourceRect.width), source.width_);
    int sy1 = std::min(ry + truncated(sourceRect.height), source.height_);
    // Clips against the destination in source coordinates. Copying 10 columns from x 0 to x -3
    // gives dx = -3, so sx0 becomes 3 and source columns 3 to 9 land on 0 to 6.
    sx0 = std::max(sx0, -dx);
    sy0 = std::max(sy0, -dy);
    sx1 = std::min(sx1, width_ - dx);
    sy1 = std::min(sy1, height_ - dy);
    if (sx0 >= sx1 || sy0 >= sy1) {
        return;
    }
    // Opaque pixels laid over or copied onto opaque ones leave them opaque; an opaque source
    // copied over the whole picture makes it so.
    const bool wasOpaque = opaque_ && opacityKnown();
    // Asked before any pixel is written, because the source may be this picture and would then be
    // judged by its changed pixels.
    const bool sourceOpaque = source.opaque();
    const bool whole = sx0 + dx == 0 && sy0 + dy == 0 && sx1 + dx == width_ && sy1 + dy == height_;
    std::vector<std::uint32_t> overlap;
    const std::uint32_t* src = source.pixels_.data();
    int srcStride = source.width_;
    if (&source == this) {
        // Copy the region out first: source and destination may overlap.
        overlap.resize(static_cast<size_t>(sx1 - sx0) * (sy1 - sy0));
        for (int y = sy0; y < sy1; ++y) {
            std::copy_n(src + static_cast<size_t>(y) * srcStride + sx0, sx1 - sx0,
                        overlap.begin() + static_cast<std::ptrdiff_t>(y - sy0) * (sx1 - sx0));
        }
        // Shifts the base so that the loop below can go on using source coordinates. With sx0 = 3,
        // sy0 = 2 and a width of 4 the shift is 11, and row 2, column 3 maps to 2 * 4 + 3 - 11 =
        // 0, the first copied word.
        src = overlap.data() - (static_cast<std::ptrdiff_t>(sy0) * (sx1 - sx0) + sx0);
        srcStride = sx1 - sx0;
    }
    for (int y = sy0; y < sy1; ++y) {
        const std::uint32_t* in = src + static_cast<std::ptrdiff_t>(y) * srcStride;
        std::uint32_t* out = pixels_.data() + static_cast<size_t>(y + dy) * width_ + dx;
        if (!mergeAlpha && transparent_) {
            // A plain copy between transparent pictures: whole rows at once (sprite sheets cut
            // their cells this way every frame).
            std::copy_n(in + sx0, sx1 - sx0, out + sx0);
            continue;
        }
        for (int x = sx0; x < sx1; ++x) {
            const std::uint32_t s = in[x];
            if (!mergeAlpha) {
                // An opaque picture takes the straight colour at full alpha, so half-transparent
                // red becomes solid red and a fully transparent pixel becomes black.
                out[x] = transparent_ ? s : (unpremultiply(s) | 0xFF000000u);
                continue;
            }
            const std::uint32_t sa = s >> 24;
            if (sa == 0xFF) {
                out[x] = s;
                continue;
            }
            if (sa == 0) {
                continue;
            }
            const std::uint32_t d = out[x];
            // Source-over on premultiplied words: the source is added whole and the destination is
            // scaled by what the source lets through. 0x80800000 over 0xFF0000FF has keep = 127
            // and gives 0xFF80007F. Over an opaque pixel the alpha is always sa + keep = 255,
            // which is why merging preserves opacity.
            const std::uint32_t keep = 255 - sa;
            auto ch = [&](int shift) {
                const std::uint32_t sc = (s >> shift) & 0xFF;
                const std::uint32_t dc = (d >> shift) & 0xFF;
                return std::min<std::uint32_t>(255, sc + (dc * keep + 127) / 255) << shift;
            };
            out[x] = ch(24) | ch(16) | ch(8) | ch(0);
        }
    }
    if (transparent_ && ((wasOpaque && (mergeAlpha || sourceOpaque)) || (whole && sourceOpaque))) {
        markChangedKnowing(true);
    } else {
        markChanged();
    }
}

void BitmapData::colorTransform(const Rectangle& r, const ColorTransform& ct) {
    const Span s = clipped(r);
    if (s.empty()) {
        return;
    }
    for (int y = s.y0; y < s.y1; ++y) {
        std::uint32_t* row = pixels_.data() + static_cast<size_t>(y) * width_;
        for (int x = s.x0; x < s.x1; ++x) {
            // The transform works on straight colour, so the word is converted both ways. In an
            // opaque picture stored() forces the alpha back to 0xFF, whatever the transform did to
            // it.
            row[x] = stored(ct.applyToPixel(unpremultiply(row[x])));
        }
    }
    markChanged();
}

void BitmapData::draw(const DisplayObject& source, const Matrix* matrix,
                      const ColorTransform* colorTransform, bool smoothing) {
    if (disposed || pixels_.empty()) {
        trace("BitmapData.draw: the picture is disposed or empty");
        return;
    }
    RenderHooks* hooks = renderHooks();
    if (hooks == nullptr) {
        trace("BitmapData.draw: no renderer installed");
        return;
    }
    const Matrix m = matrix ? *matrix : Matrix();
    hooks->drawToBitmap(*this, source, m, colorTransform, smoothing);
    // The hook has written to the pixels directly, so the stamp is taken here, and opacity is
    // unknown until the next scan.
    markChanged();
}

void BitmapData::draw(const std::shared_ptr<BitmapData>& source, const Matrix* matrix,
                      const ColorTransform* colorTransform, bool smoothing) {
    if (!source) {
        trace("BitmapData.draw: no source");
        return;
    }
    Bitmap wrapper(source, PixelSnapping::Never, smoothing);
    draw(wrapper, matrix, colorTransform, smoothing);
}

std::shared_ptr<BitmapData> BitmapData::clone() const {
    if (pixels_.empty()) {
        // Keeps the promise of a usable object; the copy is as empty as the original.
        auto copy = std::make_shared<BitmapData>(1, 1, transparent_);
        copy->dispose();
        return copy;
    }
    auto copy = std::make_shared<BitmapData>(width_, height_, transparent_);
    copy->pixels_ = pixels_;
    if (opacityKnown()) {
        copy->markChangedKnowing(opaque_);
    } else {
        // Needed although the copy is new: its constructor recorded the blank fill's opacity,
        // which does not describe the pixels just copied in.
        copy->markChanged();
    }
    return copy;
}

void BitmapData::dispose() {
    if (disposed) {
        return;
    }
    disposed = true;
    width_ = 0;
    height_ = 0;
    // Swapping with an empty vector releases the memory, which clear() need not do. The new stamp
    // after it lets whoever compares versions notice that the picture is gone.
    std::vector<std::uint32_t>().swap(pixels_);
    markChangedKnowing(false);
}

} // namespace platform

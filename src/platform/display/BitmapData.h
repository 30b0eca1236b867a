// A picture in memory: premultiplied ARGB32 in host-endian 32-bit words, rows of width * 4
// bytes (cairo's ARGB32 layout, so the renderer wraps it without copying).
//
// The pixel accessors speak straight (not premultiplied) 0xAARRGGBB. An opaque picture keeps
// alpha 0xFF everywhere. Every pixel change takes a new version() stamp. Rectangles given to the
// pixel operations are cut to whole pixels (edges truncated toward zero) and clipped to the
// pictures. Sizes must be 1..8191 per side and at most 16,777,215 pixels; other sizes give an
// empty 0 x 0 picture and a trace line. A disposed picture is 0 x 0 and ignores every change.
#pragma once

#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class DisplayObject;

class BitmapData : public std::enable_shared_from_this<BitmapData> {
public:
    static constexpr int MAX_SIDE = 8191;
    static constexpr std::int64_t MAX_PIXELS = 16777215;

    // Width and height are truncated toward zero. The fill is straight 0xAARRGGBB; transparent
    // black unless given.
    BitmapData(double width, double height, bool transparent = true,
               std::uint32_t fillColor = 0x00000000);
    BitmapData(const BitmapData&) = delete;
    BitmapData& operator=(const BitmapData&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    bool transparent() const { return transparent_; }
    // Whether every pixel is fully opaque: always for an opaque picture; for a transparent one
    // when its pixels were made so (an opaque fill, copies from opaque pictures) or a scan proved
    // it. The scan runs at most once per version, and stops at the first see-through pixel.
    bool opaque() const;
    Rectangle rect() const { return {0, 0, double(width_), double(height_)}; }
    bool isDisposed() const { return disposed; }
    std::uint64_t version() const { return version_; }

    // Straight 0xAARRGGBB; 0 outside the picture.
    std::uint32_t getPixel32(int x, int y) const;
    // 0xRRGGBB.
    std::uint32_t getPixel(int x, int y) const { return getPixel32(x, y) & 0xFFFFFF; }
    void setPixel32(int x, int y, std::uint32_t argb);
    // Keeps the pixel's alpha.
    void setPixel(int x, int y, std::uint32_t rgb);

    void fillRect(const Rectangle& r, std::uint32_t argb);
    // Copies `sourceRect` of `source` to `destPoint`. Without mergeAlpha the copy replaces the
    // pixels, alpha included; with it the source is laid over them. Clipped to both pictures;
    // the source may be this picture.
    void copyPixels(const BitmapData& source, const Rectangle& sourceRect, const Point& destPoint,
                    bool mergeAlpha = false);
    // Runs every pixel of `r` through the colour transform (on straight colour).
    void colorTransform(const Rectangle& r, const ColorTransform& ct);
    // Draws a display object in its own coordinates through `matrix` (render hooks; without
    // them nothing is drawn and a trace line says so).
    void draw(const DisplayObject& source, const Matrix* matrix = nullptr,
              const ColorTransform* colorTransform = nullptr, bool smoothing = false);
    // Draws another picture through `matrix`.
    void draw(const std::shared_ptr<BitmapData>& source, const Matrix* matrix = nullptr,
              const ColorTransform* colorTransform = nullptr, bool smoothing = false);

    std::shared_ptr<BitmapData> clone() const;
    // Frees the pixels at once. Harmless twice.
    void dispose();
    // Kept for the game's sake; changes are always visible at once.
    void lock() {}
    void unlock() {}

    // --- for the renderer -------------------------------------------------------------------
    // Premultiplied ARGB32 words, width() * height() of them (nullptr when empty or disposed).
    std::uint32_t* data() { return pixels_.empty() ? nullptr : pixels_.data(); }
    const std::uint32_t* data() const { return pixels_.empty() ? nullptr : pixels_.data(); }
    int stride() const { return width_ * 4; }
    // After writing through data(): takes a new version stamp.
    void markChanged();

    static std::uint32_t premultiply(std::uint32_t argb);
    static std::uint32_t unpremultiply(std::uint32_t premultiplied);

private:
    struct Span {
        int x0, y0, x1, y1;
        bool empty() const { return x0 >= x1 || y0 >= y1; }
    };
    Span clipped(const Rectangle& r) const;
    std::uint32_t stored(std::uint32_t argb) const; // straight in, stored word out
    // A new version stamp whose opacity is already known.
    void markChangedKnowing(bool isOpaque);
    // Whether the current version's opacity is known without a scan.
    bool opacityKnown() const { return opacityVersion == version_; }

    int width_ = 0;
    int height_ = 0;
    bool transparent_ = true;
    bool disposed = false;
    std::uint64_t version_ = 0;
    std::vector<std::uint32_t> pixels_;
    // opaque_ holds for the version opacityVersion; any other version needs a scan.
    mutable bool opaque_ = false;
    mutable std::uint64_t opacityVersion = 0;
};

} // namespace platform

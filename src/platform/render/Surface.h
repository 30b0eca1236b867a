// An owned cairo image surface with its device placement: what the render caches hold.
#pragma once

#include "platform/render/PixelView.h"

#include <cstdint>
#include <memory>

typedef struct _cairo_surface cairo_surface_t;

namespace platform::render {

class Surface {
public:
    Surface() = default;
    // A new transparent ARGB32 surface; empty when the size is not drawable.
    Surface(int width, int height);
    ~Surface();
    Surface(Surface&& other) noexcept;
    Surface& operator=(Surface&& other) noexcept;
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    bool valid() const { return surface != nullptr; }
    cairo_surface_t* get() const { return surface; }
    int width() const { return w; }
    int height() const { return h; }
    size_t bytes() const { return static_cast<size_t>(w) * h * 4; }
    // Flushes cairo's pending work first.
    PixelView pixels() const;
    // Tells cairo its pixels were written directly.
    void markDirty() const;
    // A copy of the pixels in a new surface.
    Surface clone() const;
    // Whether every pixel is fully opaque.
    bool computeOpaque() const;

    static constexpr int MAX_SIDE = 8192;
    static constexpr long MAX_PIXELS = 16L * 1024 * 1024;

private:
    cairo_surface_t* surface = nullptr;
    int w = 0, h = 0;
};

} // namespace platform::render

// Owned cairo image surfaces.
#include "platform/render/Surface.h"

#include <cairo.h>
#include <cstring>
#include <utility>

namespace platform::render {

Surface::Surface(int width, int height) {
    // The product is taken as long and checked on its own because two legal sides can still be too
    // much: 8192 x 2048 is exactly MAX_PIXELS and passes, 8192 x 8192 is four times that and is
    // refused. A refused size leaves the null pointer and zero sizes, so valid() is false.
    if (width <= 0 || height <= 0 || width > MAX_SIDE || height > MAX_SIDE ||
        static_cast<long>(width) * height > MAX_PIXELS) {
        return;
    }
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // On failure cairo hands back an error surface, not null. It is released and nulled here, or
    // valid() would report it as drawable.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        surface = nullptr;
        return;
    }
    w = width;
    h = height;
}

Surface::~Surface() {
    if (surface) {
        cairo_surface_destroy(surface);
    }
}

Surface::Surface(Surface&& other) noexcept
    : surface(std::exchange(other.surface, nullptr)), w(other.w), h(other.h) {}

Surface& Surface::operator=(Surface&& other) noexcept {
    // Without this check a self-move would destroy the surface and then keep the dangling pointer.
    if (this != &other) {
        if (surface) {
            cairo_surface_destroy(surface);
        }
        surface = std::exchange(other.surface, nullptr);
        w = other.w;
        h = other.h;
    }
    return *this;
}

PixelView Surface::pixels() const {
    if (!surface) {
        return {};
    }
    cairo_surface_flush(surface);
    // Cairo gives the stride in bytes, PixelView wants 4-byte pixels.
    return {reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface)), w, h,
            cairo_image_surface_get_stride(surface) / 4};
}

void Surface::markDirty() const {
    if (surface) {
        cairo_surface_mark_dirty(surface);
    }
}

Surface Surface::clone() const {
    Surface copy(w, h);
    if (!copy.valid()) {
        return copy;
    }
    const PixelView from = pixels();
    const PixelView to = copy.pixels();
    for (int y = 0; y < h; ++y) {
        std::memcpy(to.row(y), from.row(y), static_cast<size_t>(w) * 4);
    }
    copy.markDirty();
    return copy;
}

bool Surface::computeOpaque() const {
    const PixelView px = pixels();
    if (px.empty()) {
        return false;
    }
    for (int y = 0; y < px.height; ++y) {
        const std::uint32_t* row = px.row(y);
        // ANDing a row keeps 0xFF in the top byte only if no pixel lacks an alpha bit: one 0x80
        // among 0xFF leaves 0x80.
        std::uint32_t all = 0xFF000000;
        for (int x = 0; x < px.width; ++x) {
            all &= row[x];
        }
        if ((all >> 24) != 0xFF) {
            return false;
        }
    }
    return true;
}

} // namespace platform::render

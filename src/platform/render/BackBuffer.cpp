// Back buffer on a cairo image surface; sizes below one pixel are raised to one.
#include "platform/render/BackBuffer.h"

#include "platform/render/PixelOps.h"
#include "platform/trace/Trace.h"

#include <algorithm>
#include <cairo.h>

namespace platform::render {

// Owns one cairo image surface, replaced when the size changes and accessible both to cairo and as
// raw pixels. Cairo must be flushed before the memory is touched directly and told after it is
// written.
BackBuffer::BackBuffer(int width, int height) {
    resize(width, height);
}

BackBuffer::~BackBuffer() {
    if (image) {
        cairo_surface_destroy(image);
    }
}

void BackBuffer::resize(int width, int height) {
    width = std::clamp(width, 1, 16384);
    height = std::clamp(height, 1, 16384);
    // The same size keeps the old contents, so callers wanting an empty frame must clear it. The
    // image test covers the first call, from the constructor.
    if (image && width == w && height == h) {
        return;
    }
    if (image) {
        cairo_surface_destroy(image);
    }
    w = width;
    h = height;
    image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
}

PixelView BackBuffer::pixels() const {
    cairo_surface_flush(image);
    // Cairo gives the stride in bytes; the view counts 4-byte pixels. The view points into the
    // surface, so a resize that replaces it leaves the view dangling.
    return {reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(image)), w, h,
            cairo_image_surface_get_stride(image) / 4};
}

std::uint32_t BackBuffer::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= w || y >= h) {
        return 0;
    }
    return PixelOps::unpremultiply(pixels().row(y)[x]);
}

void BackBuffer::clear(std::uint32_t argb) {
    const PixelView view = pixels();
    // The surface stores premultiplied colour, so the straight argb value is converted once before
    // filling.
    const std::uint32_t value = PixelOps::premultiply(argb);
    for (int y = 0; y < view.height; ++y) {
        std::fill_n(view.row(y), view.width, value);
    }
    cairo_surface_mark_dirty(image);
}

bool BackBuffer::writePng(const std::string& path) const {
    cairo_surface_flush(image);
    const cairo_status_t status = cairo_surface_write_to_png(image, path.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        trace("Screenshot not written", path, cairo_status_to_string(status));
        return false;
    }
    return true;
}

} // namespace platform::render

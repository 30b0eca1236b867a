// The one ARGB32 frame every backend renders into: the window presents it, headless runs save it.
#pragma once

#include "platform/render/PixelView.h"

#include <cstdint>
#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace platform::render {

class BackBuffer {
public:
    BackBuffer(int width, int height);
    ~BackBuffer();
    BackBuffer(const BackBuffer&) = delete;
    BackBuffer& operator=(const BackBuffer&) = delete;

    // Keeps the buffer when the size is unchanged; a new one starts transparent.
    void resize(int width, int height);
    int width() const { return w; }
    int height() const { return h; }

    cairo_surface_t* surface() const { return image; }
    // Pixels after any pending cairo drawing has been flushed.
    PixelView pixels() const;
    // Straight 0xAARRGGBB at (x, y); 0 outside.
    std::uint32_t pixel(int x, int y) const;
    void clear(std::uint32_t argb);

    // Writes the frame as PNG; false and a trace line when it cannot.
    bool writePng(const std::string& path) const;

private:
    int w = 0;
    int h = 0;
    cairo_surface_t* image = nullptr;
};

} // namespace platform::render

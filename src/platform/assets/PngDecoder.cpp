// PNG decoding through libpng's simplified API, then premultiplication for the display.
#include "platform/assets/PngDecoder.h"

#include "platform/trace/Trace.h"

#include <png.h>

namespace platform {

// Decodes a PNG in memory to premultiplied 32-bit pixels. The header is read first, so the size is
// checked before any pixel memory is reserved, then libpng fills the pixels as BGRA and the last
// loop multiplies each colour by its alpha. Each failing path leaves a trace line, frees libpng's
// state and returns nothing.
std::optional<DecodedImage> PngDecoder::decode(const std::vector<std::uint8_t>& bytes,
                                               const std::string& what) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (bytes.empty() || !png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        trace("PNG not readable:", what);
        png_image_free(&image);
        return std::nullopt;
    }
    if (image.width == 0 || image.height == 0 || image.width > MAX_SIDE ||
        image.height > MAX_SIDE) {
        trace("PNG size refused:", what);
        png_image_free(&image);
        return std::nullopt;
    }
    // BGRA bytes are one 0xAARRGGBB word each on a little-endian machine.
    image.format = PNG_FORMAT_BGRA;
    DecodedImage out;
    out.width = int(image.width);
    out.height = int(image.height);
    out.pixels.resize(size_t(out.width) * size_t(out.height));
    if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
        trace("PNG not readable:", what);
        png_image_free(&image);
        return std::nullopt;
    }
    for (std::uint32_t& p : out.pixels) {
        const std::uint32_t a = p >> 24;
        if (a == 255) {
            continue;
        }
        // Adding 127 rounds to nearest: colour 200 at alpha 128 gives 25727 / 255 = 100. Colour
        // 255 gives the alpha itself, so no channel ends above its alpha.
        auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
        p = (a << 24) | (pre((p >> 16) & 0xFF) << 16) | (pre((p >> 8) & 0xFF) << 8) | pre(p & 0xFF);
    }
    return out;
}

} // namespace platform

// Picture instances share one BitmapData, decoded from the PNG the first time it is needed.
#include "platform/assets/BitmapSymbol.h"

#include "platform/assets/AssetLibrary.h"
#include "platform/assets/PngDecoder.h"
#include "platform/display/Bitmap.h"
#include "platform/trace/Trace.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace platform {
namespace {
// Shown in place of a picture that could not be read: readable placeholder art beats a hole.
std::shared_ptr<BitmapData> missingPicture() {
    static const auto picture = [] {
        auto b = std::make_shared<BitmapData>(8, 8, true, 0xFFFF00FF);
        b->fillRect({0, 0, 4, 4}, 0xFF000000);
        b->fillRect({4, 4, 4, 4}, 0xFF000000);
        return b;
    }();
    return picture;
}
} // namespace

std::shared_ptr<BitmapData> BitmapSymbol::pixels(AssetLibrary& library) const {
    if (cache || failed) {
        return cache;
    }
    const auto path = (folder_.empty() ? library.bitmapFolder() : folder_) / file_;
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes;
    if (in) {
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (bytes.empty()) {
        trace("Bitmap file not readable: " + file_ + " for " + name());
        failed = true;
        return nullptr;
    }
    auto image = PngDecoder::decode(bytes, file_);
    if (!image) {
        failed = true;
        return nullptr;
    }
    auto data = std::make_shared<BitmapData>(image->width, image->height, true);
    if (data->data() == nullptr) {
        failed = true;
        return nullptr;
    }
    std::memcpy(data->data(), image->pixels.data(), image->pixels.size() * sizeof(std::uint32_t));
    data->markChanged();
    // Proved at load rather than on the first frame that shows it: opaque art is copied.
    data->opaque();
    cache = data;
    return cache;
}

std::shared_ptr<DisplayObject> BitmapSymbol::build(AssetLibrary& library) const {
    auto data = pixels(library);
    return make<Bitmap>(data ? data : missingPicture(), PixelSnapping::Auto, smoothing_);
}

} // namespace platform

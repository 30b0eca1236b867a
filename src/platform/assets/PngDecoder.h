// Reads PNG files of the asset library (libpng), refusing anything broken or absurdly large.
#pragma once

#include "platform/assets/DecodedImage.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class PngDecoder {
public:
    // Larger pictures are refused: no art of the game comes near, a hostile file might.
    static constexpr int MAX_SIDE = 8192;
    // Nothing (and a trace line naming `what`) when the bytes are not a readable PNG.
    static std::optional<DecodedImage> decode(const std::vector<std::uint8_t>& bytes,
                                              const std::string& what);
};

} // namespace platform

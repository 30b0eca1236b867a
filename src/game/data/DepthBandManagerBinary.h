// Depth bands filled from a prefab file: each prefab's id filed by its "depth" element.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/data/DepthBandManager.h"

namespace game {

class DepthBandManagerBinary : public DepthBandManager {
public:
    DepthBandManagerBinary() = default;

    // Files the ids of every `nodeName` element of the file; the bands themselves must have
    // been made first with addDepthBand for each restricted "depth".
    void loadBinaryBands(const std::vector<std::uint8_t>& source, const std::string& nodeName);
};

} // namespace game

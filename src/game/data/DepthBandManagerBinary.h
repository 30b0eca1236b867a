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
    // been made first with addDepthBand for each restricted "depth". With `accepted`, only the
    // items whose position (from 0) it marks are filed. A restricted depth still lacking its min
    // or max at the next item, "row" or "message" files nothing, and reading goes on there.
    void loadBinaryBands(const std::vector<std::uint8_t>& source, const std::string& nodeName,
                         const std::vector<bool>* accepted = nullptr);
};

} // namespace game

// Depth bands filled from a prefab file: each prefab's id filed by its "depth" element.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/DepthBandManager.h"

namespace game {

class DataFileReader;

class DepthBandManagerBinary : public DepthBandManager {
public:
    DepthBandManagerBinary() = default;

    // The rows of a restricted "depth", read from the nodes after its element.
    struct DepthRows {
        bool complete = false; // both a min and a max were met
        std::int32_t min = 0;
        std::int32_t max = 0;
    };
    // Reads on until a "min" and a "max" have both been met, in either order, or until an
    // element that ends the depth: the next `nodeName` (an item), a "row" or a "message". That
    // element is then the reader's current node and `pending` is set, so the caller reads it
    // next.
    static DepthRows readRestrictedDepth(DataFileReader& reader, std::string_view nodeName,
                                         bool& pending);

    // One "depth" element as the file gave it, filed once the whole file is read: the id of
    // the item before it, that item's position (from 0; -1 before the first), and either every
    // depth or the rows from min to max.
    struct Filing {
        std::int32_t id = 0;
        std::int32_t position = -1;
        bool everyDepth = false;
        std::int32_t min = 0;
        std::int32_t max = 0;
    };
    // Files the ids in the file's order; the bands themselves must have been made first with
    // addDepthBand for each restricted depth (the default band stands in when none was). With
    // `accepted`, the depths of an item whose position (from 0) it does not mark are left out;
    // those before the first item are filed as they stand.
    void fileBands(const std::vector<Filing>& filings, const std::vector<bool>* accepted = nullptr);

    // Both steps over a whole file of its own: files the ids of every `nodeName` element. The
    // prefab sets file theirs from their own single pass, with the same result.
    void loadBinaryBands(const std::vector<std::uint8_t>& source, const std::string& nodeName,
                         const std::vector<bool>* accepted = nullptr);
};

} // namespace game

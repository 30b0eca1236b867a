// The cells of one prefab, rows top first, each row left first.
#pragma once

#include <cstdint>
#include <vector>

#include "game/data/PrefabCell.h"

namespace game {

class PrefabGrid {
public:
    std::vector<std::vector<PrefabCell>> cells;
    std::int32_t currRow = -1;

    void pushRow() {
        cells.emplace_back();
        currRow = static_cast<std::int32_t>(cells.size()) - 1;
    }
    void pushCell(PrefabCell cell) {
        if (cells.empty())
            pushRow();
        cells[currRow].push_back(std::move(cell));
    }
};

} // namespace game

// One cell of the backdrop's rock layer that lies at the view: the bitmap that shows its
// silhouette (or nothing, for open water) and the cell's top-left corner in layer coordinates.
#pragma once

#include "platform/geom/Point.h"

#include <memory>

namespace platform {
class Bitmap;
}

namespace game {

class MidTileEntry {
public:
    MidTileEntry(std::shared_ptr<platform::Bitmap> bitmap, platform::Point worldPos)
        : bitmap(std::move(bitmap)), worldPos(worldPos) {}

    std::shared_ptr<platform::Bitmap> bitmap;
    platform::Point worldPos;
};

} // namespace game

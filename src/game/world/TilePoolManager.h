// Hands out the display bitmaps that show the seabed's tiles and takes them back: every tile id
// and shape shares one scaled image, made on first use and freed by a clean-up once unused.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace platform {
class Bitmap;
class BitmapData;
} // namespace platform

namespace game {

class TileData;

class TilePoolManager {
public:
    // Shape types: the values of a tile node's `type`.
    static constexpr int TILE_TYPE_TOP = 1;
    static constexpr int TILE_TYPE_MID = 2;
    static constexpr int TILE_TYPE_BOTTOM = 3;
    static constexpr int TILE_TYPE_TOP_ORE = 4;
    static constexpr int TILE_TYPE_MID_ORE = 5;
    static constexpr int TILE_TYPE_BOTTOM_ORE = 6;
    static constexpr std::int64_t CLEAN_UP_INTERVAL = 60000;

    TilePoolManager(const TileData& tileTypes, int assetScaleFactor);
    ~TilePoolManager();

    // A bitmap showing the image of (id, type); the caller places it and owns it until freeTile.
    std::shared_ptr<platform::Bitmap> spawnTile(int id, int type);
    void freeTile(int id, int type, const std::shared_ptr<platform::Bitmap>& bitmap);
    // Frees every image that no bitmap shows.
    void clean();
    void dispose();

    // For tests and diagnostics.
    std::int32_t useCount(int id, int type) const;
    bool hasImage(int id, int type) const;
    const std::string& className(int id, int type) const;
    std::size_t freeCount() const { return freeList.size(); }
    int tileIdCount() const { return tileIdCount_; }

private:
    // The three lists of one shape type, one slot per tile id.
    struct ShapeLists {
        std::vector<std::string> classList;
        std::vector<std::shared_ptr<platform::BitmapData>> idsList;
        std::vector<std::int32_t> useCount;
    };

    bool validSlot(int id, int type) const;
    ShapeLists& lists(int type) { return shapes[type - 1]; }
    const ShapeLists& lists(int type) const { return shapes[type - 1]; }
    void addTileType(int id, int type);
    std::shared_ptr<platform::BitmapData> drawArt(const std::string& name) const;

    std::array<ShapeLists, 6> shapes; // top, mid, bottom, top ore, mid ore, bottom ore
    std::vector<std::shared_ptr<platform::Bitmap>> freeList;
    int assetScaleFactor;
    int tileIdCount_ = 0;
    std::int64_t cleanTimer = 0;
    std::set<std::string> missingArt; // named by the table, absent from the library
    bool disposed = false;
};

} // namespace game

// The tile image pool: lazily scaled shared images, recycled display bitmaps.
#include "game/world/TilePoolManager.h"

#include "Main.h"
#include "game/data/TileData.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObject.h"
#include "platform/geom/Matrix.h"
#include "platform/time/Clock.h"
#include "platform/trace/Trace.h"

#include <cmath>

namespace game {

namespace {

// The record keys that name each shape's art, and the plain key an ore shape falls back to.
struct ShapeKey {
    const char* key;
    const char* fallback;
};
// The order must follow the TILE_TYPE values: entry 0 serves type 1 and entry 5 serves type 6, the
// same offset that lists() uses.
constexpr std::array<ShapeKey, 6> SHAPE_KEYS = {{{"top", nullptr},
                                                 {"mid", nullptr},
                                                 {"btm", nullptr},
                                                 {"topOre", "top"},
                                                 {"midOre", "mid"},
                                                 {"btmOre", "btm"}}};

// Missing art shows as loud magenta so that it is seen, never as a crash.
constexpr std::uint32_t PLACEHOLDER_COLOUR = 0xFFFF00FF;

} // namespace

// Sizes every list to the table's id count, which then stays fixed, so an id that passes
// validSlot() can index all three lists. Only art names are gathered here; images wait for
// spawnTile().
TilePoolManager::TilePoolManager(const TileData& tileTypes, int assetScaleFactor)
    : assetScaleFactor(assetScaleFactor) {
    tileIdCount_ = tileTypes.count();
    for (ShapeLists& shape : shapes) {
        shape.classList.assign(tileIdCount_, std::string());
        shape.idsList.assign(tileIdCount_, nullptr);
        shape.useCount.assign(tileIdCount_, 0);
    }
    for (int id = 0; id < tileIdCount_; ++id) {
        const DataRecord* record = tileTypes.getParamsById(std::to_string(id));
        if (!record) {
            platform::trace("Tile type missing from the table:", id);
            continue;
        }
        for (std::size_t type = 0; type < SHAPE_KEYS.size(); ++type) {
            const ShapeKey& keys = SHAPE_KEYS[type];
            // The fallback applies only to ore shapes: a record without "topOre" uses its "top"
            // art, while one without "top" still asks for "top" and ends up with whatever text()
            // gives.
            const char* key = record->has(keys.key) || !keys.fallback ? keys.key : keys.fallback;
            std::string name = record->text(key);
            // The insert succeeds once per name, so art shared by several ids or shapes is
            // reported a single time. drawArt() reads the same set to pick the placeholder.
            if (!platform::assets().has(name) && missingArt.insert(name).second) {
                platform::trace("Tile art not found:", name.empty() ? "(none)" : name);
            }
            shapes[type].classList[id] = std::move(name);
        }
    }
    cleanTimer = platform::clock().millis();
}

TilePoolManager::~TilePoolManager() {
    dispose();
}

bool TilePoolManager::validSlot(int id, int type) const {
    return type >= TILE_TYPE_TOP && type <= TILE_TYPE_BOTTOM_ORE && id >= 0 && id < tileIdCount_;
}

// Reuses the most recently returned bitmap before making a new one. The use count goes up only
// when an image is attached, and freeTile() has to be given the same id and type to bring it down
// again.
std::shared_ptr<platform::Bitmap> TilePoolManager::spawnTile(int id, int type) {
    std::shared_ptr<platform::Bitmap> bitmap;
    if (!freeList.empty()) {
        bitmap = std::move(freeList.back());
        freeList.pop_back();
    } else {
        bitmap = platform::make<platform::Bitmap>();
    }
    if (type < TILE_TYPE_TOP || type > TILE_TYPE_BOTTOM_ORE) {
        platform::trace("Tile type not recognised");
        return bitmap;
    }
    if (id < 0 || id >= tileIdCount_) {
        platform::trace("Tile id not in the table:", id);
        // The caller still gets a bitmap, without an image and uncounted. Handing it back with the
        // same id is harmless to the counts, since validSlot() refuses that id there too.
        return bitmap;
    }
    ShapeLists& shape = lists(type);
    if (!shape.idsList[id]) {
        addTileType(id, type);
    }
    bitmap->setBitmapData(shape.idsList[id]);
    ++shape.useCount[id];
    return bitmap;
}

void TilePoolManager::addTileType(int id, int type) {
    std::int64_t now = platform::clock().millis();
    // The interval is checked only when an image has to be made, so a pool that needs no new art
    // does not clean itself. After a clean at 10000 ms, a request at 69999 skips it and one at
    // 70000 runs it.
    if (now - cleanTimer >= CLEAN_UP_INTERVAL) {
        platform::trace("Cleaning");
        // Cleaning must come before the new image is stored: its use count is still 0 until
        // spawnTile() raises it, so a clean afterwards would free it at once.
        clean();
        cleanTimer = now;
    }
    lists(type).idsList[id] = drawArt(lists(type).classList[id]);
}

std::shared_ptr<platform::BitmapData> TilePoolManager::drawArt(const std::string& name) const {
    const double factor = assetScaleFactor;
    if (missingArt.count(name)) {
        const double side = Main::TILE_ASSET_SIZE * factor;
        return std::make_shared<platform::BitmapData>(side, side, true, PLACEHOLDER_COLOUR);
    }
    std::shared_ptr<platform::DisplayObject> art = platform::assets().create(name);
    // Art that the library lists can still fail to be created; it gets the same placeholder square
    // as a missing name.
    if (!art) {
        const double side = Main::TILE_ASSET_SIZE * factor;
        return std::make_shared<platform::BitmapData>(side, side, true, PLACEHOLDER_COLOUR);
    }
    // The image is sized after scaling and starts fully transparent, so gaps in the art stay
    // clear. With a factor of 2, art of 31 by 31 fills 62 by 62.
    auto image = std::make_shared<platform::BitmapData>(art->width() * factor,
                                                        art->height() * factor, true, 0);
    platform::Matrix scale(factor, 0, 0, factor, 0, 0);
    image->draw(*art, &scale, nullptr, false);
    return image;
}

// Each bitmap must come back once only: a second return would put it in the free list twice, and
// two later tiles would then share it.
void TilePoolManager::freeTile(int id, int type, const std::shared_ptr<platform::Bitmap>& bitmap) {
    if (!bitmap) {
        return;
    }
    // Image and tint are both cleared before pooling, so that the next tile to use the bitmap does
    // not inherit the colour of the last one.
    bitmap->setBitmapData(nullptr);
    bitmap->setColorTransform(platform::ColorTransform());
    freeList.push_back(bitmap);
    if (validSlot(id, type)) {
        --lists(type).useCount[id];
    }
}

void TilePoolManager::clean() {
    // top, mid, bottom, then the ore shapes; highest id first
    for (ShapeLists& shape : shapes) {
        for (int id = tileIdCount_ - 1; id >= 0; --id) {
            // An image with a count above zero is still on display and has to stay. Resetting the
            // slot after disposal is what makes spawnTile() draw the art again on the next
            // request.
            if (shape.useCount[id] <= 0 && shape.idsList[id]) {
                shape.idsList[id]->dispose();
                shape.idsList[id].reset();
            }
        }
    }
}

// Frees images whatever their use counts, so bitmaps still on display lose their pictures; call it
// once the tiles are gone. The flag lets the destructor follow an explicit call without repeating
// the work.
void TilePoolManager::dispose() {
    if (disposed) {
        return;
    }
    disposed = true;
    freeList.clear();
    for (ShapeLists& shape : shapes) {
        for (auto& image : shape.idsList) {
            if (image) {
                image->dispose();
                image.reset();
            }
        }
    }
}

std::int32_t TilePoolManager::useCount(int id, int type) const {
    return validSlot(id, type) ? lists(type).useCount[id] : 0;
}

bool TilePoolManager::hasImage(int id, int type) const {
    return validSlot(id, type) && lists(type).idsList[id] != nullptr;
}

const std::string& TilePoolManager::className(int id, int type) const {
    // The result is a reference, so a slot out of range needs a string that outlives the call.
    static const std::string none;
    return validSlot(id, type) ? lists(type).classList[id] : none;
}

} // namespace game

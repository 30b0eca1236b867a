// A still scenery picture: enlarged once when built, then only scrolled with the world.
#include "game/actors/StaticBitmap.h"

#include "Main.h"
#include "game/actors/ActorDef.h"
#include "game/actors/ActorManager.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/geom/Matrix.h"
#include "vorn/utils/BitmapSlicer.h"

#include <algorithm>

namespace game {

namespace {
// Every art pixel becomes a square of ENLARGEMENT pixels: no smoothing at any size.
std::shared_ptr<platform::BitmapData> enlarged(const platform::BitmapData& source) {
    const int k = StaticBitmap::ENLARGEMENT;
    // The picture starts fully transparent, so when either pixel pointer is null the caller still
    // gets an empty picture of the right size.
    auto out = std::make_shared<platform::BitmapData>(source.width() * k, source.height() * k, true,
                                                      0x00000000);
    const std::uint32_t* from = source.data();
    std::uint32_t* to = out->data();
    if (from == nullptr || to == nullptr) {
        return out;
    }
    const int w = source.width();
    const int outW = out->width();
    for (int y = 0; y < source.height(); ++y) {
        // The first output line of art row y. With k = 4 and art 10 wide, outW is 40 and row 2
        // starts at index 320. The cast comes first so that the product is not worked out in int.
        std::uint32_t* row = to + static_cast<std::ptrdiff_t>(y) * k * outW;
        for (int x = 0; x < w; ++x) {
            // Art pixel x fills k columns: for x = 3 and k = 4, columns 12 to 15.
            std::fill_n(row + x * k, k, from[static_cast<std::ptrdiff_t>(y) * w + x]);
        }
        // The other k - 1 lines of the row are copies of the finished first one, hence the start
        // at 1.
        for (int r = 1; r < k; ++r) {
            std::copy_n(row, outW, row + static_cast<std::ptrdiff_t>(r) * outW);
        }
    }
    // The pixels were written through the raw pointer, so the bitmap has to be told of the change.
    out->markChanged();
    return out;
}

// Bitmap art is enlarged pixel by pixel and other art is drawn. With no art, or a bitmap without
// data, big stays null and the slicer is built from null.
std::shared_ptr<vorn::utils::BitmapSlicer>
slicedArt(const std::shared_ptr<platform::DisplayObject>& art) {
    std::shared_ptr<platform::BitmapData> big;
    if (auto bitmap = std::dynamic_pointer_cast<platform::Bitmap>(art)) {
        if (bitmap->bitmapData()) {
            big = enlarged(*bitmap->bitmapData());
            // The library shares a picture's pixels among its instances: let go of them, never
            // free them.
            bitmap->setBitmapData(nullptr);
        }
    } else if (art) {
        // Vector art: drawn through the renderer at the same enlargement.
        const platform::Rectangle b = art->getBounds(art.get());
        const int k = StaticBitmap::ENLARGEMENT;
        // Art with empty bounds still gets a picture of one pixel each way.
        big = std::make_shared<platform::BitmapData>(std::max(1.0, b.width * k),
                                                     std::max(1.0, b.height * k), true, 0x00000000);
        // Scales and moves the bounds' top-left to the picture's origin: with b.x = -5 and k = 4,
        // x = -5 lands at -20 + 20 = 0.
        platform::Matrix m(k, 0, 0, k, -b.x * k, -b.y * k);
        big->draw(*art, &m, nullptr, false);
    }
    auto slicer = platform::make<vorn::utils::BitmapSlicer>(big);
    // The enlarged picture is only a step on the way, and it must last until the slicer has been
    // built from it.
    if (big) {
        big->dispose();
    }
    slicer->setMouseEnabled(false);
    slicer->setMouseChildren(false);
    slicer->setScaleX(Main::mcScaler);
    slicer->setScaleY(Main::mcScaler);
    return slicer;
}
} // namespace

StaticBitmap::StaticBitmap(std::int32_t x, std::int32_t y, double rotation, bool flipHoriz,
                           bool flipVert, std::int32_t zOrder, std::optional<std::string> name,
                           std::int32_t toughness, std::shared_ptr<platform::DisplayObject> art,
                           TileNode* originTile, std::shared_ptr<ActorDef> actorDef)
    : Actor(x, y, rotation, flipHoriz, flipVert, zOrder, std::move(name), toughness, slicedArt(art),
            originTile, std::move(actorDef)) {
    // The base constructor has already received the slicer as the display object; the cast gets
    // the same object back under its own type, which dispose needs.
    slicer = std::dynamic_pointer_cast<vorn::utils::BitmapSlicer>(renderObject);
}

std::shared_ptr<Actor> StaticBitmap::make(const ActorParts& parts) {
    const ActorDef& def = *parts.def;
    return std::make_shared<StaticBitmap>(def.x, def.y, def.rotation, def.flipHoriz, def.flipVert,
                                          def.zOrder, def.instanceName, def.toughness, parts.art,
                                          parts.originTile, parts.def);
}

// The slicer is disposed of before both references to it are dropped. A second call finds slicer
// null and does nothing more.
void StaticBitmap::dispose() {
    if (slicer) {
        slicer->dispose();
    }
    slicer.reset();
    renderObject.reset();
}

} // namespace game

// Scaled art is drawn once without smoothing, so whole-number scales keep the pixel look.
#include "utils/BitmapDataManager.h"

#include "platform/assets/AssetLibrary.h"
#include "platform/display/DisplayObject.h"
#include "platform/geom/Matrix.h"
#include "platform/trace/Trace.h"

namespace utils {

using platform::BitmapData;

BitmapDataManager::~BitmapDataManager() {
    dispose();
}

std::shared_ptr<BitmapData> BitmapDataManager::getBMD(const std::string& assetClass, double scaleX,
                                                      double scaleY) {
    for (auto it = BMDList.rbegin(); it != BMDList.rend(); ++it) {
        if (it->assetClass == assetClass) {
            ++it->refCount;
            return it->BMDRef;
        }
    }
    platform::Matrix m;
    m.scale(scaleX, scaleY);
    std::shared_ptr<BitmapData> scaled;
    if (!platform::assets().has(assetClass)) {
        platform::trace("Asset not found:", assetClass);
        return nullptr;
    }
    if (const auto* symbol = platform::assets().symbol(assetClass);
        symbol && symbol->kind() == platform::Symbol::Kind::Bitmap) {
        // The library's pixels are shared by every instance: draw from them, never free them.
        auto art = platform::assets().bitmapData(assetClass);
        if (!art) {
            return nullptr;
        }
        scaled =
            std::make_shared<BitmapData>(art->width() * scaleX, art->height() * scaleY, true, 0);
        scaled->draw(art, &m, nullptr, false);
    } else {
        auto art = platform::assets().create(assetClass);
        if (!art) {
            return nullptr;
        }
        const platform::Rectangle bounds = art->getBounds(art.get());
        scaled = std::make_shared<BitmapData>(bounds.right() * scaleX, bounds.bottom() * scaleY,
                                              true, 0);
        scaled->draw(*art, &m, nullptr, false);
        art->dispose();
    }
    BMDList.emplace_back(assetClass, scaled, 1);
    return scaled;
}

void BitmapDataManager::freeBMD(const std::shared_ptr<BitmapData>& bitmap) {
    if (!bitmap) {
        return;
    }
    for (size_t i = BMDList.size(); i-- > 0;) {
        if (BMDList[i].BMDRef != bitmap) {
            continue;
        }
        if (--BMDList[i].refCount <= 0) {
            BMDList[i].BMDRef->dispose();
            BMDList[i] = std::move(BMDList.back());
            BMDList.pop_back();
        }
        return;
    }
}

void BitmapDataManager::dispose() {
    while (!BMDList.empty()) {
        if (BMDList.back().BMDRef) {
            BMDList.back().BMDRef->dispose();
        }
        BMDList.pop_back();
    }
}

} // namespace utils

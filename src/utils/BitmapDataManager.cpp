// Scaled art is drawn without smoothing, so whole-number scales keep the pixel look. Bitmap art
// at whole-number scales is scaled a cell at a time by its sheet; any other art or scale is drawn
// whole once, as it always was.
#include "utils/BitmapDataManager.h"

#include "platform/assets/AssetLibrary.h"
#include "platform/display/DisplayObject.h"
#include "platform/geom/Matrix.h"
#include "platform/trace/Trace.h"

#include <cmath>

namespace utils {

using platform::BitmapData;
using vorn::utils::ScaledSheet;

namespace {

bool wholeScale(double s) {
    return s >= 1 && s <= 64 && std::trunc(s) == s;
}

// The art drawn whole at that scale, as one picture.
std::shared_ptr<BitmapData> drawnWhole(const std::string& assetClass, double scaleX,
                                       double scaleY) {
    platform::Matrix m;
    m.scale(scaleX, scaleY);
    if (const auto* symbol = platform::assets().symbol(assetClass);
        symbol && symbol->kind() == platform::Symbol::Kind::Bitmap) {
        // The library's pixels are shared by every instance: draw from them, never free them.
        auto art = platform::assets().bitmapData(assetClass);
        if (!art) {
            return nullptr;
        }
        auto scaled =
            std::make_shared<BitmapData>(art->width() * scaleX, art->height() * scaleY, true, 0);
        scaled->draw(art, &m, nullptr, false);
        return scaled;
    }
    auto art = platform::assets().create(assetClass);
    if (!art) {
        return nullptr;
    }
    const platform::Rectangle bounds = art->getBounds(art.get());
    auto scaled =
        std::make_shared<BitmapData>(bounds.right() * scaleX, bounds.bottom() * scaleY, true, 0);
    scaled->draw(*art, &m, nullptr, false);
    art->dispose();
    return scaled;
}

} // namespace

BitmapDataManager::~BitmapDataManager() {
    dispose();
}

std::shared_ptr<ScaledSheet> BitmapDataManager::getBMD(const std::string& assetClass, double scaleX,
                                                       double scaleY) {
    for (auto it = BMDList.rbegin(); it != BMDList.rend(); ++it) {
        if (it->assetClass == assetClass) {
            ++it->refCount;
            return it->BMDRef;
        }
    }
    for (auto it = keptList.rbegin(); it != keptList.rend(); ++it) {
        if (it->assetClass == assetClass) {
            // Back in view: its cells are still drawn.
            BitmapDataEntry back = std::move(*it);
            keptList.erase(std::next(it).base());
            back.refCount = 1;
            BMDList.push_back(std::move(back));
            return BMDList.back().BMDRef;
        }
    }
    if (!platform::assets().has(assetClass)) {
        platform::trace("Asset not found:", assetClass);
        return nullptr;
    }
    std::shared_ptr<ScaledSheet> sheet;
    const auto* symbol = platform::assets().symbol(assetClass);
    if (symbol && symbol->kind() == platform::Symbol::Kind::Bitmap && wholeScale(scaleX) &&
        wholeScale(scaleY)) {
        auto art = platform::assets().bitmapData(assetClass);
        if (!art) {
            return nullptr;
        }
        sheet =
            std::make_shared<ScaledSheet>(art, static_cast<int>(scaleX), static_cast<int>(scaleY));
    } else {
        auto picture = drawnWhole(assetClass, scaleX, scaleY);
        if (!picture) {
            return nullptr;
        }
        sheet = ScaledSheet::of(picture);
    }
    BMDList.emplace_back(assetClass, sheet, 1);
    return sheet;
}

void BitmapDataManager::release(std::size_t index) {
    BitmapDataEntry gone = std::move(BMDList[index]);
    BMDList[index] = std::move(BMDList.back());
    BMDList.pop_back();
    gone.refCount = 0;
    keptList.push_back(std::move(gone));
    // The sheets let go of longest ago make room first; one larger than the bound alone goes.
    while (!keptList.empty() && keptBytes() > keepBytes) {
        keptList.front().BMDRef->dispose();
        keptList.erase(keptList.begin());
    }
}

void BitmapDataManager::freeBMD(const std::shared_ptr<ScaledSheet>& sheet) {
    if (!sheet) {
        return;
    }
    for (size_t i = BMDList.size(); i-- > 0;) {
        if (BMDList[i].BMDRef != sheet) {
            continue;
        }
        if (--BMDList[i].refCount <= 0) {
            release(i);
        }
        return;
    }
}

void BitmapDataManager::freeBMD(const std::shared_ptr<BitmapData>& picture) {
    if (!picture) {
        return;
    }
    for (size_t i = BMDList.size(); i-- > 0;) {
        if (BMDList[i].BMDRef->isPicture(picture.get())) {
            freeBMD(std::shared_ptr<ScaledSheet>(BMDList[i].BMDRef));
            return;
        }
    }
}

std::size_t BitmapDataManager::keptBytes() const {
    std::size_t total = 0;
    for (const auto& entry : keptList) {
        total += entry.BMDRef->bytes();
    }
    return total;
}

void BitmapDataManager::dispose() {
    for (auto* list : {&BMDList, &keptList}) {
        while (!list->empty()) {
            if (list->back().BMDRef) {
                list->back().BMDRef->dispose();
            }
            list->pop_back();
        }
    }
}

} // namespace utils

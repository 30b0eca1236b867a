// The dive's reference-counted cache of scaled art: one scaled copy per art class, shared by
// every actor that shows it and freed when the last holder lets go.
#pragma once

#include "platform/display/BitmapData.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace utils {

struct BitmapDataEntry {
    std::string assetClass;
    std::shared_ptr<platform::BitmapData> BMDRef;
    std::int32_t refCount = 0;

    BitmapDataEntry() = default;
    BitmapDataEntry(std::string cls, std::shared_ptr<platform::BitmapData> bmd, std::int32_t refs)
        : assetClass(std::move(cls)), BMDRef(std::move(bmd)), refCount(refs) {}
};

class BitmapDataManager {
public:
    BitmapDataManager() = default;
    ~BitmapDataManager();
    BitmapDataManager(const BitmapDataManager&) = delete;
    BitmapDataManager& operator=(const BitmapDataManager&) = delete;

    // The scaled picture of `assetClass`. An art class keeps the scale of its first request.
    // nullptr (with a trace line) for a name the asset library does not know.
    std::shared_ptr<platform::BitmapData> getBMD(const std::string& assetClass, double scaleX = 1,
                                                 double scaleY = 1);
    // Drops one reference; a picture this cache does not hold is ignored.
    void freeBMD(const std::shared_ptr<platform::BitmapData>& bitmap);
    // Frees every cached picture. Harmless twice.
    void dispose();

    const std::vector<BitmapDataEntry>& entries() const { return BMDList; }

private:
    std::vector<BitmapDataEntry> BMDList;
};

} // namespace utils

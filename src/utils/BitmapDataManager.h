// The dive's reference-counted cache of scaled art: one scaled sheet per art class, shared by
// every actor that shows it. A sheet its last holder lets go of is kept a while, within a
// byte bound, so that an actor coming back into view finds its cells already drawn.
#pragma once

#include "platform/display/BitmapData.h"
#include "vorn/utils/ScaledSheet.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace utils {

struct BitmapDataEntry {
    std::string assetClass;
    std::shared_ptr<vorn::utils::ScaledSheet> BMDRef;
    std::int32_t refCount = 0;

    BitmapDataEntry() = default;
    BitmapDataEntry(std::string cls, std::shared_ptr<vorn::utils::ScaledSheet> bmd,
                    std::int32_t refs)
        : assetClass(std::move(cls)), BMDRef(std::move(bmd)), refCount(refs) {}
};

class BitmapDataManager {
public:
    // What the sheets no actor holds may keep, in all: enough for the cells of the few kinds
    // that come and go around the screen at the largest art scales (a cell of a 3 x 3-tile
    // creature is 4 MB at scale 11), small beside the 200 MB a dive at 3840 x 2160 may use.
    static constexpr std::size_t KEEP_BYTES = 48u * 1024u * 1024u;

    explicit BitmapDataManager(std::size_t keepBytes = KEEP_BYTES) : keepBytes(keepBytes) {}
    ~BitmapDataManager();
    BitmapDataManager(const BitmapDataManager&) = delete;
    BitmapDataManager& operator=(const BitmapDataManager&) = delete;

    // The sheet of `assetClass` scaled by whole numbers; its cells are drawn as they are first
    // shown, never the whole sheet at once. An art class keeps the scale of its first request.
    // nullptr (with a trace line) for a name the asset library does not know.
    std::shared_ptr<vorn::utils::ScaledSheet> getBMD(const std::string& assetClass,
                                                     double scaleX = 1, double scaleY = 1);
    // Drops one reference. The sheet no actor holds any more is kept, most recently let go
    // last; past the byte bound the sheets let go of longest ago are freed first. A sheet this
    // cache does not hold is ignored.
    void freeBMD(const std::shared_ptr<vorn::utils::ScaledSheet>& sheet);
    // The same for the whole picture of a sheet (loot shows its art as one picture).
    void freeBMD(const std::shared_ptr<platform::BitmapData>& picture);
    void freeBMD(std::nullptr_t) {}
    // Frees every cached sheet, held or kept. Harmless twice.
    void dispose();

    // The sheets in use.
    const std::vector<BitmapDataEntry>& entries() const { return BMDList; }
    // The sheets no actor holds, kept for a return: the one let go of longest ago first.
    const std::vector<BitmapDataEntry>& kept() const { return keptList; }
    std::size_t keptBytes() const;
    std::size_t keepBound() const { return keepBytes; }

private:
    void release(std::size_t index);

    std::vector<BitmapDataEntry> BMDList;
    std::vector<BitmapDataEntry> keptList;
    std::size_t keepBytes;
};

} // namespace utils

// Cells are kept per sheet while the sheet lives: a sheet freed, disposed or drawn on again lets
// its cells go at the next look-up.
#include "vorn/utils/SheetCells.h"

#include <cmath>
#include <map>
#include <tuple>

namespace vorn::utils {

namespace {

using CellKey = std::tuple<int, int, int, int, int, int, int, int>;

// Caches cut-out parts of sheets in one process-wide map from a sheet's address to its entry. show
// asks cell for a shared picture and draws on the caller's canvas only when cell refuses. An entry
// counts only while its weak pointer still locks and the recorded version matches the sheet's, so
// drawing on a sheet discards its cells. The shared pictures must not be drawn on by those who
// show them.
struct SheetEntry {
    std::weak_ptr<platform::BitmapData> sheet;
    std::uint64_t version = 0;
    std::map<CellKey, std::shared_ptr<platform::BitmapData>> cells;
};

std::map<const platform::BitmapData*, SheetEntry>& entries() {
    static std::map<const platform::BitmapData*, SheetEntry> held;
    return held;
}

// A freed sheet's address may be given to a new bitmap. The old weak pointer no longer locks then,
// so the newcomer is not served the old cells.
bool stale(const SheetEntry& entry, const platform::BitmapData* at) {
    const auto sheet = entry.sheet.lock();
    return !sheet || sheet.get() != at || sheet->isDisposed() || sheet->version() != entry.version;
}

void dropStale() {
    auto& held = entries();
    for (auto it = held.begin(); it != held.end();) {
        it = stale(it->second, it->first) ? held.erase(it) : std::next(it);
    }
}

bool whole(double v) {
    return std::trunc(v) == v;
}

} // namespace

std::shared_ptr<platform::BitmapData>
SheetCells::cell(const std::shared_ptr<platform::BitmapData>& sheet,
                 const platform::Rectangle& rect, int canvasWidth, int canvasHeight,
                 const platform::Point& at) {
    if (!sheet || sheet->isDisposed() || !whole(rect.x) || !whole(rect.y) || !whole(rect.width) ||
        !whole(rect.height) || !whole(at.x) || !whole(at.y)) {
        return nullptr;
    }
    const int x = static_cast<int>(rect.x), y = static_cast<int>(rect.y);
    const int w = static_cast<int>(rect.width), h = static_cast<int>(rect.height);
    const int ax = static_cast<int>(at.x), ay = static_cast<int>(at.y);
    // The part must fit whole: on a sheet 64 wide, x = 48 with w = 32 reaches 80 and is refused.
    if (w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > sheet->width() || y + h > sheet->height() ||
        ax < 0 || ay < 0 || ax + w > canvasWidth || ay + h > canvasHeight) {
        return nullptr;
    }
    auto& held = entries();
    auto found = held.find(sheet.get());
    if (found == held.end() || stale(found->second, sheet.get())) {
        // A new sheet is the moment to let go of the ones that are gone.
        dropStale();
        // dropStale may have erased the entry that found pointed to, so the iterator is taken
        // afresh from the insertion.
        found = held.insert_or_assign(sheet.get(), SheetEntry{sheet, sheet->version(), {}}).first;
    }
    // Canvas size and position belong to the key because the same part laid elsewhere is a
    // different picture.
    auto& slot = found->second.cells[CellKey{x, y, w, h, canvasWidth, canvasHeight, ax, ay}];
    if (!slot) {
        slot = std::make_shared<platform::BitmapData>(canvasWidth, canvasHeight, true, 0);
        slot->copyPixels(*sheet, rect, at);
    }
    return slot;
}

void SheetCells::show(platform::Bitmap& bitmap,
                      const std::shared_ptr<platform::BitmapData>& ownCanvas,
                      const std::shared_ptr<platform::BitmapData>& sheet,
                      const platform::Rectangle& rect, const platform::Point& at) {
    const auto shown = bitmap.bitmapData();
    if (!shown || !sheet || !ownCanvas) {
        return;
    }
    if (auto shared = cell(sheet, rect, shown->width(), shown->height(), at)) {
        if (shared != shown) {
            bitmap.setBitmapData(std::move(shared));
        }
        return;
    }
    // A shared cell may be on show; its pixels move to the own canvas first so that the clipped
    // draw leaves the cell intact.
    if (shown != ownCanvas) {
        ownCanvas->copyPixels(*shown, shown->rect(), platform::Point(0, 0));
        bitmap.setBitmapData(ownCanvas);
    }
    ownCanvas->copyPixels(*sheet, rect, at);
}

std::size_t SheetCells::heldSheets() {
    dropStale();
    return entries().size();
}

} // namespace vorn::utils

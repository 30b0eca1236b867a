// Cells are scaled straight from the art's words: each art pixel becomes a block, which is what
// drawing the art scaled by a whole number without smoothing gives, pixel for pixel.
#include "vorn/utils/ScaledSheet.h"

#include "platform/display/Bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace vorn::utils {

namespace {

// Serves parts of a source bitmap, either art enlarged by whole factors or a picture taken as it
// is, and keeps the full-canvas parts for reuse. show asks cell for a kept picture first and falls
// back to copyInto on the bitmap's own canvas; cell and picture also draw through copyInto, once
// per result. source is the gate before drawing: it yields nothing after dispose or when the
// bitmap has no pixels. Kept cells are shared, so nothing may draw on them after they are made.
long everyDraw = 0;

// NaN fails the first test and infinities the second, so values that pass can be cast to int or
// long without overflow.
bool isWhole(double v) {
    return std::trunc(v) == v && std::fabs(v) < 1e9;
}

// The sheets that stand for pictures as they are, one per picture while any is held.
std::map<const platform::BitmapData*, std::weak_ptr<ScaledSheet>>& takenSheets() {
    // Weak pointers let a sheet die with its last user; of sweeps out the expired entries on each
    // call with a picture.
    static std::map<const platform::BitmapData*, std::weak_ptr<ScaledSheet>> held;
    return held;
}

} // namespace

// Scales below 1 are raised to 1, which keeps the later divisions valid. The parameter hides the
// member and has been moved from, hence this->art in the body.
ScaledSheet::ScaledSheet(std::shared_ptr<const platform::BitmapData> art, int scaleX, int scaleY)
    : art(std::move(art)), scaleX_(std::max(1, scaleX)), scaleY_(std::max(1, scaleY)) {
    if (this->art) {
        width_ = this->art->width() * scaleX_;
        height_ = this->art->height() * scaleY_;
    }
}

ScaledSheet::ScaledSheet(std::shared_ptr<platform::BitmapData> picture, Taken)
    : taken(std::move(picture)) {
    if (taken) {
        takenVersion = taken->version();
        width_ = taken->width();
        height_ = taken->height();
    }
}

std::shared_ptr<ScaledSheet> ScaledSheet::of(const std::shared_ptr<platform::BitmapData>& picture) {
    if (!picture) {
        return nullptr;
    }
    auto& held = takenSheets();
    for (auto it = held.begin(); it != held.end();) {
        it = it->second.expired() ? held.erase(it) : std::next(it);
    }
    if (auto found = held.find(picture.get()); found != held.end()) {
        auto sheet = found->second.lock();
        if (sheet && sheet->taken == picture) {
            return sheet;
        }
    }
    // The constructor is private, so make_shared could not reach it.
    auto sheet = std::shared_ptr<ScaledSheet>(new ScaledSheet(picture, Taken{}));
    held[picture.get()] = sheet;
    return sheet;
}

const platform::BitmapData* ScaledSheet::source() const {
    if (disposed) {
        return nullptr;
    }
    const platform::BitmapData* from = taken ? taken.get() : art.get();
    return from != nullptr && !from->isDisposed() && from->data() != nullptr ? from : nullptr;
}

// The size is read again each time, but cells go only when the version has moved. Clearing drops
// this sheet's references; a holder of an old cell keeps its picture.
void ScaledSheet::followPicture() {
    if (taken) {
        width_ = taken->width();
        height_ = taken->height();
        if (taken->version() != takenVersion) {
            takenVersion = taken->version();
            cells.clear();
        }
    }
}

std::uint32_t ScaledSheet::getPixel32(int x, int y) const {
    const platform::BitmapData* from = source();
    if (from == nullptr || x < 0 || y < 0 || x >= width_ || y >= height_) {
        return 0;
    }
    // Integer division finds the art pixel under a block: at scale 3, x = 7 reads column 2.
    // Negative coordinates were refused above, so rounding toward zero does no harm.
    return from->getPixel32(x / scaleX_, y / scaleY_);
}

void ScaledSheet::copyInto(platform::BitmapData& canvas, const platform::Rectangle& rect,
                           const platform::Point& at) const {
    const platform::BitmapData* from = source();
    if (from == nullptr || canvas.isDisposed() || canvas.data() == nullptr || !isWhole(rect.x) ||
        !isWhole(rect.y) || !isWhole(rect.width) || !isWhole(rect.height) || !isWhole(at.x) ||
        !isWhole(at.y)) {
        if (from != nullptr && !canvas.isDisposed()) {
            // Fractional parts: the picture's own copy, with its own rules, for a taken one.
            if (taken) {
                canvas.copyPixels(*taken, rect, at);
            }
        }
        return;
    }
    // Sheet pixels [x0, x1) x [y0, y1) land at canvas (x0 + dx, y0 + dy).
    const long dx = static_cast<long>(at.x) - static_cast<long>(rect.x);
    const long dy = static_cast<long>(at.y) - static_cast<long>(rect.y);
    // The lower bounds keep both the sheet and the canvas index from going negative. With rect.x =
    // 4, width 8 and at.x = -2, dx is -6 and x0 is 6, which lands on canvas column 0.
    const long x0 = std::max({0L, static_cast<long>(rect.x), -dx});
    const long y0 = std::max({0L, static_cast<long>(rect.y), -dy});
    const long x1 = std::min({static_cast<long>(width_), static_cast<long>(rect.x + rect.width),
                              static_cast<long>(canvas.width()) - dx});
    const long y1 = std::min({static_cast<long>(height_), static_cast<long>(rect.y + rect.height),
                              static_cast<long>(canvas.height()) - dy});
    if (x0 >= x1 || y0 >= y1) {
        return;
    }
    const int sw = from->width();
    const std::uint32_t* src = from->data();
    std::uint32_t* dst = canvas.data();
    const int dstride = canvas.width();
    const long n = x1 - x0;
    std::uint32_t* firstOfBlock = nullptr;
    // No real row is -1, so the first pass always expands a row. Clipping may start inside a
    // block: with scaleY 4 and y0 = 5, row 5 is expanded and rows 6 and 7 are copied from it.
    long blockRow = -1;
    for (long y = y0; y < y1; ++y) {
        std::uint32_t* out = dst + (y + dy) * dstride + (x0 + dx);
        const long row = y / scaleY_;
        if (row == blockRow) {
            // The rows of one block are the same: copy the first.
            std::memcpy(out, firstOfBlock, static_cast<std::size_t>(n) * sizeof(std::uint32_t));
            continue;
        }
        blockRow = row;
        firstOfBlock = out;
        const std::uint32_t* in = src + row * sw;
        if (scaleX_ == 1) {
            std::memcpy(out, in + x0, static_cast<std::size_t>(n) * sizeof(std::uint32_t));
            continue;
        }
        // Each run ends at its block's edge or at x1. At scale 3 from x0 = 4 to x1 = 10 the runs
        // are 4-6, 6-9 and 9-10, ends excluded.
        long x = x0;
        while (x < x1) {
            const long col = x / scaleX_;
            const long end = std::min(x1, (col + 1) * scaleX_);
            std::fill(out + (x - x0), out + (end - x0), in[col]);
            x = end;
        }
    }
    // The words were written straight through data(), so the canvas has to be told of the change.
    canvas.markChanged();
}

std::shared_ptr<platform::BitmapData> ScaledSheet::cell(const platform::Rectangle& rect,
                                                        int canvasWidth, int canvasHeight) {
    // This must come before the checks and the look-up, which would otherwise use the old size and
    // cells of a picture drawn on since.
    followPicture();
    if (source() == nullptr || !isWhole(rect.x) || !isWhole(rect.y) || rect.width != canvasWidth ||
        rect.height != canvasHeight || canvasWidth <= 0 || canvasHeight <= 0) {
        return nullptr;
    }
    const int x = static_cast<int>(rect.x), y = static_cast<int>(rect.y);
    if (x < 0 || y < 0 || x + canvasWidth > width_ || y + canvasHeight > height_) {
        return nullptr;
    }
    // The look-up inserts an empty slot, so every refusal comes before it: bytes reads through
    // each stored pointer without a null test.
    auto& slot = cells[CellKey{x, y, canvasWidth, canvasHeight}];
    if (!slot) {
        slot = std::make_shared<platform::BitmapData>(canvasWidth, canvasHeight, true, 0);
        copyInto(*slot, rect, platform::Point(0, 0));
        ++drawCount;
        ++everyDraw;
    }
    return slot;
}

// A taken picture is handed out itself, with no copy and no draw counted. For art the result is
// kept until dispose.
std::shared_ptr<platform::BitmapData> ScaledSheet::picture() {
    if (taken) {
        return disposed ? nullptr : taken;
    }
    if (!wholePicture && source() != nullptr) {
        wholePicture = std::make_shared<platform::BitmapData>(width_, height_, true, 0);
        copyInto(*wholePicture, platform::Rectangle(0, 0, width_, height_), platform::Point(0, 0));
        ++drawCount;
        ++everyDraw;
    }
    return wholePicture;
}

// The null test matters because taken or wholePicture may be empty, and a null argument would then
// match.
bool ScaledSheet::isPicture(const platform::BitmapData* bitmap) const {
    return bitmap != nullptr && (bitmap == taken.get() || bitmap == wholePicture.get());
}

// A taken picture is not counted. The cast comes first so that the product is computed in size_t
// rather than int.
std::size_t ScaledSheet::bytes() const {
    std::size_t total = 0;
    for (const auto& [key, picture] : cells) {
        total += static_cast<std::size_t>(picture->width()) * picture->height() * 4;
    }
    if (wholePicture) {
        total += static_cast<std::size_t>(wholePicture->width()) * wholePicture->height() * 4;
    }
    return total;
}

void ScaledSheet::show(platform::Bitmap& bitmap, std::shared_ptr<platform::BitmapData>& ownCanvas,
                       int canvasWidth, int canvasHeight, const std::shared_ptr<ScaledSheet>& sheet,
                       const platform::Rectangle& rect, const platform::Point& at) {
    if (bitmap.isDisposed()) {
        return;
    }
    const auto shown = bitmap.bitmapData();
    if (sheet && at.x == 0 && at.y == 0) {
        if (auto shared = sheet->cell(rect, canvasWidth, canvasHeight)) {
            if (shared != shown) {
                bitmap.setBitmapData(std::move(shared));
            }
            return;
        }
    }
    if (!ownCanvas) {
        // Most bitmaps only ever show shared cells: their own picture is made when first needed.
        ownCanvas = std::make_shared<platform::BitmapData>(canvasWidth, canvasHeight, true, 0);
    }
    // The picture shown may be a cell shared with other bitmaps, so it is copied to the own canvas
    // before anything is drawn over it.
    if (shown != ownCanvas) {
        // What was shown stays beyond the part drawn now.
        if (shown) {
            ownCanvas->copyPixels(*shown, shown->rect(), platform::Point(0, 0));
        }
        bitmap.setBitmapData(ownCanvas);
    }
    if (sheet) {
        sheet->copyInto(*ownCanvas, rect, at);
    }
}

long ScaledSheet::drawnEverywhere() {
    return everyDraw;
}

void ScaledSheet::dispose() {
    if (disposed) {
        return;
    }
    disposed = true;
    // Cells are only released, while the whole picture and a taken one are disposed outright. The
    // taken pointer stays set, so isPicture still recognises it.
    cells.clear();
    if (wholePicture) {
        wholePicture->dispose();
        wholePicture.reset();
    }
    if (taken) {
        taken->dispose();
    }
    art.reset();
}

} // namespace vorn::utils

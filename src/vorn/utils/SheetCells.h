// The cells of sprite sheets, cut once and shared by every picture that shows them: a creature's
// frame change then swaps a picture instead of copying its pixels.
#pragma once

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"

#include <cstddef>
#include <memory>

namespace vorn::utils {

class SheetCells {
public:
    // The part `rect` of the sheet laid at `at` on a clear canvas of canvasWidth x canvasHeight,
    // made at the first call and the same picture afterwards while the sheet lives unchanged.
    // nullptr when the part does not lie wholly inside both the sheet and the canvas (the caller
    // then draws it itself, as clipping would), or when there is no sheet.
    static std::shared_ptr<platform::BitmapData>
    cell(const std::shared_ptr<platform::BitmapData>& sheet, const platform::Rectangle& rect,
         int canvasWidth, int canvasHeight, const platform::Point& at);
    // Shows that part on the bitmap: the shared cell, or, for a part reaching past the sheet,
    // the part clipped onto `ownCanvas` over what the bitmap showed. A bitmap let go of its
    // picture (disposed) shows nothing new.
    static void show(platform::Bitmap& bitmap,
                     const std::shared_ptr<platform::BitmapData>& ownCanvas,
                     const std::shared_ptr<platform::BitmapData>& sheet,
                     const platform::Rectangle& rect, const platform::Point& at);
    // Sheets whose cells are held: freed, disposed and changed sheets drop out first.
    static std::size_t heldSheets();
};

} // namespace vorn::utils

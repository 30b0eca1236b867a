// A sprite sheet shown at a whole-number scale of its art, drawn a cell at a time as the cells
// are first shown: a big sheet at a large scale costs only the cells in use, never the whole
// scaled sheet.
#pragma once

#include "platform/display/BitmapData.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>

namespace platform {
class Bitmap;
}

namespace vorn::utils {

class ScaledSheet {
public:
    // `art` scaled by (scaleX, scaleY), each pixel a block, as a drawing without smoothing
    // gives. The art is read, never changed or freed: the asset library shares its pixels.
    ScaledSheet(std::shared_ptr<const platform::BitmapData> art, int scaleX, int scaleY);
    // A picture taken as the sheet itself (scale 1). Every caller asking for the same picture
    // gets the same sheet while one is held, so its cells are shared; when the picture is drawn
    // on again, the cells drawn before it let go.
    static std::shared_ptr<ScaledSheet> of(const std::shared_ptr<platform::BitmapData>& picture);

    ScaledSheet(const ScaledSheet&) = delete;
    ScaledSheet& operator=(const ScaledSheet&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    int scaleX() const { return scaleX_; }
    int scaleY() const { return scaleY_; }
    bool isDisposed() const { return disposed; }
    // Straight 0xAARRGGBB of the scaled sheet; 0 outside it.
    std::uint32_t getPixel32(int x, int y) const;

    // The part `rect` of the sheet laid at `at` on a clear canvas of canvasWidth x canvasHeight:
    // drawn at the first call, the same picture afterwards. Only parts that fill the whole canvas
    // are kept (every bitmap of the sheet then shows the one picture); nullptr for any other
    // part, for a rectangle not wholly on the sheet, and for a disposed sheet.
    std::shared_ptr<platform::BitmapData> cell(const platform::Rectangle& rect, int canvasWidth,
                                               int canvasHeight);
    // Replaces the pixels of `canvas` from `at` with the part `rect` of the sheet, clipped to the
    // sheet and to the canvas: where the rectangle leaves the sheet the canvas keeps its pixels.
    void copyInto(platform::BitmapData& canvas, const platform::Rectangle& rect,
                  const platform::Point& at) const;
    // Shows that part of the sheet on a bitmap whose picture is canvasWidth x canvasHeight: the
    // kept cell when the part fills the picture from its corner, else the part drawn onto the
    // bitmap's own picture over what it showed (`ownCanvas`, made here when first needed). A
    // disposed bitmap shows nothing new.
    static void show(platform::Bitmap& bitmap, std::shared_ptr<platform::BitmapData>& ownCanvas,
                     int canvasWidth, int canvasHeight, const std::shared_ptr<ScaledSheet>& sheet,
                     const platform::Rectangle& rect, const platform::Point& at);
    // The whole scaled sheet as one picture, drawn at the first call.
    std::shared_ptr<platform::BitmapData> picture();
    // Whether `bitmap` is the whole picture of this sheet.
    bool isPicture(const platform::BitmapData* bitmap) const;

    // Bytes of the pictures this sheet holds (kept cells and the whole picture).
    std::size_t bytes() const;
    // Cells and whole pictures drawn so far.
    long drawn() const { return drawCount; }
    // Pictures drawn by every sheet of the program (tests count draws, never time).
    static long drawnEverywhere();
    // Lets go of the cells and the art; a picture taken as the sheet is freed.
    void dispose();

private:
    struct Taken {};
    ScaledSheet(std::shared_ptr<platform::BitmapData> picture, Taken);
    // The source words, or nullptr when there is nothing to draw from.
    const platform::BitmapData* source() const;
    // Drops the cells of a taken picture that was drawn on since they were made.
    void followPicture();

    using CellKey = std::tuple<int, int, int, int>;

    std::shared_ptr<const platform::BitmapData> art;
    // A picture taken as the sheet: shown as it stands, and freed by dispose.
    std::shared_ptr<platform::BitmapData> taken;
    std::uint64_t takenVersion = 0;
    int scaleX_ = 1;
    int scaleY_ = 1;
    int width_ = 0;
    int height_ = 0;
    bool disposed = false;
    std::map<CellKey, std::shared_ptr<platform::BitmapData>> cells;
    std::shared_ptr<platform::BitmapData> wholePicture;
    long drawCount = 0;
};

} // namespace vorn::utils

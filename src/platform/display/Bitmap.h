// A display object that shows a BitmapData (which many bitmaps may share). It takes no pointer
// events itself; its picture's rectangle counts as a hit for its interactive ancestor.
#pragma once

#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObject.h"

#include <memory>
#include <string>

namespace platform {

enum class PixelSnapping { Never, Always, Auto };

class Bitmap : public DisplayObject {
public:
    explicit Bitmap(std::shared_ptr<BitmapData> data = nullptr,
                    PixelSnapping snapping = PixelSnapping::Auto, bool smoothing = false);

    const std::shared_ptr<BitmapData>& bitmapData() const { return bitmapData_; }
    // nullptr shows nothing.
    void setBitmapData(std::shared_ptr<BitmapData> data);
    bool smoothing() const { return smoothing_; }
    void setSmoothing(bool v);
    // Auto snaps to whole pixels when the bitmap is drawn unrotated at its own size.
    PixelSnapping pixelSnapping() const { return pixelSnapping_; }
    void setPixelSnapping(PixelSnapping s) { pixelSnapping_ = s; }

    Rectangle contentBounds() const override;
    bool hitContent(double localX, double localY) const override;
    std::uint64_t renderVersion() const override;
    // Lets go of the picture (without disposing it: others may share it).
    void dispose() override;

private:
    std::shared_ptr<BitmapData> bitmapData_;
    PixelSnapping pixelSnapping_;
    bool smoothing_;
};

} // namespace platform

// The pop text's steps: a flash through colour offsets, then falling opacity.
#include "game/hud/PopTextItem.h"

#include "platform/display/BitmapData.h"
#include "platform/geom/ColorTransform.h"

namespace game {

namespace {

// Runs a pop text's life from one counter: each update turns animProgress into a step, and the
// step picks the flash, the opacity or the end. The image's halves, cut to whole pixels, centre it
// on the given point. The owner must call update() once a frame and take the item away once
// isRemove is set.
std::int32_t halfOf(const std::shared_ptr<platform::BitmapData>& image, bool width) {
    if (!image) {
        return 0;
    }
    return static_cast<std::int32_t>((width ? image->width() : image->height()) / 2.0);
}

void flash(PopTextItem& item, double offset) {
    item.setColorTransform(platform::ColorTransform(1, 1, 1, 1, offset, offset, offset, offset));
}

} // namespace

PopTextItem::PopTextItem(std::int32_t x, std::int32_t y,
                         std::shared_ptr<platform::BitmapData> image)
    : platform::Bitmap(image, platform::PixelSnapping::Auto, true), worldX(x - halfOf(image, true)),
      worldY(y - halfOf(image, false)) {
    setVisible(false);
}

void PopTextItem::update() {
    // Whole division gives three updates to a step: counts 0 to 2 are step 0, and count 3, the
    // fourth update, is step 1, when the rise begins.
    const std::int32_t step = animProgress / STEP_LENGTH;
    if (step > 0) {
        --worldY;
    }
    switch (step) {
    case 1:
        setVisible(true);
        flash(*this, 255);
        break;
    case 2:
        flash(*this, 192);
        break;
    case 3:
        flash(*this, 128);
        break;
    case 4:
        flash(*this, 64);
        break;
    case 5:
        flash(*this, 0);
        break;
    case 8:
        setAlpha(0.8);
        break;
    case 9:
        setAlpha(0.6);
        break;
    case 10:
        setAlpha(0.4);
        break;
    case 11:
        setAlpha(0.2);
        break;
    case 12:
        setAlpha(0.1);
        break;
    case 13:
        setAlpha(0.06);
        break;
    // First reached at count 42, after 40 one-pixel rises including this update's.
    case LAST_STEP:
        isRemove = true;
        break;
    default:
        break;
    }
    ++animProgress;
}

} // namespace game

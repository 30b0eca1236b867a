// One pop text in world space: hidden for three frames, a white flash that fades back to the
// label, a slow rise, then a fade-out, and done after its 43rd update.
#pragma once

#include "platform/display/Bitmap.h"

#include <cstdint>
#include <memory>

namespace game {

class PopTextItem : public platform::Bitmap {
public:
    // Frames a step lasts, and the step at which the item is done.
    static constexpr std::int32_t STEP_LENGTH = 3;
    static constexpr std::int32_t LAST_STEP = 14;

    // (x, y) is the world point the image is centred on.
    PopTextItem(std::int32_t x, std::int32_t y, std::shared_ptr<platform::BitmapData> image);

    void update();

    std::int32_t worldX;
    std::int32_t worldY;
    bool isRemove = false;
    std::int32_t animProgress = 0;
};

} // namespace game

// The dive's camera: the screen-sized rectangle of the world, in world pixels, that the player
// sees. Every dive object draws at its world position minus the camera's x and y.
#pragma once

#include "platform/geom/Rectangle.h"

#include <cstdint>

namespace game {

class Viewport : public platform::Rectangle {
public:
    Viewport(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);

    // The centre, truncated toward zero.
    std::int32_t focusX() const;
    std::int32_t focusY() const;
    // Centres the rectangle on the value. On an odd size this leaves a half in x (or y), kept
    // as it is.
    void setFocusX(std::int32_t value);
    void setFocusY(std::int32_t value);

    // Whether the camera moved since the previous call. The remembered position is truncated,
    // so a camera standing on a half pixel reports a move at every call.
    bool update();

    std::int32_t prevPosX;
    std::int32_t prevPosY;
};

} // namespace game

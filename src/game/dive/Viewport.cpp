// The dive's camera.
#include "game/dive/Viewport.h"

namespace game {

// Converts between the rectangle's corner and its centre, and detects movement against the
// position remembered by the previous update(), which starts as the corner given here.
Viewport::Viewport(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
    : platform::Rectangle(x, y, width, height), prevPosX(x), prevPosY(y) {}

std::int32_t Viewport::focusX() const {
    return static_cast<std::int32_t>(x + width / 2);
}

std::int32_t Viewport::focusY() const {
    return static_cast<std::int32_t>(y + height / 2);
}

void Viewport::setFocusX(std::int32_t value) {
    // A width of 5 centred on 10 gives x = 7.5, and focusX() reads back 10.
    x = value - width / 2;
}

void Viewport::setFocusY(std::int32_t value) {
    y = value - height / 2;
}

bool Viewport::update() {
    const bool moved = x != prevPosX || y != prevPosY;
    prevPosX = static_cast<std::int32_t>(x);
    prevPosY = static_cast<std::int32_t>(y);
    return moved;
}

} // namespace game

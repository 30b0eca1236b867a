// Where the dive's camera stands, for effects that keep world points and draw in screen
// coordinates. Without a dive (tools, tests that build no camera) the camera is at the origin.
#pragma once

#include "game/dive/Game.h"
#include "game/dive/Viewport.h"

namespace game {

inline double cameraX() {
    return Game::viewPort != nullptr ? Game::viewPort->x : 0.0;
}

inline double cameraY() {
    return Game::viewPort != nullptr ? Game::viewPort->y : 0.0;
}

} // namespace game

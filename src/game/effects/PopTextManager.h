// Labels that pop up at a point of the world (damage, "MISS", keys). A stand-in until the HUD
// lands: it is built, stepped and disposed with the dive and shows nothing.
#pragma once

namespace platform {
class DisplayObjectContainer;
}

namespace game {

class Viewport;

class PopTextManager {
public:
    PopTextManager(platform::DisplayObjectContainer* target, Viewport* viewPortRef)
        : target(target), viewPortRef(viewPortRef) {}
    void update() {}
    void dispose() {
        target = nullptr;
        viewPortRef = nullptr;
    }

private:
    platform::DisplayObjectContainer* target;
    Viewport* viewPortRef;
};

} // namespace game

// The boost bell bursting open as a boosted diver arrives. A stand-in until the effects land.
#pragma once

namespace platform {
class DisplayObjectContainer;
}

namespace game {

class DiveBellExplodeEffect {
public:
    DiveBellExplodeEffect(platform::DisplayObjectContainer* target, double x, double y,
                          bool isTurbo)
        : target(target), x(x), y(y), isTurbo(isTurbo) {}
    void trigger(double atX, double atY) {
        x = atX;
        y = atY;
        isTriggered = true;
    }

    platform::DisplayObjectContainer* target;
    double x;
    double y;
    bool isTurbo;
    bool isTriggered = false;
};

} // namespace game

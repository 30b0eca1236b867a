// Rocks one display object up and down by a fixed table of offsets, so a boat rides the waves.
#pragma once

#include "platform/display/DisplayObject.h"
#include "platform/geom/Point.h"

#include <array>
#include <memory>

namespace menu {

class Bobber {
public:
    static constexpr std::size_t TABLE_SIZE = 148;

    // Home is the object's place now; `startOffset` (0 to 147) is the first table step.
    Bobber(std::shared_ptr<platform::DisplayObject> object, double rate, double amplitude,
           double startOffset = 0);

    // Leaves the current object at home and bobs the new one about its own place.
    void target(std::shared_ptr<platform::DisplayObject> object);
    void x(double value) { originalPos.x = value; }
    void y(double value) { originalPos.y = value; }
    const platform::Point& home() const { return originalPos; }
    int step() const { return step_; }

    void update();

private:
    std::shared_ptr<platform::DisplayObject> object;
    platform::Point originalPos;
    double rate;
    double accumulatedRate = 0;
    int step_ = 0;
    double amplitude;
    std::array<double, TABLE_SIZE> frameLookUp{};
};

} // namespace menu

// The bob: nine flat runs of offsets, so the boat rests a moment at each level.
#include "menu/main/Bobber.h"

#include "platform/trace/Trace.h"

#include <cmath>
#include <utility>

namespace menu {

namespace {
// (offset, run length), before scaling by amplitude / 3: no 1 or -1 levels.
constexpr std::pair<double, int> RUNS[] = {{0, 7},  {-2, 15}, {-3, 30}, {-2, 15}, {0, 14},
                                           {2, 15}, {3, 30},  {2, 15},  {0, 7}};
} // namespace

// Remembers the object's present place as home and expands RUNS into one offset per step. A null
// object is accepted; the table is still built, and target can supply an object later.
Bobber::Bobber(std::shared_ptr<platform::DisplayObject> object, double rate, double amplitude,
               double startOffset)
    : object(std::move(object)), rate(rate), amplitude(amplitude) {
    if (this->object) {
        originalPos = platform::Point(this->object->x(), this->object->y());
    }
    step_ = static_cast<int>(startOffset);
    if (step_ < 0 || step_ >= static_cast<int>(TABLE_SIZE)) {
        platform::trace("Bobber: start offset out of the table:", startOffset);
        step_ = 0;
    }
    std::size_t i = 0;
    for (const auto& [value, length] : RUNS) {
        for (int k = 0; k < length; ++k) {
            // Nothing checks i here: the run lengths must add up to TABLE_SIZE
            // (7+15+30+15+14+15+30+15+7 = 148). With amplitude 6 the level -3 becomes -6.
            frameLookUp[i++] = value * amplitude / 3;
        }
    }
}

void Bobber::target(std::shared_ptr<platform::DisplayObject> next) {
    // Home goes back first, or the old object would stay at whatever offset the bob had reached.
    // Passing null stops the bob; step_ carries on.
    if (object) {
        object->setX(originalPos.x);
        object->setY(originalPos.y);
    }
    object = std::move(next);
    if (object) {
        originalPos = platform::Point(object->x(), object->y());
    }
}

void Bobber::update() {
    if (object) {
        // Halves round towards larger y.
        object->setY(
            std::floor(originalPos.y + frameLookUp[static_cast<std::size_t>(step_)] + 0.5));
    }
    if (rate >= 1) {
        step_ = static_cast<int>(step_ + rate);
    } else {
        // A rate below 1 is saved up: at 0.25 the table moves on at every fourth update.
        accumulatedRate += rate;
        if (accumulatedRate >= 1) {
            ++step_;
            accumulatedRate -= 1;
        }
    }
    while (step_ >= static_cast<int>(TABLE_SIZE)) {
        step_ -= static_cast<int>(TABLE_SIZE);
    }
}

} // namespace menu

// A display filter as the asset library describes it, turned into a real filter per instance.
#pragma once

#include <cstdint>

namespace platform {

struct FilterDescription {
    enum class Type { Glow, DropShadow, Blur };
    Type type = Type::Glow;
    std::uint32_t colour = 0x000000;
    double alpha = 1.0;
    double blurX = 4.0;
    double blurY = 4.0;
    double strength = 1.0;
    int quality = 1;
    double distance = 4.0; // drop shadow
    double angle = 45.0;   // drop shadow, degrees
    bool inner = false;
    bool knockout = false;
};

} // namespace platform

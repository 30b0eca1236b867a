// Easing curves between two keyframes of a timeline child.
#pragma once

#include <optional>
#include <string>

namespace platform {

enum class Ease { None, Linear, EaseIn, EaseOut, EaseInOut };

class Tween {
public:
    // Maps the linear progress t (0..1) through the curve. None holds the start value until the
    // next keyframe (progress 0 until t reaches 1, where the next keyframe takes over).
    static double progress(Ease ease, double t);
    // "none", "linear", "easeIn", "easeOut", "easeInOut"; anything else is no curve.
    static std::optional<Ease> fromName(const std::string& name);
    static const char* name(Ease ease);
};

// Definitions: this module is header-only, so the display library needs no link to it.

inline double Tween::progress(Ease ease, double t) {
    if (t <= 0.0) {
        return 0.0;
    }
    if (t >= 1.0) {
        return 1.0;
    }
    switch (ease) {
    case Ease::None:
        return 0.0;
    case Ease::Linear:
        return t;
    case Ease::EaseIn:
        return t * t;
    case Ease::EaseOut:
        return t * (2.0 - t);
    case Ease::EaseInOut:
        return t < 0.5 ? 2.0 * t * t : 1.0 - 2.0 * (1.0 - t) * (1.0 - t);
    }
    return t;
}

inline std::optional<Ease> Tween::fromName(const std::string& name) {
    if (name == "none") {
        return Ease::None;
    }
    if (name == "linear") {
        return Ease::Linear;
    }
    if (name == "easeIn") {
        return Ease::EaseIn;
    }
    if (name == "easeOut") {
        return Ease::EaseOut;
    }
    if (name == "easeInOut") {
        return Ease::EaseInOut;
    }
    return std::nullopt;
}

inline const char* Tween::name(Ease ease) {
    switch (ease) {
    case Ease::None:
        return "none";
    case Ease::Linear:
        return "linear";
    case Ease::EaseIn:
        return "easeIn";
    case Ease::EaseOut:
        return "easeOut";
    case Ease::EaseInOut:
        return "easeInOut";
    }
    return "none";
}

} // namespace platform

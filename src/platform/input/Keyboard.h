// Key codes as the game sees them. Backends translate their own key symbols to these; on
// desktop, Escape arrives as the device back key.
#pragma once

#include <cstdint>

namespace platform {

struct Keyboard {
    static constexpr std::uint32_t BACK = 16777238;
    static constexpr std::uint32_t MENU = 16777234;
    static constexpr std::uint32_t SEARCH = 16777247;
    static constexpr std::uint32_t BACKSPACE = 8;
    static constexpr std::uint32_t TAB = 9;
    static constexpr std::uint32_t ENTER = 13;
    static constexpr std::uint32_t SHIFT = 16;
    static constexpr std::uint32_t CONTROL = 17;
    static constexpr std::uint32_t ALTERNATE = 18;
    static constexpr std::uint32_t ESCAPE = 27;
    static constexpr std::uint32_t SPACE = 32;
    static constexpr std::uint32_t LEFT = 37;
    static constexpr std::uint32_t UP = 38;
    static constexpr std::uint32_t RIGHT = 39;
    static constexpr std::uint32_t DOWN = 40;
    static constexpr std::uint32_t NUMBER_0 = 48; // .. 57 for 9
    static constexpr std::uint32_t A = 65;        // .. 90 for Z
    static constexpr std::uint32_t W = 87;
    static constexpr std::uint32_t S = 83;
    static constexpr std::uint32_t D = 68;
    static constexpr std::uint32_t F1 = 112; // .. F12 = 123
    static constexpr std::uint32_t F11 = 122;
};

} // namespace platform

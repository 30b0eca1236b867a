// What a text symbol says and how: the field's size and flags and its one text format.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

struct TextLook {
    std::string text;
    std::string font = "DejaVu Sans";
    double size = 12.0;
    std::uint32_t colour = 0x000000;
    bool bold = false;
    bool italic = false;
    std::string align = "left"; // left, center, right, justify
    double leading = 0.0;
    double letterSpacing = 0.0;
    double width = 100.0;
    double height = 20.0;
    bool multiline = false;
    bool wordWrap = false;
    std::string autoSize = "none"; // none, left, center, right
};

} // namespace platform

// Colour texts of the asset library.
#include "platform/assets/Palette.h"

#include <cctype>

namespace platform {

// Turns the colour texts of the art into 24-bit 0xRRGGBB values. parse() looks up a text that
// starts with "@" in the palette, without its "@", and passes the rest to parseLiteral(), which
// takes exactly six hex digits after "#" or "0x". A name not in the palette and a malformed
// literal both give nothing.
std::optional<std::uint32_t> Palette::parseLiteral(const std::string& text) {
    std::string hex;
    if (text.size() == 7 && text[0] == '#') {
        hex = text.substr(1);
    } else if (text.size() == 8 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        hex = text.substr(2);
    } else {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (char c : hex) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) {
            return std::nullopt;
        }
        const int digit = std::isdigit(static_cast<unsigned char>(c))
                              ? c - '0'
                              : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
        // Each digit moves the earlier ones up four bits, so "#0A1B2C" ends as 0x0A1B2C.
        value = (value << 4) | std::uint32_t(digit);
    }
    return value;
}

std::optional<std::uint32_t> Palette::parse(const std::string& text) const {
    if (!text.empty() && text[0] == '@') {
        auto it = colours.find(text.substr(1));
        if (it == colours.end()) {
            return std::nullopt;
        }
        return it->second;
    }
    return parseLiteral(text);
}

} // namespace platform

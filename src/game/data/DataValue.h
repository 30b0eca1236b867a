// Number readings of data-file texts: every table field is stored as text, and readers convert
// it here so that a missing or malformed value always reads the same way.
#pragma once

#include <cstdint>
#include <string>

namespace game {

class DataValue {
public:
    // Decimal (optional sign, digits, optional fraction) or 0x-prefixed hexadecimal, white
    // space around it ignored, truncated toward zero and held within 32 bits. Anything else,
    // and the empty text, gives 0.
    static std::int32_t toInt(const std::string& text);
    static std::int32_t toInt(const std::string* text) { return text ? toInt(*text) : 0; }
    // The same reading for unsigned values such as colours ("0x1f4a6b" or "2050667").
    static std::uint32_t toUInt(const std::string& text);
    static std::uint32_t toUInt(const std::string* text) { return text ? toUInt(*text) : 0; }
    // The number itself, fraction kept; NaN when the text is no number (generation chances
    // rely on NaN passing every chance test).
    static double toNumber(const std::string& text);
    static double toNumber(const std::string* text);
    // True when the text parses as a number by the rules above.
    static bool isNumber(const std::string& text);
};

} // namespace game

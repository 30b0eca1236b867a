// The value kinds of saved keys and their conversions: integer texts, numbers, switches, lists
// joined by commas, and 32-bit arithmetic that saturates instead of wrapping.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace utils {

class SavedValue {
public:
    // A decimal number (sign, digits, fraction, exponent, or hex after 0x; blanks around it
    // ignored). None for an empty text or one that is no number.
    static std::optional<double> parseNumber(const std::string& text);

    // The integer conversion of a saved count: the number cut toward zero; a text that is no
    // number gives 0. A number outside the 32-bit range gives none (the caller's default).
    static std::optional<std::int32_t> toInt(const std::string& text);

    // Decimal text of a number: whole values without a fraction ("3", "2.5").
    static std::string numberText(double value);

    static std::string boolText(bool value) { return value ? "true" : "false"; }

    // "a,b,c" <-> {"a","b","c"}; an empty text is an empty list.
    static std::string join(const std::vector<std::string>& items);
    static std::vector<std::string> split(const std::string& text);

    // 32-bit arithmetic that stops at the limits.
    static std::int32_t saturate(std::int64_t value);
    static std::int32_t add(std::int32_t a, std::int64_t b) {
        // b is first brought within reach so that the 64-bit sum itself cannot overflow.
        const std::int64_t reach = std::int64_t{1} << 40;
        return saturate(static_cast<std::int64_t>(a) + (b > reach    ? reach
                                                        : b < -reach ? -reach
                                                                     : b));
    }
};

} // namespace utils

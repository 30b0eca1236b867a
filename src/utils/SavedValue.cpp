// Conversions of saved values; every reader here is total: bad text gives none, never a throw.
#include "utils/SavedValue.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace utils {

namespace {

// Turns the text of saved keys into numbers and lists, and back again. Number text is trimmed,
// checked by hand for its shape and only then computed; the count conversion builds on that and
// adds the cut and the 32-bit range test. Lists are plain comma-joined text without escaping. The
// functions share no state, so they may be called in any order.
std::string trim(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) {
        ++begin;
    }
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) {
        --end;
    }
    return text.substr(begin, end - begin);
}

bool allDigits(const std::string& text, size_t from, size_t to, bool hex) {
    // An empty range is no number, which is how "0x" with nothing after it gets refused.
    if (from >= to) {
        return false;
    }
    for (size_t i = from; i < to; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (!(hex ? std::isxdigit(c) : std::isdigit(c))) {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<double> SavedValue::parseNumber(const std::string& raw) {
    std::string text = trim(raw);
    if (text.empty()) {
        return std::nullopt;
    }
    size_t pos = 0;
    bool negative = false;
    // The first character exists, as empty text has already returned. A lone "-" moves pos to the
    // end and fails the digit count further down.
    if (text[pos] == '+' || text[pos] == '-') {
        negative = text[pos] == '-';
        ++pos;
    }
    // Hexadecimal whole numbers after 0x.
    if (text.size() > pos + 1 && text[pos] == '0' &&
        (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
        if (!allDigits(text, pos + 2, text.size(), true)) {
            return std::nullopt;
        }
        // Adding up in a double keeps long digit runs from wrapping as an integer would. "0x1F"
        // goes 1, then 1 * 16 + 15 = 31.
        double value = 0;
        for (size_t i = pos + 2; i < text.size(); ++i) {
            char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
            value =
                value * 16 + (std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : c - 'a' + 10);
        }
        return negative ? -value : value;
    }
    // Decimal: digits, an optional fraction, an optional exponent. Checked by hand so that
    // strtod's extras (inf, nan, hex floats) never count as numbers.
    size_t intStart = pos;
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
        ++pos;
    }
    size_t intDigits = pos - intStart;
    size_t fracDigits = 0;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        size_t fracStart = pos;
        while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
            ++pos;
        }
        fracDigits = pos - fracStart;
    }
    // Digits on either side of the point are enough: "5." and ".5" pass, "." does not.
    if (intDigits + fracDigits == 0) {
        return std::nullopt;
    }
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
            ++pos;
        }
        size_t expStart = pos;
        while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
            ++pos;
        }
        // An exponent mark needs digits, so "1e" and "1e+" are refused.
        if (pos == expStart) {
            return std::nullopt;
        }
    }
    // The whole text must be used up. "12abc" stops at the "a" and is no number, so toInt() gives
    // 0 for it and not 12.
    if (pos != text.size()) {
        return std::nullopt;
    }
    double value = std::strtod(text.c_str(), nullptr);
    // A well-shaped text can still be too large for a double: "1e999" becomes infinity and is
    // refused.
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::int32_t> SavedValue::toInt(const std::string& text) {
    std::optional<double> number = parseNumber(text);
    if (!number) {
        return 0;
    }
    // Cutting comes before the range test, so "2147483647.9" still fits as 2147483647. The test
    // must come before the cast, which is undefined for a value out of range.
    double cut = std::trunc(*number);
    if (cut < static_cast<double>(std::numeric_limits<std::int32_t>::min()) ||
        cut > static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(cut);
}

std::string SavedValue::numberText(double value) {
    // The 1e15 bound keeps the cast well inside 64 bits. 3.0 gives "3"; 2.5 and 1e15 take the
    // other path and give "2.5" and "1e+15", which parseNumber() reads back.
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 1e15) {
        return std::to_string(static_cast<std::int64_t>(value));
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return buffer;
}

// Items must hold no comma, or split() returns them in pieces. A list of one empty text joins to
// "" and comes back as an empty list.
std::string SavedValue::join(const std::vector<std::string>& items) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        out += items[i];
    }
    return out;
}

std::vector<std::string> SavedValue::split(const std::string& text) {
    std::vector<std::string> out;
    // Without this check the loop would return one empty item for an empty text.
    if (text.empty()) {
        return out;
    }
    size_t start = 0;
    while (true) {
        size_t comma = text.find(',', start);
        // Empty pieces are kept: "a,,b" gives three items and "a," gives two, the last one empty.
        out.push_back(
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    return out;
}

// The sum arrives in 64 bits, so it has not wrapped before the clamp: 2147483650 gives 2147483647.
std::int32_t SavedValue::saturate(std::int64_t value) {
    if (value > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

} // namespace utils

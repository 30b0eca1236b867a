// Number readings of data-file texts.
#include "game/data/DataValue.h"

#include <cmath>
#include <limits>

namespace game {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Parses the whole text or fails; the result keeps its fraction.
bool parse(const std::string& text, double& out) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isSpace(text[begin]))
        ++begin;
    while (end > begin && isSpace(text[end - 1]))
        --end;
    // Blank text is no number. Leaving here also guarantees that text[begin] below is a character
    // of the trimmed range.
    if (begin == end)
        return false;
    // Needs at least one character after the prefix: a bare "0x" falls through to the decimal
    // path, which stops at the x and fails. So does "-0x10", since a sign is taken only there.
    if (end - begin > 2 && text[begin] == '0' &&
        (text[begin + 1] == 'x' || text[begin + 1] == 'X')) {
        double value = 0;
        for (size_t i = begin + 2; i < end; ++i) {
            char c = text[i];
            int digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                return false;
            // Summing in a double lets long texts grow past 32 bits without wrapping, so the
            // callers can clamp them. "0x1F" goes 1, then 1 * 16 + 15 = 31.
            value = value * 16 + digit;
        }
        out = value;
        return true;
    }
    size_t i = begin;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
    }
    double value = 0;
    // Set by a digit on either side of the point, so "5." and ".5" pass while "-" and "." fail.
    bool digits = false;
    while (i < end && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + (text[i] - '0');
        digits = true;
        ++i;
    }
    if (i < end && text[i] == '.') {
        ++i;
        double scale = 0.1;
        while (i < end && text[i] >= '0' && text[i] <= '9') {
            // Each digit weighs a tenth of the one before: "2.75" adds 7 * 0.1, then 5 * 0.01.
            value += (text[i] - '0') * scale;
            scale /= 10;
            digits = true;
            ++i;
        }
    }
    // Anything left over refuses the whole text, so "12abc" and "1e5" give no partial number.
    if (!digits || i != end)
        return false;
    out = negative ? -value : value;
    return true;
}

} // namespace

std::int32_t DataValue::toInt(const std::string& text) {
    double value;
    if (!parse(text, value))
        return 0;
    // Drops the fraction toward zero: "-3.7" becomes -3. The limits are tested before the cast
    // because converting a double outside the target's range is undefined.
    value = std::trunc(value);
    // Saturate rather than wrap: an authored value past 32 bits is a typo, not a wish to
    // overflow into a negative number.
    if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

std::uint32_t DataValue::toUInt(const std::string& text) {
    double value;
    if (!parse(text, value))
        return 0;
    value = std::trunc(value);
    // Negative values become 0 instead of wrapping to a large unsigned number.
    if (value <= 0)
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<std::uint32_t>::max()))
        return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(value);
}

// NaN keeps a malformed text apart from a real 0, which toInt does not.
double DataValue::toNumber(const std::string& text) {
    double value;
    return parse(text, value) ? value : std::numeric_limits<double>::quiet_NaN();
}

double DataValue::toNumber(const std::string* text) {
    return text ? toNumber(*text) : std::numeric_limits<double>::quiet_NaN();
}

bool DataValue::isNumber(const std::string& text) {
    double value;
    return parse(text, value);
}

} // namespace game

// Bounded, exception-free JSON reading and writing, and the game's date text.
#include "platform/json/Json.h"

#include "platform/trace/Trace.h"

#include <cctype>
#include <ctime>
#include <exception>

namespace platform {
namespace {
// Nesting depth outside strings, found before nlohmann's recursive parser sees the text.
int nestingDepth(std::string_view text, int stopAt) {
    // Brackets count only outside strings, so the scan follows quotes and escapes: [[{}]] gives 3,
    // while ["[["] gives 1.
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            // The character after a backslash is skipped whatever it is, so an escaped quote does
            // not end the string and an escaped backslash does not escape the quote after it.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            ++depth;
            if (depth > deepest) {
                deepest = depth;
                // One level past the limit already settles the caller's test, so the rest of the
                // text need not be scanned.
                if (deepest > stopAt) {
                    return deepest;
                }
            }
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return deepest;
}

// Empty input counts as a failure, which lets parseDate refuse a fraction with no digits.
bool allDigits(std::string_view s) {
    if (s.empty()) {
        return false;
    }
    for (char c : s) {
        // The cast matters: isdigit is undefined for negative values, which a plain char can hold
        // for bytes above 127.
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

// Expects text that allDigits has accepted. There is no overflow check; parseDate passes at most
// four digits.
int number(std::string_view s) {
    int n = 0;
    for (char c : s) {
        n = n * 10 + (c - '0');
    }
    return n;
}
} // namespace

std::optional<nlohmann::json> parseJson(std::string_view text, const std::string& what,
                                        const JsonLimits& limits) {
    // The cheap size test comes first, so oversized text is neither scanned for depth nor parsed.
    if (text.size() > limits.maxBytes) {
        trace("JSON too large:", what, text.size());
        return std::nullopt;
    }
    if (nestingDepth(text, limits.maxDepth) > limits.maxDepth) {
        trace("JSON nested too deeply:", what);
        return std::nullopt;
    }
    try {
        // With no callback and exceptions turned off, a syntax error comes back as a discarded
        // value, which must be tested for before use.
        nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
        if (value.is_discarded()) {
            trace("JSON not readable:", what);
            return std::nullopt;
        }
        return value;
    } catch (const std::exception& e) {
        // Turning off parse exceptions does not cover other failures, such as running out of
        // memory while the value is built.
        trace("JSON not readable:", what, e.what());
        return std::nullopt;
    }
}

std::optional<nlohmann::json> parseJsonObject(std::string_view text, const std::string& what,
                                              const JsonLimits& limits) {
    auto value = parseJson(text, what, limits);
    // An empty result passes straight through, since parseJson has already traced the reason.
    if (value && !value->is_object()) {
        trace("JSON is not an object:", what);
        return std::nullopt;
    }
    return value;
}

std::string dumpJson(const nlohmann::json& value, int indent) {
    try {
        return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
    } catch (const std::exception& e) {
        trace("JSON not writable:", e.what());
        // Empty text can only mean failure, because even a null value is written as "null".
        return {};
    }
}

std::string formatDate(WallTime time) {
    // Floor, not round: a date must never move into the next second.
    auto floored = std::chrono::floor<std::chrono::seconds>(time);
    auto seconds = static_cast<std::time_t>(floored.time_since_epoch().count());
    std::tm parts{};
    if (gmtime_r(&seconds, &parts) == nullptr) {
        return {};
    }
    char buffer[40];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return buffer;
}

std::optional<WallTime> parseDate(std::string_view text) {
    // YYYY-MM-DDTHH:MM:SS[.fff]Z
    if (text.size() < 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':' || text.back() != 'Z') {
        return std::nullopt;
    }
    std::string_view fields[] = {text.substr(0, 4),  text.substr(5, 2),  text.substr(8, 2),
                                 text.substr(11, 2), text.substr(14, 2), text.substr(17, 2)};
    for (auto f : fields) {
        if (!allDigits(f)) {
            return std::nullopt;
        }
    }
    // What lies between the seconds and the final Z: nothing for 20 characters, ".250" for a
    // 24-character text ending in "56.250Z".
    std::string_view rest = text.substr(19, text.size() - 20);
    // A lone "." is refused too. The digits are checked but not used, so the result is in whole
    // seconds.
    if (!rest.empty() && (rest[0] != '.' || !allDigits(rest.substr(1)))) {
        return std::nullopt;
    }
    // struct tm counts years from 1900 and months from 0, so 2024-05 is stored as 124 and 4.
    std::tm parts{};
    parts.tm_year = number(fields[0]) - 1900;
    parts.tm_mon = number(fields[1]) - 1;
    parts.tm_mday = number(fields[2]);
    parts.tm_hour = number(fields[3]);
    parts.tm_min = number(fields[4]);
    parts.tm_sec = number(fields[5]);
    if (parts.tm_mon < 0 || parts.tm_mon > 11 || parts.tm_mday < 1 || parts.tm_mday > 31 ||
        parts.tm_hour > 23 || parts.tm_min > 59 || parts.tm_sec > 60) {
        return std::nullopt;
    }
    // timegm normalises the struct it is given, so it works on a copy and the day as written stays
    // available for comparison. For 2024-02-31 the copy comes back as 2 March, and 2 differs from
    // 31.
    std::tm check = parts;
    std::time_t seconds = timegm(&check);
    if (check.tm_mday != parts.tm_mday) {
        // 31 February and friends roll over in timegm; they are not dates.
        return std::nullopt;
    }
    return std::chrono::system_clock::from_time_t(seconds);
}

std::optional<WallTime> dateFromJson(const nlohmann::json& value) {
    if (!value.is_string()) {
        return std::nullopt;
    }
    // The reference avoids copying the string; get_ref throws on another type, so the check above
    // must come first.
    return parseDate(value.get_ref<const std::string&>());
}

nlohmann::json dateToJson(WallTime time) {
    return formatDate(time);
}

} // namespace platform

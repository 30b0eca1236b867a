// JSON for everything the game reads from outside (stores, slot files, data): bounded parsing
// that never throws, writing that never throws, and dates as text that read back to the second.
#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Bounds for text we did not write ourselves in this run: a hostile or damaged file must not be
// able to exhaust memory or the stack.
struct JsonLimits {
    std::size_t maxBytes = 8u * 1024u * 1024u;
    int maxDepth = 64;
};

// Parses `text`; on any failure (syntax, truncation, limits) writes a trace line naming `what`
// and returns nothing.
std::optional<nlohmann::json> parseJson(std::string_view text, const std::string& what,
                                        const JsonLimits& limits = {});

// Same, only accepting a top-level object.
std::optional<nlohmann::json> parseJsonObject(std::string_view text, const std::string& what,
                                              const JsonLimits& limits = {});

// Serialises without throwing: invalid UTF-8 in strings is replaced, not fatal. indent < 0 gives
// the compact form.
std::string dumpJson(const nlohmann::json& value, int indent = -1);

using WallTime = std::chrono::system_clock::time_point;

// "2024-05-01T12:34:56Z" (UTC). Fractions of a second are dropped.
std::string formatDate(WallTime time);
// Reads formatDate's text back; also accepts a fraction ("…:56.250Z"), which is dropped.
std::optional<WallTime> parseDate(std::string_view text);

// A date stored in a JSON value (as formatDate text). Anything else gives nothing.
std::optional<WallTime> dateFromJson(const nlohmann::json& value);
nlohmann::json dateToJson(WallTime time);

} // namespace platform

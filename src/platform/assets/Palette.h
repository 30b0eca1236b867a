// The named colours of the art ("@deep", "@coral"): one palette for the whole library, so that
// every screen keeps the same look and a colour can be changed in one place.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

namespace platform {

class Palette {
public:
    void set(const std::string& name, std::uint32_t rgb) { colours[name] = rgb; }
    bool has(const std::string& name) const { return colours.count(name) != 0; }
    // "#RRGGBB", "0xRRGGBB" or "@name". Nothing for anything else.
    std::optional<std::uint32_t> parse(const std::string& text) const;
    // Only the literal forms, for the palette's own entries.
    static std::optional<std::uint32_t> parseLiteral(const std::string& text);
    const std::unordered_map<std::string, std::uint32_t>& all() const { return colours; }

private:
    std::unordered_map<std::string, std::uint32_t> colours;
};

} // namespace platform

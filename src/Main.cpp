// The hub's statics and the screen metrics that size the menus and the tiles on any screen.
#include "Main.h"

#include "platform/trace/Trace.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

int Main::screenWidth = 0;
int Main::screenHeight = 0;
double Main::menuScaler = 1;
int Main::menuOffsetX = 0;
int Main::menuOffsetY = 0;
double Main::vPosScaler = 1;
int Main::bitmapScaler = 1;
double Main::mcScaler = 0.25;
int Main::tileWidth = TILE_ASSET_SIZE;
int Main::tileHeight = TILE_ASSET_SIZE;
bool Main::isHighQuality = true;
bool Main::isBackButtonEnabled = true;

namespace {
double roundHalfUp(double v) { return std::floor(v + 0.5); }

std::string urlDecode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() &&
            std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else if (text[i] == '+') {
            out += ' ';
        } else {
            out += text[i];
        }
    }
    return out;
}
} // namespace

std::optional<double> Main::parseDensity(const std::string& capabilities) {
    const std::string decoded = urlDecode(capabilities);
    const auto at = decoded.find("&DP=");
    if (at == std::string::npos) {
        return std::nullopt;
    }
    const std::string rest = decoded.substr(at + 4);
    if (rest.empty()) {
        return 0.0;
    }
    bool dot = false;
    for (char c : rest) {
        if (c == '.' && !dot) {
            dot = true;
        } else if (!std::isdigit(static_cast<unsigned char>(c))) {
            return std::nullopt;
        }
    }
    if (rest == ".") {
        return std::nullopt;
    }
    return std::strtod(rest.c_str(), nullptr);
}

void Main::computeScreenMetrics(int width, int height, std::optional<double> density) {
    screenWidth = width;
    screenHeight = height;
    isHighQuality = width >= 700;
    menuScaler = std::min(double(width) / NATIVE_H_RES, double(height) / NATIVE_V_RES);
    menuOffsetX = static_cast<int>(width / 2.0 - NATIVE_H_RES * menuScaler / 2);
    menuOffsetY = static_cast<int>(height / 2.0 - NATIVE_V_RES * menuScaler / 2);
    vPosScaler = menuScaler > 0 ? height / (NATIVE_V_RES * menuScaler) : 1;

    // A screen narrower than half a tile-row would start at 0; a scale of at least 1 keeps the
    // counts below finite.
    int scale = std::max(1, static_cast<int>(roundHalfUp(width / double(TARGET_TILES_ACROSS) /
                                                         TILE_ASSET_SIZE)));
    auto across = [&] { return width / double(TILE_ASSET_SIZE * scale); };
    if (across() < MIN_TILES_ACROSS) {
        while (across() < MIN_TILES_ACROSS) {
            if (scale - 1 <= 0) {
                break;
            }
            --scale;
            if (across() > MAX_TILES_ACROSS) {
                ++scale;
                break;
            }
        }
    } else if (across() > MAX_TILES_ACROSS) {
        while (across() > MAX_TILES_ACROSS) {
            ++scale;
            if (roundHalfUp(across()) < MIN_TILES_ACROSS) {
                --scale;
                break;
            }
        }
    }
    if (height > 0 && double(width) / height > 2) {
        while (scale > 1 && height / double(TILE_ASSET_SIZE * scale) < MIN_TILES_DOWN) {
            --scale;
        }
    }
    if (density && *density > 0 && TILE_ASSET_SIZE * scale / *density < 0.2) {
        ++scale;
    }
    bitmapScaler = scale;
    mcScaler = scale / double(MC_NATIVE_SCALE);
    tileWidth = tileHeight = TILE_ASSET_SIZE * scale;

    platform::trace("isHighQuality", isHighQuality ? "true" : "false");
    platform::trace("menuScaler", menuScaler);
    platform::trace("menuOffsetX", menuOffsetX);
    platform::trace("menuOffsetY", menuOffsetY);
    platform::trace("vPosScaler", vPosScaler);
    platform::trace("bitmapScaler", bitmapScaler);
    platform::trace("mcScaler", mcScaler);
    platform::trace("tileWidth", tileWidth);
    platform::trace("tileHeight", tileHeight);
}

std::string Main::formatCoinCount(std::int32_t coinCount) {
    const bool negative = coinCount < 0;
    std::string digits = std::to_string(negative ? -static_cast<std::int64_t>(coinCount)
                                                 : static_cast<std::int64_t>(coinCount));
    std::string out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) {
            out += ',';
        }
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

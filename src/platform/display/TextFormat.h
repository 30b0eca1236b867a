// Character formatting of a text field. Every field is optional: unset means "leave as it is"
// when applied, and "not the same over the whole range" when read back from a range.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

enum class TextAlign { Left, Center, Right, Justify };

struct TextFormat {
    std::optional<std::string> font;
    std::optional<double> size;
    std::optional<std::uint32_t> color; // 0xRRGGBB
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<TextAlign> align;
    std::optional<double> leading;       // extra pixels between lines
    std::optional<double> letterSpacing; // extra pixels between characters
    std::optional<double> leftMargin;
    std::optional<double> rightMargin;
    std::optional<double> indent;
    std::optional<bool> kerning;

    TextFormat() = default;
    TextFormat(std::string fontName, double fontSize, std::uint32_t rgb, bool isBold = false,
               bool isItalic = false)
        : font(std::move(fontName)), size(fontSize), color(rgb), bold(isBold), italic(isItalic) {}

    // Takes every field that `other` sets.
    void merge(const TextFormat& other);
    // Keeps only the fields that equal `other`'s (the format of a mixed range).
    void intersect(const TextFormat& other);
    // The format a new text field starts with: every field set.
    static TextFormat defaults();

    bool operator==(const TextFormat&) const = default;
};

} // namespace platform

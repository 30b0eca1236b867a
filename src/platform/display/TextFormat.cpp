// Merging and comparing text formats.
#include "platform/display/TextFormat.h"

namespace platform {

namespace {
// Combines text formats field by field. Merging lets the set fields of the argument overwrite,
// while intersecting unsets the fields that differ. Both lists name the fields by hand, so a field
// added to the struct has to be added to each list and given a value in the defaults.
template <class T> void take(std::optional<T>& into, const std::optional<T>& from) {
    if (from) {
        into = from;
    }
}
template <class T> void keepIfSame(std::optional<T>& mine, const std::optional<T>& other) {
    // Two unset optionals compare equal, and a set one never equals an unset one. Size 12 against
    // unset is therefore reset, and a field once unset stays unset however many formats are
    // intersected afterwards.
    if (mine != other) {
        mine.reset();
    }
}
} // namespace

void TextFormat::merge(const TextFormat& o) {
    take(font, o.font);
    take(size, o.size);
    take(color, o.color);
    take(bold, o.bold);
    take(italic, o.italic);
    take(underline, o.underline);
    take(align, o.align);
    take(leading, o.leading);
    take(letterSpacing, o.letterSpacing);
    take(leftMargin, o.leftMargin);
    take(rightMargin, o.rightMargin);
    take(indent, o.indent);
    take(kerning, o.kerning);
}

void TextFormat::intersect(const TextFormat& o) {
    keepIfSame(font, o.font);
    keepIfSame(size, o.size);
    keepIfSame(color, o.color);
    keepIfSame(bold, o.bold);
    keepIfSame(italic, o.italic);
    keepIfSame(underline, o.underline);
    keepIfSame(align, o.align);
    keepIfSame(leading, o.leading);
    keepIfSame(letterSpacing, o.letterSpacing);
    keepIfSame(leftMargin, o.leftMargin);
    keepIfSame(rightMargin, o.rightMargin);
    keepIfSame(indent, o.indent);
    keepIfSame(kerning, o.kerning);
}

TextFormat TextFormat::defaults() {
    TextFormat f("Sans", 12, 0x000000, false, false);
    f.underline = false;
    f.align = TextAlign::Left;
    f.leading = 0;
    f.letterSpacing = 0;
    f.leftMargin = 0;
    f.rightMargin = 0;
    f.indent = 0;
    f.kerning = false;
    return f;
}

} // namespace platform

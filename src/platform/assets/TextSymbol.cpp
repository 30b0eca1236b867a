// Text field instances with the symbol's box, flags and format.
#include "platform/assets/TextSymbol.h"

#include "platform/display/TextField.h"

namespace platform {

// Makes a new field on each call and fills it from the stored look. The format is completed before
// it becomes the field's default, and the text goes in last, once format, flags and box are set.
// The library goes unused, since a label is built from its look alone.
std::shared_ptr<DisplayObject> TextSymbol::build(AssetLibrary&) const {
    auto field = make<TextField>();
    TextFormat format(look_.font, look_.size, look_.colour, look_.bold, look_.italic);
    // Matching is exact: "Center" or a misspelt word falls through to Left without an error.
    format.align = look_.align == "center"    ? TextAlign::Center
                   : look_.align == "right"   ? TextAlign::Right
                   : look_.align == "justify" ? TextAlign::Justify
                                              : TextAlign::Left;
    format.leading = look_.leading;
    format.letterSpacing = look_.letterSpacing;
    field->setDefaultTextFormat(format);
    field->setMultiline(look_.multiline);
    field->setWordWrap(look_.wordWrap);
    field->setSelectable(false);
    field->setEmbedFonts(true);
    field->setFieldSize(look_.width, look_.height);
    // Here "justify" is no mode and gives None.
    field->setAutoSize(look_.autoSize == "left"     ? TextFieldAutoSize::Left
                       : look_.autoSize == "center" ? TextFieldAutoSize::Center
                       : look_.autoSize == "right"  ? TextFieldAutoSize::Right
                                                    : TextFieldAutoSize::None);
    field->setText(look_.text);
    return field;
}

} // namespace platform

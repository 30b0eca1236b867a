// Text field instances with the symbol's box, flags and format.
#include "platform/assets/TextSymbol.h"

#include "platform/display/TextField.h"

namespace platform {

std::shared_ptr<DisplayObject> TextSymbol::build(AssetLibrary&) const {
    auto field = make<TextField>();
    TextFormat format(spec_.font, spec_.size, spec_.colour, spec_.bold, spec_.italic);
    format.align = spec_.align == "center"    ? TextAlign::Center
                   : spec_.align == "right"   ? TextAlign::Right
                   : spec_.align == "justify" ? TextAlign::Justify
                                              : TextAlign::Left;
    format.leading = spec_.leading;
    format.letterSpacing = spec_.letterSpacing;
    field->setDefaultTextFormat(format);
    field->setMultiline(spec_.multiline);
    field->setWordWrap(spec_.wordWrap);
    field->setSelectable(false);
    field->setEmbedFonts(true);
    field->setFieldSize(spec_.width, spec_.height);
    field->setAutoSize(spec_.autoSize == "left"     ? TextFieldAutoSize::Left
                       : spec_.autoSize == "center" ? TextFieldAutoSize::Center
                       : spec_.autoSize == "right"  ? TextFieldAutoSize::Right
                                                    : TextFieldAutoSize::None);
    field->setText(spec_.text);
    return field;
}

} // namespace platform

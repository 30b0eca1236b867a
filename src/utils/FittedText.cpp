// A one-line label set smaller until its text fits the field.
#include "utils/FittedText.h"

#include "platform/display/TextField.h"

#include <cmath>

namespace utils {

void setFittedText(platform::TextField& field, const std::string& text) {
    field.setText(text);
    platform::TextFormat format = field.defaultTextFormat();
    // The field keeps a 2-unit gutter on each side.
    const double room = field.width() - 4;
    for (int tries = 0; tries < 8 && format.size && field.textWidth() > room && room > 0; ++tries) {
        format.size = std::floor(*format.size * room / field.textWidth());
        field.setDefaultTextFormat(format);
        field.setTextFormat(format);
    }
}

} // namespace utils

// One-line labels that must show a whole text of any length, such as an achievement's name.
#pragma once

#include <string>

namespace platform {
class TextField;
}

namespace utils {

// Sets the text; where it is wider than the field it is set in a smaller size until it fits, so
// a long name is neither cut at the field's edge nor run under its neighbour.
void setFittedText(platform::TextField& field, const std::string& text);

} // namespace utils

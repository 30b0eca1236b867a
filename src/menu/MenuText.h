// Texts that come from data files or event params before they reach a text field.
#pragma once

#include <string>

namespace menu {

struct MenuText {
    // Every backslash followed by the letter n (two characters, as data files write a line
    // break) becomes a real line break; a text without one comes back unchanged.
    static std::string fromData(const std::string& text);
};

} // namespace menu

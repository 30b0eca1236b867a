// The game's sound effects, each made from a named recipe and a variant number.
#pragma once

#include <string>
#include <vector>

namespace audiogen {

class EffectRecipes {
public:
    // Mono samples at 44,100 Hz, not yet levelled; empty for an unknown recipe. The same recipe
    // and variant always give the same samples.
    static std::vector<float> make(const std::string& recipe, int variant);
    static bool known(const std::string& recipe);
};

} // namespace audiogen

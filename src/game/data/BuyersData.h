// The bidder names of the collection market ("buyers.fi"): categories of name patterns whose
// backslash placeholders draw words from the category's other lists.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace game {

class BuyersData {
public:
    using Category = std::map<std::string, std::vector<std::string>>;

    explicit BuyersData(const std::vector<std::uint8_t>& source);

    // Categories by their "type"; each holds "roots" (the patterns) and its word lists.
    std::map<std::string, Category> categories;
    // Uniform numbers in [0, 1): the game's gameplay stream unless a test replaces it.
    std::function<double()> random;

    // A new bidder name: a random pattern of a random category with every "\list" placeholder
    // (ended by a space or the pattern's end) replaced by a random word of that list.
    std::string genBuyerName() const;
};

} // namespace game

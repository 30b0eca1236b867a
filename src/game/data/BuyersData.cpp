// The bidder names of the collection market.
#include "game/data/BuyersData.h"

#include "game/data/DataFileReader.h"
#include "platform/random/Random.h"
#include "platform/trace/Trace.h"

namespace game {

namespace {

// Gameplay draws come from the game's one seeded source, so a seeded run repeats itself.
double defaultRandom() {
    return platform::random().uniform();
}

// floor(r * n), kept inside the list even if a source returns exactly 1.
size_t pick(const std::function<double()>& random, size_t n) {
    // With n = 3, a draw of 0.5 gives 1.5 and so index 1, while a draw of 1 gives 3 and is brought
    // back to 2. n must not be 0, as n - 1 would wrap round; callers check for empty lists first.
    size_t index = static_cast<size_t>(random() * static_cast<double>(n));
    return index < n ? index : n - 1;
}

} // namespace

BuyersData::BuyersData(const std::vector<std::uint8_t>& source) : random(defaultRandom) {
    DataFileReader reader(source, "buyers.fi");
    Category* category = nullptr;
    std::vector<std::string>* list = nullptr;
    while (reader.next()) {
        if (!reader.isElement())
            continue;
        const std::string_view name = reader.name();
        if (name == "data") {
            continue;
        } else if (name == "category") {
            const std::string* type = reader.attribute("type");
            std::string key = type ? *type : std::string();
            // A repeated type starts over with an empty category. The pointers kept to the
            // category and its list stay good while others are added, because a std::map does not
            // move its entries.
            categories[key] = Category();
            category = &categories[key];
            list = nullptr;
        } else if (!category) {
            continue;
        } else if (name == "value") {
            auto text = reader.readText();
            if (list && text)
                list->push_back(*text);
        } else {
            // Any other element name opens a word list of that name, and the value elements after
            // it fill that list. A list named twice in a category keeps only its last run.
            list = &(*category)[reader.name()];
            list->clear();
        }
    }
}

std::string BuyersData::genBuyerName() const {
    if (categories.empty())
        return std::string();
    // The draws come in a fixed order: category, pattern, then one for each placeholder from left
    // to right whose list has words. Changing that order changes the names a seeded run gives.
    auto categoryIt = categories.begin();
    std::advance(categoryIt, pick(random, categories.size()));
    const Category& category = categoryIt->second;
    auto roots = category.find("roots");
    // Authored data always has patterns; an empty category names nobody rather than crash.
    if (roots == category.end() || roots->second.empty()) {
        platform::trace("Buyer category has no roots:", categoryIt->first);
        return std::string();
    }
    const std::string& pattern = roots->second[pick(random, roots->second.size())];

    auto wordFrom = [&](const std::string& listName) {
        auto words = category.find(listName);
        if (words == category.end() || words->second.empty()) {
            platform::trace("Buyer name list missing:", listName);
            return std::string();
        }
        return words->second[pick(random, words->second.size())];
    };

    std::string result;
    std::string placeholder;
    bool inPlaceholder = false;
    // For "Old \nouns Ltd" the letters after the backslash collect into "nouns", the space swaps
    // in a drawn word and is itself kept, and "Ltd" is copied. Only a space ends a placeholder, so
    // "\nouns," would look for a list called "nouns,".
    for (char c : pattern) {
        if (!inPlaceholder) {
            if (c == '\\')
                inPlaceholder = true;
            else
                result += c;
        } else if (c == ' ') {
            result += wordFrom(placeholder);
            result += ' ';
            placeholder.clear();
            inPlaceholder = false;
        } else {
            placeholder += c;
        }
    }
    // A placeholder at the very end of the pattern has no space to close it, so it is resolved
    // here.
    if (inPlaceholder)
        result += wordFrom(placeholder);
    return result;
}

} // namespace game

// The results screen's texts.
#include "game/data/ResultsMessagesData.h"

#include "game/data/DataFileReader.h"
#include "platform/random/Random.h"
#include "platform/trace/Trace.h"

namespace game {

namespace {

// Gameplay draws come from the game's one seeded source, so a seeded run repeats itself.
double defaultRandom() {
    return platform::random().uniform();
}

// Puts a record at the position of its id and grows the list as needed: id 5 in a list of 1
// resizes it to 6, leaving null at 1 to 4. Readers must therefore check for null. A later record
// with the same id replaces the earlier one.
void keep(std::vector<std::shared_ptr<DataRecord>>& list, std::int32_t id,
          std::shared_ptr<DataRecord> record) {
    if (static_cast<std::int32_t>(list.size()) <= id)
        list.resize(id + 1);
    list[id] = std::move(record);
}

} // namespace

ResultsMessagesData::ResultsMessagesData(const std::vector<std::uint8_t>& source)
    : random(defaultRandom) {
    DataFileReader reader(source, "resultsmessages.fi");
    while (reader.next()) {
        if (!reader.isElement())
            continue;
        const std::string_view name = reader.name();
        if (name != "tip" && name != "summary")
            continue;
        const std::string* idText = reader.attribute("id");
        std::int32_t id;
        // An element that recordId turns down is dropped whole, before a record is made for it.
        if (!reader.recordId(idText, id))
            continue;
        auto record = std::make_shared<DataRecord>();
        // The id text is kept as written beside the integer position, and only when the attribute
        // was there.
        if (idText)
            record->fields["id"] = *idText;
        if (name == "summary")
            for (const char* key : {"rating", "coinLimit", "depthLimit"})
                if (const std::string* value = reader.attribute(key))
                    record->fields[key] = *value;
        if (auto text = reader.readText())
            record->fields["message"] = std::move(*text);
        if (name == "tip") {
            keep(lookUpTips, id, std::move(record));
            ++tipCount;
        } else {
            keep(lookUpSummaries, id, std::move(record));
        }
    }
}

const DataRecord* ResultsMessagesData::getTipById(std::int32_t id) const {
    if (id < 1 || id >= static_cast<std::int32_t>(lookUpTips.size()))
        return nullptr;
    return lookUpTips[id].get();
}

std::string ResultsMessagesData::getRandomTip() const {
    if (tipCount <= 0) {
        platform::trace("No results tips to choose from");
        return std::string();
    }
    // The product is cut to a whole number from 0 to tipCount - 1, then moved up by 1 because ids
    // start at 1. With 4 tips, a draw of 0.6 gives 2.4, so id 3.
    std::int32_t id = 1 + static_cast<std::int32_t>(random() * tipCount);
    // Guards against a replaced random that returns 1.0: with 4 tips that would give id 5, which
    // is brought back to 4.
    if (id > tipCount)
        id = tipCount;
    const DataRecord* tip = getTipById(id);
    return tip ? tip->text("message") : std::string();
}

const DataRecord* ResultsMessagesData::getHighestRatedSummary(std::int32_t coins,
                                                              std::int32_t depth) const {
    const DataRecord* best = nullptr;
    for (size_t id = 1; id < lookUpSummaries.size(); ++id) {
        const DataRecord* summary = lookUpSummaries[id].get();
        if (!summary)
            continue;
        // A summary is passed over only when both limits are out of reach. With 50 coins and depth
        // 300, limits of 100 and 200 still qualify, by depth alone.
        if (summary->integer("coinLimit") > coins && summary->integer("depthLimit") > depth)
            continue;
        // The comparison is strict and ids rise, so an equal rating does not displace the summary
        // found first.
        if (!best || summary->integer("rating") > best->integer("rating"))
            best = summary;
    }
    return best;
}

} // namespace game

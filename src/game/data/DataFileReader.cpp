// The tables' side of the binary XML reader.
#include "game/data/DataFileReader.h"

#include "game/data/DataFileWatch.h"
#include "game/data/DataValue.h"
#include "platform/trace/Trace.h"
#include "vorn/utils/BinaryXMLParser.h"

namespace game {

DataFileReader::DataFileReader(const std::vector<std::uint8_t>& source, std::string fileLabel)
    : parser(std::make_unique<vorn::utils::BinaryXMLParser>()), label(std::move(fileLabel)) {
    // A wrong header (the reader says so) leaves nothing to read: the table comes out empty.
    parser->load(source);
}

DataFileReader::~DataFileReader() {
    // The parser has already said why; the watch lets the loader refuse the partial table.
    if (parser->failed()) {
        DataFileWatch::noteDamaged(label);
    }
}

bool DataFileReader::failed() const {
    return parser->failed();
}

bool DataFileReader::next() {
    if (!parser->parseNode())
        return false;
    textNode = parser->isTextNode();
    nodeName.clear();
    characterData.clear();
    attributeCount = 0;
    if (textNode) {
        if (auto chunk = parser->characterData())
            characterData.assign(*chunk);
    } else {
        if (auto element = parser->nodeName())
            nodeName.assign(*element);
        if (const auto* list = parser->attributes()) {
            for (const auto& entry : *list) {
                // A null value reads as an absent one.
                if (!entry.value)
                    continue;
                if (attributeCount == attrs.size())
                    attrs.emplace_back();
                Attribute& slot = attrs[attributeCount++];
                slot.key.assign(entry.name);
                slot.value.assign(*entry.value);
            }
        }
    }
    return true;
}

const std::string* DataFileReader::attribute(std::string_view key) const {
    // Keys are short and often differ only in their last character ("boundL", "boundR"), so
    // they are compared from the end, in place: a call of memcmp for each would cost more.
    for (std::size_t i = 0; i < attributeCount; ++i) {
        const std::string& candidate = attrs[i].key;
        if (candidate.size() != key.size())
            continue;
        std::size_t k = key.size();
        while (k > 0 && candidate[k - 1] == key[k - 1])
            --k;
        if (k == 0)
            return &attrs[i].value;
    }
    return nullptr;
}

std::optional<std::string> DataFileReader::readText() {
    // The reader only takes the chunk that belongs to the element just started, so an empty
    // field leaves the following element for the next call.
    if (textNode || !parser->parseElementText())
        return std::nullopt;
    auto chunk = parser->characterData();
    return chunk ? std::string(*chunk) : std::string();
}

std::optional<std::string_view> DataFileReader::readTextView() {
    if (textNode || !parser->parseElementText())
        return std::nullopt;
    return parser->characterData().value_or(std::string_view());
}

std::optional<std::string> DataFileReader::takeNode() {
    if (!next())
        return std::nullopt;
    if (textNode)
        return characterData;
    return std::nullopt;
}

bool DataFileReader::recordId(const std::string* idText, std::int32_t& id) const {
    id = DataValue::toInt(idText);
    if (id < 0 || id > MAX_RECORD_ID) {
        platform::trace("Data record skipped, id out of range:", label, "\"" + *idText + "\"");
        id = 0;
        return false;
    }
    return true;
}

} // namespace game

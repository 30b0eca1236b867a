// The tables' side of the binary XML reader.
#include "game/data/DataFileReader.h"

#include "game/data/DataValue.h"
#include "platform/trace/Trace.h"
#include "vorn/utils/BinaryXMLParser.h"

namespace game {

DataFileReader::DataFileReader(const std::vector<std::uint8_t>& source, std::string fileLabel)
    : parser(std::make_unique<vorn::utils::BinaryXMLParser>()), label(std::move(fileLabel)) {
    // A wrong header leaves nothing to read: the table comes out empty, which the start-up's
    // own checks and the tests catch.
    if (!parser->load(source))
        platform::trace("Data file has no valid header:", label);
}

DataFileReader::~DataFileReader() = default;

bool DataFileReader::pull() {
    if (!parser->parseNode())
        return false;
    textNode = parser->isTextNode();
    nodeName.clear();
    characterData.clear();
    attrs.clear();
    if (textNode) {
        if (parser->characterData())
            characterData = *parser->characterData();
    } else {
        if (parser->nodeName())
            nodeName = *parser->nodeName();
        if (parser->attributes()) {
            for (const auto& [key, value] : *parser->attributes())
                attrs.emplace_back(key, value);
        }
    }
    return true;
}

bool DataFileReader::next() {
    return pull();
}

const std::string* DataFileReader::attribute(const std::string& key) const {
    for (const auto& [name, value] : attrs)
        if (name == key)
            return &value;
    return nullptr;
}

std::optional<std::string> DataFileReader::readText() {
    // The reader only takes the chunk that belongs to the element just started, so an empty
    // field leaves the following element for the next call.
    if (textNode || !parser->parseElementText())
        return std::nullopt;
    const auto& chunk = parser->characterData();
    return chunk ? *chunk : std::string();
}

std::optional<std::string> DataFileReader::takeNode() {
    if (!next())
        return std::nullopt;
    if (textNode)
        return characterData;
    return std::nullopt;
}

bool DataFileReader::recordId(const std::string* idText, std::int32_t lowest,
                              std::int32_t& id) const {
    id = DataValue::toInt(idText);
    if (!idText || !DataValue::isNumber(*idText) || id < lowest || id > MAX_RECORD_ID) {
        platform::trace("Data record skipped, id out of range:", label,
                        idText ? "\"" + *idText + "\"" : std::string("(none)"));
        return false;
    }
    return true;
}

} // namespace game

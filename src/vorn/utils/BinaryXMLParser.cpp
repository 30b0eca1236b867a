// Fast Infoset subset reader. Every octet is read through one bounds-checked accessor; an item
// cut short by the end of the data, and the few forms whose length the reader cannot know, end
// the pass with one trace line. Other forms outside the subset write their line and read on.
#include "vorn/utils/BinaryXMLParser.h"

#include "platform/trace/Trace.h"

#include <cstring>

namespace vorn::utils {
namespace {

constexpr std::uint8_t TERMINATOR = 0xF0;
constexpr std::uint8_t DOUBLE_TERMINATOR = 0xFF;
constexpr std::uint8_t HEADER[] = {0xE0, 0x00, 0x00, 0x01, 0x00};
constexpr std::string_view EMPTY_TEXT("");

// Length of the well-formed UTF-8 sequence at `bytes`, or 0 when it is damaged.
std::size_t sequenceLength(const std::uint8_t* bytes, std::size_t available) {
    std::uint8_t lead = bytes[0];
    std::size_t extra = 0;
    std::uint32_t minimum = 0;
    if (lead < 0x80) {
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (extra >= available) {
        return 0;
    }
    std::uint32_t code = lead & (0x3F >> extra);
    for (std::size_t k = 1; k <= extra; ++k) {
        if ((bytes[k] & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (bytes[k] & 0x3F);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return 0;
    }
    return extra + 1;
}

bool isWellFormed(const std::uint8_t* bytes, std::size_t length) {
    std::size_t i = 0;
    // Data texts are nearly all ASCII: eight octets at a time while no high bit is set.
    while (i + 8 <= length) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes + i, sizeof word);
        if (word & 0x8080808080808080ull) {
            break;
        }
        i += 8;
    }
    while (i < length) {
        if (bytes[i] < 0x80) {
            ++i;
            continue;
        }
        std::size_t step = sequenceLength(bytes + i, length - i);
        if (step == 0) {
            return false;
        }
        i += step;
    }
    return true;
}

// Attribute names are short and often differ only in their last character ("boundL", "boundR").
bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && (a.empty() || a.back() == b.back()) && a == b;
}

std::optional<std::string_view> entryAt(const std::vector<std::string_view>& table,
                                        std::size_t index) {
    if (index >= table.size()) {
        return std::nullopt;
    }
    return table[index];
}

} // namespace

BinaryXMLParser::BinaryXMLParser() {
    resetTables();
}

void BinaryXMLParser::resetTables() {
    for (auto* table :
         {&elementNameTable, &attributeNameTable, &contentCharacterChunkTable, &localNameTable}) {
        table->assign(1, EMPTY_TEXT);
    }
    attributeValueTable.assign(1, EMPTY_TEXT);
    repaired.clear();
}

bool BinaryXMLParser::load(const std::vector<std::uint8_t>& source) {
    return load(std::span<const std::uint8_t>(source.data(), source.size()));
}

bool BinaryXMLParser::load(std::span<const std::uint8_t> source) {
    data = source;
    return readHeader();
}

void BinaryXMLParser::rewind() {
    readHeader();
}

bool BinaryXMLParser::readHeader() {
    position = 0;
    clearNode();
    resetTables();
    openDepth = 0;
    elementOpen = false;
    passEnded = true;
    passFailed = false;
    for (std::uint8_t expected : HEADER) {
        std::uint8_t octet = 0;
        if (!readOctet(octet)) {
            passFailed = true;
            platform::trace("Binary XML header is cut short");
            return false;
        }
        if (octet != expected) {
            passFailed = true;
            platform::trace("Binary XML header is not E0 00 00 01 00");
            return false;
        }
    }
    // The document is the outermost open item.
    openDepth = 1;
    passEnded = false;
    return true;
}

bool BinaryXMLParser::readOctet(std::uint8_t& octet) {
    if (position >= data.size()) {
        return false;
    }
    octet = data[position++];
    return true;
}

// Well-formed UTF-8 is used where it stands in the file; damaged sequences become U+FFFD in a
// repaired copy, so nothing downstream sees broken text.
bool BinaryXMLParser::readText(std::size_t length, std::string_view& out) {
    if (length > data.size() - position) {
        return false;
    }
    const std::uint8_t* bytes = data.data() + position;
    position += length;
    if (isWellFormed(bytes, length)) {
        out = std::string_view(reinterpret_cast<const char*>(bytes), length);
    } else {
        out = repairedText(bytes, length);
    }
    return true;
}

std::string_view BinaryXMLParser::repairedText(const std::uint8_t* bytes, std::size_t length) {
    std::string& copy = repaired.emplace_back();
    copy.reserve(length + 8);
    std::size_t i = 0;
    while (i < length) {
        std::size_t step = sequenceLength(bytes + i, length - i);
        if (step == 0) {
            copy += "\xEF\xBF\xBD";
            ++i;
        } else {
            copy.append(reinterpret_cast<const char*>(bytes + i), step);
            i += step;
        }
    }
    return copy;
}

bool BinaryXMLParser::fail(const char* diagnostic) {
    platform::trace(diagnostic);
    clearNode();
    passEnded = true;
    passFailed = true;
    return false;
}

bool BinaryXMLParser::cutShort() {
    return fail("Binary XML data ends inside an item");
}

// A file cut between two items reads like a whole one up to the cut; only the terminators
// that close the document tell them apart, so data that ends before them is damaged.
bool BinaryXMLParser::endOfData() {
    if (openDepth > 1) {
        return fail("Binary XML data ends with elements still open");
    }
    if (openDepth == 1) {
        return fail("Binary XML data ends before the document's end");
    }
    clearNode();
    passEnded = true;
    return false;
}

void BinaryXMLParser::clearNode() {
    textNode = false;
    name.reset();
    hasAttributes = false;
    attributeList.clear();
    text.reset();
    nodeDepth = 0;
}

void BinaryXMLParser::closeElements(int count) {
    openDepth = openDepth > count ? openDepth - count : 0;
}

std::optional<std::string_view> BinaryXMLParser::attribute(std::string_view attributeName) const {
    if (!hasAttributes) {
        return std::nullopt;
    }
    for (const Attribute& entry : attributeList) {
        if (sameName(entry.name, attributeName)) {
            return entry.value;
        }
    }
    return std::nullopt;
}

bool BinaryXMLParser::parseNode() {
    clearNode();
    elementOpen = false;
    if (passEnded) {
        return false;
    }
    // Any number of terminators may stand between two items, also past the document's own
    // end: items follow to the end of the file.
    std::uint8_t octet = 0;
    while (true) {
        if (!readOctet(octet)) {
            return endOfData();
        }
        if (octet == TERMINATOR) {
            closeElements(1);
        } else if (octet == DOUBLE_TERMINATOR) {
            closeElements(2);
        } else {
            break;
        }
    }
    if (openDepth == 0) {
        openDepth = 1;
    }
    // Only bit 1 tells a chunk: an octet 11xxxxxx reads as the same octet with bit 2 clear.
    if (octet & 0x80) {
        return readCharacterChunk(octet & 0xBF);
    }
    return readElement(octet);
}

bool BinaryXMLParser::parseElementText() {
    if (passEnded || !elementOpen || position >= data.size()) {
        return false;
    }
    std::uint8_t next = data[position];
    if ((next & 0x80) == 0 || next == TERMINATOR || next == DOUBLE_TERMINATOR) {
        return false;
    }
    clearNode();
    elementOpen = false;
    ++position;
    return readCharacterChunk(next & 0xBF);
}

bool BinaryXMLParser::readElement(std::uint8_t first) {
    if ((first & 0x3C) == 0x38) {
        return fail("Element has attribute namespaces - namespaces are not supported!");
    }
    std::optional<std::string_view> elementName;
    if (!readElementName(first, elementName)) {
        return false;
    }
    int depthOfElement = openDepth - 1;
    ++openDepth;
    bool closed = false;
    if (first & 0x40) {
        // A list cut short fails the pass before the node is set: no half element is yielded.
        hasAttributes = true;
        if (!readAttributes(closed)) {
            return false;
        }
    }
    if (closed) {
        --openDepth;
    }
    textNode = false;
    name = elementName;
    nodeDepth = depthOfElement;
    elementOpen = !closed;
    return true;
}

// Unsupported name forms give a null name after their line; the octets after the one that told
// the form are read as what follows the name.
bool BinaryXMLParser::readElementName(std::uint8_t first, std::optional<std::string_view>& out) {
    if ((first & 0x3C) == 0x3C) {
        if (first & 0x02) {
            platform::trace("Element name has a prefix which is not supported!");
            return true;
        }
        if (first & 0x01) {
            platform::trace("Element name has a namespace which is not supported!");
            return true;
        }
        std::uint8_t length = 0;
        if (!readOctet(length)) {
            return cutShort();
        }
        if (length & 0x80) {
            platform::trace("Element name is indexed at #1 - not supported");
            return true;
        }
        if (length & 0x40) {
            platform::trace("Length is not encoded in 6 bits - not supported");
            return true;
        }
        std::string_view literal;
        if (!readText((length & 0x3Fu) + 1, literal)) {
            return cutShort();
        }
        localNameTable.push_back(literal);
        elementNameTable.push_back(literal);
        out = literal;
        return true;
    }
    std::size_t index = 0;
    if ((first & 0x20) == 0) {
        index = (first & 0x1Fu) + 1;
    } else if ((first & 0x38) == 0x20) {
        std::uint8_t next = 0;
        if (!readOctet(next)) {
            return cutShort();
        }
        index = (first & 0x07u) * 256 + next + 33;
    } else {
        // The longer index forms carry more octets than the subset says how to count.
        return fail("Element name index is above 2080 - not supported");
    }
    out = entryAt(elementNameTable, index);
    return true;
}

bool BinaryXMLParser::readAttributes(bool& closesElement) {
    closesElement = false;
    while (true) {
        std::uint8_t first = 0;
        if (!readOctet(first)) {
            return cutShort();
        }
        if (first == TERMINATOR) {
            return true;
        }
        if (first == DOUBLE_TERMINATOR) {
            closesElement = true;
            return true;
        }
        std::optional<std::string_view> attributeName;
        if (!readAttributeName(first, attributeName)) {
            return false;
        }
        std::optional<std::string_view> value;
        if (!readAttributeValue(value)) {
            return false;
        }
        // An attribute without a name has nowhere to be kept.
        if (!attributeName) {
            continue;
        }
        bool replaced = false;
        for (Attribute& entry : attributeList) {
            if (sameName(entry.name, *attributeName)) {
                entry.value = value;
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            attributeList.push_back({*attributeName, value});
        }
    }
}

bool BinaryXMLParser::readAttributeName(std::uint8_t first, std::optional<std::string_view>& out) {
    // Bit 1 does not tell attributes from other items here: 80-EF read as 00-6F.
    std::uint8_t form = first & 0x7F;
    if ((form & 0x78) == 0x78) {
        if (first & 0x02) {
            platform::trace("Attribute name has prefix which is not supported!");
            return true;
        }
        if (first & 0x01) {
            platform::trace("Attribute name has namespace which is not supported!");
            return true;
        }
        std::uint8_t length = 0;
        if (!readOctet(length)) {
            return cutShort();
        }
        if ((length & 0xC0) == 0xC0) {
            platform::trace("Attribute look up id is long - not supported");
            return true;
        }
        if (length & 0x40) {
            platform::trace("Attribute name is more than 64 chars - not supported");
            return true;
        }
        if (length & 0x80) {
            // A new attribute name whose local name was already seen, as an element's or an
            // attribute's name: the shared local-name list holds it. This is how the reference
            // encoder writes an attribute named like an earlier element.
            out = entryAt(localNameTable, (length & 0x3Fu) + 1);
            if (out) {
                attributeNameTable.push_back(*out);
            }
            return true;
        }
        std::string_view literal;
        if (!readText((length & 0x3Fu) + 1, literal)) {
            return cutShort();
        }
        localNameTable.push_back(literal);
        attributeNameTable.push_back(literal);
        out = literal;
        return true;
    }
    if (form < 0x40) {
        out = entryAt(attributeNameTable, (form & 0x3Fu) + 1);
        return true;
    }
    platform::trace("Attribute look up id is long - not supported");
    return true;
}

// Unsupported value forms give a null value after their line, and hold their place in the value
// table as null when marked for it (a UTF-16 value excepted).
bool BinaryXMLParser::readAttributeValue(std::optional<std::string_view>& out) {
    std::uint8_t first = 0;
    if (!readOctet(first)) {
        return cutShort();
    }
    if (first & 0x80) {
        std::size_t index = 0;
        if ((first & 0xC0) == 0x80) {
            index = (first & 0x3Fu) + 1;
        } else if ((first & 0xE0) == 0xC0) {
            std::uint8_t next = 0;
            if (!readOctet(next)) {
                return cutShort();
            }
            index = (first & 0x1Fu) * 256 + next + 65;
        } else {
            platform::trace("Attribute value has an extra long index - not supported");
            return true;
        }
        if (index < attributeValueTable.size()) {
            out = attributeValueTable[index];
        }
        return true;
    }
    const bool add = (first & 0x40) != 0;
    const char* unsupported = nullptr;
    switch (first & 0x30) {
    case 0x10:
        platform::trace("Attribute value encoding is UTF-16 - not supported!");
        return true;
    case 0x20:
        unsupported = "Restricted alphabet present - not supported";
        break;
    case 0x30:
        unsupported = "Encoding algorithm is present - not supported";
        break;
    default:
        break;
    }
    std::size_t length = 0;
    if (!unsupported) {
        if ((first & 0x08) == 0) {
            length = (first & 0x07u) + 1;
        } else if ((first & 0x0C) == 0x08) {
            std::uint8_t next = 0;
            if (!readOctet(next)) {
                return cutShort();
            }
            length = next + 9u;
        } else {
            unsupported = "Is a very long string - not supported";
        }
    }
    if (unsupported) {
        platform::trace(unsupported);
        if (add) {
            attributeValueTable.emplace_back(std::nullopt);
        }
        return true;
    }
    std::string_view literal;
    if (!readText(length, literal)) {
        return cutShort();
    }
    if (add) {
        attributeValueTable.emplace_back(literal);
    }
    out = literal;
    return true;
}

// `form` is the chunk's first octet with bit 2 clear.
bool BinaryXMLParser::readCharacterChunk(std::uint8_t form) {
    int depthOfChunk = openDepth - 1;
    std::optional<std::string_view> chunk;
    if (form & 0x20) {
        std::size_t index = 0;
        std::uint8_t next[3] = {0, 0, 0};
        if ((form & 0x10) == 0) {
            index = (form & 0x0Fu) + 1;
        } else {
            switch (form & 0x0C) {
            case 0x00:
                if (!readOctet(next[0])) {
                    return cutShort();
                }
                index = (form & 0x03u) * 256 + next[0] + 17;
                break;
            case 0x04:
                if (!readOctet(next[0]) || !readOctet(next[1])) {
                    return cutShort();
                }
                index = (form & 0x03u) * 65536 + next[0] * 256u + next[1] + 1041;
                break;
            case 0x08:
                if (!readOctet(next[0]) || !readOctet(next[1]) || !readOctet(next[2])) {
                    return cutShort();
                }
                index = next[0] * 65536u + next[1] * 256u + next[2] + 263185;
                break;
            default:
                // Position 0: the empty text.
                platform::trace("Id length type not recognised");
                index = 0;
                break;
            }
        }
        chunk = entryAt(contentCharacterChunkTable, index);
    } else {
        if (form & 0x0C) {
            return fail("Character data not encoded as UTF8 - not supported");
        }
        std::size_t length = 0;
        if ((form & 0x02) == 0) {
            length = (form & 0x01u) + 1;
        } else if ((form & 0x03) == 0x02) {
            std::uint8_t next = 0;
            if (!readOctet(next)) {
                return cutShort();
            }
            length = next + 3u;
        } else {
            return fail("Unrecognised string length identifier - 11");
        }
        std::string_view literal;
        if (!readText(length, literal)) {
            return cutShort();
        }
        if (form & 0x10) {
            contentCharacterChunkTable.push_back(literal);
        }
        chunk = literal;
    }
    textNode = true;
    text = chunk;
    nodeDepth = depthOfChunk;
    return true;
}

} // namespace vorn::utils

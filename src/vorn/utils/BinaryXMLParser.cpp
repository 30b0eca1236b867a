// Fast Infoset subset reader. Every octet is read through one bounds-checked accessor, and any
// item the subset cannot hold or that the data cuts short ends the pass with one trace line.
#include "vorn/utils/BinaryXMLParser.h"

#include "platform/trace/Trace.h"

namespace vorn::utils {
namespace {

constexpr std::uint8_t TERMINATOR = 0xF0;
constexpr std::uint8_t DOUBLE_TERMINATOR = 0xFF;
constexpr std::uint8_t HEADER[] = {0xE0, 0x00, 0x00, 0x01, 0x00};

// Texts are UTF-8; a damaged sequence becomes U+FFFD so nothing downstream sees broken text.
std::string decodeUtf8(const std::uint8_t* bytes, std::size_t length) {
    const char* chars = reinterpret_cast<const char*>(bytes);
    bool ascii = true;
    for (std::size_t i = 0; i < length && ascii; ++i) {
        ascii = bytes[i] < 0x80;
    }
    if (ascii) {
        return std::string(chars, length);
    }
    std::string out;
    out.reserve(length);
    std::size_t i = 0;
    while (i < length) {
        std::uint8_t lead = bytes[i];
        std::size_t extra = 0;
        std::uint32_t minimum = 0;
        if (lead < 0x80) {
            out.push_back(static_cast<char>(lead));
            ++i;
            continue;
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
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        bool valid = i + extra < length;
        std::uint32_t code = lead & (0x3F >> extra);
        for (std::size_t k = 1; valid && k <= extra; ++k) {
            std::uint8_t next = bytes[i + k];
            if ((next & 0xC0) != 0x80) {
                valid = false;
            } else {
                code = (code << 6) | (next & 0x3F);
            }
        }
        if (valid && (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))) {
            valid = false;
        }
        if (valid) {
            out.append(reinterpret_cast<const char*>(bytes + i), extra + 1);
            i += extra + 1;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

std::optional<std::string> entryAt(const std::vector<std::string>& table, std::size_t index) {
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
    for (auto* table : {&elementNameTable, &attributeNameTable, &attributeValueTable,
                        &contentCharacterChunkTable, &localNameTable}) {
        table->assign(1, std::string());
    }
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
    resetTables();
    clearNode();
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
    // The document is the outermost open item: its own terminator closes the file.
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

bool BinaryXMLParser::readString(std::size_t length, std::string& out) {
    if (length > data.size() - position) {
        return false;
    }
    out = decodeUtf8(data.data() + position, length);
    position += length;
    return true;
}

bool BinaryXMLParser::fail(const std::string& diagnostic) {
    platform::trace(diagnostic);
    clearNode();
    passEnded = true;
    passFailed = true;
    return false;
}

bool BinaryXMLParser::cutShort() {
    return fail("Binary XML data ends inside an item");
}

void BinaryXMLParser::clearNode() {
    textNode = false;
    name.reset();
    attributeMap.reset();
    text.reset();
    nodeDepth = 0;
}

const std::string* BinaryXMLParser::attribute(std::string_view attributeName) const {
    if (!attributeMap) {
        return nullptr;
    }
    auto found = attributeMap->find(attributeName);
    return found == attributeMap->end() ? nullptr : &found->second;
}

bool BinaryXMLParser::parseNode() {
    clearNode();
    elementOpen = false;
    if (passEnded) {
        return false;
    }
    std::uint8_t octet = 0;
    while (true) {
        if (!readOctet(octet)) {
            passEnded = true;
            if (openDepth > 0) {
                return fail("Binary XML data ends before the document is closed");
            }
            return false;
        }
        if (octet == TERMINATOR || octet == DOUBLE_TERMINATOR) {
            int closes = octet == TERMINATOR ? 1 : 2;
            if (closes > openDepth) {
                return fail("Binary XML terminator without an open element");
            }
            openDepth -= closes;
            continue;
        }
        break;
    }
    if (openDepth == 0) {
        return fail("Binary XML data after the end of the document");
    }
    if ((octet & 0xC0) == 0x80) {
        return readCharacterChunk(octet);
    }
    if (octet & 0x80) {
        return refuseOtherItem(octet);
    }
    return readElement(octet);
}

// Octets 11xxxxxx besides the terminators start comments, processing instructions, entity
// references and type declarations, none of which the data files hold. Read as text chunks
// they would yield an unrelated table entry and then misread the item's own octets.
bool BinaryXMLParser::refuseOtherItem(std::uint8_t first) {
    if (first == 0xE2) {
        return fail("Comment - not supported");
    }
    if (first == 0xE1) {
        return fail("Processing instruction - not supported");
    }
    if ((first & 0xFC) == 0xC8) {
        return fail("Entity reference - not supported");
    }
    if ((first & 0xFC) == 0xC4) {
        return fail("Document type declaration - not supported");
    }
    return fail("Item type not recognised - not supported");
}

bool BinaryXMLParser::parseElementText() {
    if (passEnded || !elementOpen || position >= data.size()) {
        return false;
    }
    std::uint8_t next = data[position];
    if ((next & 0xC0) != 0x80) {
        return false;
    }
    clearNode();
    elementOpen = false;
    ++position;
    return readCharacterChunk(next);
}

bool BinaryXMLParser::readElement(std::uint8_t first) {
    if ((first & 0x3C) == 0x38) {
        return fail("Element has attribute namespaces - namespaces are not supported!");
    }
    std::optional<std::string> elementName;
    if (!readElementName(first, elementName)) {
        return false;
    }
    int depthOfElement = openDepth - 1;
    ++openDepth;
    bool closed = false;
    std::optional<Attributes> map;
    if (first & 0x40) {
        // A damaged list fails the pass before the node is set: no half element is yielded.
        map.emplace();
        if (!readAttributes(*map, closed)) {
            return false;
        }
    }
    if (closed) {
        --openDepth;
    }
    textNode = false;
    name = std::move(elementName);
    attributeMap = std::move(map);
    nodeDepth = depthOfElement;
    elementOpen = !closed;
    return true;
}

bool BinaryXMLParser::readElementName(std::uint8_t first, std::optional<std::string>& out) {
    if ((first & 0x3C) == 0x3C) {
        if (first & 0x02) {
            return fail("Element name has a prefix which is not supported!");
        }
        if (first & 0x01) {
            return fail("Element name has a namespace which is not supported!");
        }
        std::uint8_t length = 0;
        if (!readOctet(length)) {
            return cutShort();
        }
        if (length & 0x80) {
            return fail("Element name is indexed at #1 - not supported");
        }
        if (length & 0x40) {
            return fail("Length is not encoded in 6 bits - not supported");
        }
        std::string literal;
        if (!readString((length & 0x3F) + 1u, literal)) {
            return cutShort();
        }
        localNameTable.push_back(literal);
        elementNameTable.push_back(literal);
        out = std::move(literal);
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
        return fail("Element name index is above 2080 - not supported");
    }
    out = entryAt(elementNameTable, index);
    return true;
}

bool BinaryXMLParser::readAttributes(Attributes& map, bool& closesElement) {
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
        std::optional<std::string> attributeName;
        if (!readAttributeName(first, attributeName)) {
            return false;
        }
        std::optional<std::string> value;
        if (!readAttributeValue(value)) {
            return false;
        }
        // A dangling index gives no name or value: the attribute is left out, and a null value
        // clears an earlier one of the same name as a later value would replace it.
        if (!attributeName) {
            continue;
        }
        if (value) {
            map[*attributeName] = std::move(*value);
        } else {
            map.erase(*attributeName);
        }
    }
}

bool BinaryXMLParser::readAttributeName(std::uint8_t first, std::optional<std::string>& out) {
    // Bit 1 does not tell attributes from other items here: 80-EF read as 00-6F.
    std::uint8_t form = first & 0x7F;
    if ((form & 0x78) == 0x78) {
        if (first & 0x02) {
            return fail("Attribute name has prefix which is not supported!");
        }
        if (first & 0x01) {
            return fail("Attribute name has namespace which is not supported!");
        }
        std::uint8_t length = 0;
        if (!readOctet(length)) {
            return cutShort();
        }
        if ((length & 0xC0) == 0xC0) {
            return fail("Attribute look up id is long - not supported");
        }
        if (length & 0x40) {
            return fail("Attribute name is more than 64 chars - not supported");
        }
        if (length & 0x80) {
            // A new attribute name whose local name was already seen, as an element's or an
            // attribute's name: the shared local-name list holds it.
            out = entryAt(localNameTable, (length & 0x3Fu) + 1);
            if (out) {
                attributeNameTable.push_back(*out);
            }
            return true;
        }
        std::string literal;
        if (!readString((length & 0x3F) + 1u, literal)) {
            return cutShort();
        }
        localNameTable.push_back(literal);
        attributeNameTable.push_back(literal);
        out = std::move(literal);
        return true;
    }
    if (form < 0x40) {
        out = entryAt(attributeNameTable, (form & 0x3Fu) + 1);
        return true;
    }
    return fail("Attribute look up id is long - not supported");
}

bool BinaryXMLParser::readAttributeValue(std::optional<std::string>& out) {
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
            return fail("Attribute value has an extra long index - not supported");
        }
        out = entryAt(attributeValueTable, index);
        return true;
    }
    switch (first & 0x30) {
    case 0x10:
        return fail("Attribute value encoding is UTF-16 - not supported!");
    case 0x20:
        return fail("Restricted alphabet present - not supported");
    case 0x30:
        return fail("Encoding algorithm is present - not supported");
    default:
        break;
    }
    std::size_t length = 0;
    if ((first & 0x08) == 0) {
        length = (first & 0x07u) + 1;
    } else if ((first & 0x0C) == 0x08) {
        std::uint8_t next = 0;
        if (!readOctet(next)) {
            return cutShort();
        }
        length = next + 9u;
    } else {
        return fail("Is a very long string - not supported");
    }
    std::string literal;
    if (!readString(length, literal)) {
        return cutShort();
    }
    if (first & 0x40) {
        attributeValueTable.push_back(literal);
    }
    out = std::move(literal);
    return true;
}

bool BinaryXMLParser::readCharacterChunk(std::uint8_t first) {
    std::uint8_t form = first;
    int depthOfChunk = openDepth - 1;
    std::optional<std::string> chunk;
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
                return fail("Id length type not recognised");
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
        std::string literal;
        if (!readString(length, literal)) {
            return cutShort();
        }
        if (form & 0x10) {
            contentCharacterChunkTable.push_back(literal);
        }
        chunk = std::move(literal);
    }
    textNode = true;
    text = std::move(chunk);
    nodeDepth = depthOfChunk;
    return true;
}

} // namespace vorn::utils

// Fast Infoset subset encoder: the inverse of the game's reader, form for form.
#include "fastinfoset/FastInfosetEncoder.h"

namespace fastinfoset {
namespace {

// Walks an XmlNode tree once, depth first, and appends the octets of each element, its attributes
// and then its content. Names, values and text runs are numbered in the order in which they are
// first written literally, and later uses write the number, so the order of writes is part of the
// format. Closing marks are only counted when they fall due; the next element or text, or the end
// of the document, writes them out. The first node that breaks a limit stops the walk, and encode
// then empties the output.
bool isLayout(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// Decides whether white space counts as layout: beside an element child it does, but in <a> </a>
// the space is the value and has to be kept.
bool hasElementChild(const XmlNode& element) {
    for (const auto& child : element.children) {
        if (!child.isText) {
            return true;
        }
    }
    return false;
}

} // namespace

// Starts from a fresh encoder because indexes count from 1 in each document; a leftover table
// would refer to entries that this output never defines. The output pointer is set only for the
// length of the call.
bool FastInfosetEncoder::encode(const XmlNode& root, const std::string& fileName,
                                std::vector<std::uint8_t>& out) {
    *this = FastInfosetEncoder();
    file = fileName;
    out.clear();
    bytes = &out;
    // The first four octets are the Fast Infoset identification and version. The zero in the fifth
    // announces no optional document parts, so the root element follows at once.
    for (std::uint8_t octet : {0xE0, 0x00, 0x00, 0x01, 0x00}) {
        put(octet);
    }
    bool written = writeElement(root, true);
    if (written) {
        terminate(); // the document
        flushTerminators();
    } else {
        out.clear();
    }
    bytes = nullptr;
    return written;
}

bool FastInfosetEncoder::fail(const XmlNode& node, const std::string& reason) {
    message = file + ":" + std::to_string(node.line) + ": " + reason;
    return false;
}

void FastInfosetEncoder::terminate() {
    ++pendingTerminators;
}

// Doubles go out first, then a single if the count is odd. In <a b="1"><c>x</c></a> the attribute
// list owes one, written as F0 before <c>; at the end c, a and the document owe three, written as
// FF F0.
void FastInfosetEncoder::flushTerminators() {
    for (; pendingTerminators >= 2; pendingTerminators -= 2) {
        put(0xFF);
    }
    if (pendingTerminators == 1) {
        put(0xF0);
        pendingTerminators = 0;
    }
}

void FastInfosetEncoder::putString(const std::string& text) {
    for (char c : text) {
        put(static_cast<std::uint8_t>(c));
    }
}

// The local-name octet of a literal name: its length in 6 bits, then the octets.
void FastInfosetEncoder::writeLiteralName(const std::string& literal) {
    // Lengths are stored less one, so a name of 4 octets starts with 0x03 and the longest, 64,
    // with 0x3F. Callers check the upper limit first, or the length would spill into the higher
    // bits.
    put(static_cast<std::uint8_t>(literal.size() - 1));
    putString(literal);
}

bool FastInfosetEncoder::writeElement(const XmlNode& element, bool isRoot) {
    const std::string& name = element.name;
    if (name.empty() || name.size() > MAX_NAME_OCTETS) {
        return fail(element, "element name <" + name + "> is longer than " +
                                 std::to_string(MAX_NAME_OCTETS) + " octets");
    }
    if (name.find(':') != std::string::npos) {
        return fail(element, "element <" + name + "> has a prefix; prefixes are not supported");
    }
    bool withElements = hasElementChild(element);
    bool hasContent = false;
    for (const auto& child : element.children) {
        // This must agree with the skip in the loop that writes the children, or an element whose
        // only text is dropped would pass as having content.
        if (!child.isText || !withElements || !isLayout(child.text)) {
            hasContent = true;
        }
    }
    if (!isRoot && element.attributes.empty() && !hasContent) {
        return fail(element, "element <" + name +
                                 "> is empty: a field element needs a text or an attribute");
    }
    // Marks still owed belong to earlier items, so they must be out before the first octet of this
    // start tag.
    flushTerminators();
    std::uint8_t attributeBit = element.attributes.empty() ? 0x00 : 0x40;
    auto known = elementNames.find(name);
    // Indexes 1 to 32 fit in the low five bits as 0 to 31, beside the bit that announces
    // attributes.
    if (known != elementNames.end() && known->second <= 32) {
        put(static_cast<std::uint8_t>(attributeBit | (known->second - 1)));
    } else if (known != elementNames.end() && known->second <= MAX_ELEMENT_INDEX) {
        // The two-octet form holds 11 bits counted from 33. Index 300 gives 267, or 0x10B, written
        // as 0x21 0x0B when there are no attributes; 2080 gives 2047, the largest that fits.
        std::size_t index = known->second - 33;
        put(static_cast<std::uint8_t>(attributeBit | 0x20 | (index >> 8)));
        put(static_cast<std::uint8_t>(index & 0xFF));
    } else {
        put(static_cast<std::uint8_t>(attributeBit | 0x3C));
        writeLiteralName(name);
        // A literal name takes the next number even if it is already in the table beyond the
        // reachable range. try_emplace then leaves the older number in place, so the count can run
        // ahead of the table size.
        ++elementNameCount;
        elementNames.try_emplace(name, elementNameCount);
    }
    for (const auto& [attributeName, value] : element.attributes) {
        if (!writeAttribute(element, attributeName, value)) {
            return false;
        }
    }
    // The list has its own end mark only when the attribute bit was set; without attributes no
    // list was opened.
    if (!element.attributes.empty()) {
        terminate(); // the attribute list
    }
    for (const auto& child : element.children) {
        if (child.isText) {
            if (withElements && isLayout(child.text)) {
                continue;
            }
            if (!writeText(child)) {
                return false;
            }
        } else if (!writeElement(child, false)) {
            return false;
        }
    }
    terminate();
    return true;
}

bool FastInfosetEncoder::writeAttribute(const XmlNode& element, const std::string& attributeName,
                                        const std::string& value) {
    if (attributeName.size() > MAX_NAME_OCTETS) {
        return fail(element, "attribute name " + attributeName + " is longer than " +
                                 std::to_string(MAX_NAME_OCTETS) + " octets");
    }
    if (attributeName.find(':') != std::string::npos || attributeName == "xmlns") {
        return fail(element, "attribute " + attributeName +
                                 " has a prefix or a namespace; they are not supported");
    }
    auto knownName = attributeNames.find(attributeName);
    if (knownName != attributeNames.end() && knownName->second <= MAX_ATTRIBUTE_NAME_INDEX) {
        put(static_cast<std::uint8_t>(knownName->second - 1));
    } else {
        // Once past index 64 a name has no index form here, so it is written out in full at each
        // use.
        put(0x78);
        writeLiteralName(attributeName);
        ++attributeNameCount;
        attributeNames.try_emplace(attributeName, attributeNameCount);
    }

    if (value.empty()) {
        return fail(element,
                    "attribute " + attributeName + " is empty; an empty value is not supported");
    }
    if (value.size() > MAX_VALUE_OCTETS) {
        return fail(element, "value of attribute " + attributeName + " is longer than " +
                                 std::to_string(MAX_VALUE_OCTETS) + " octets");
    }
    auto knownValue = attributeValues.find(value);
    if (knownValue != attributeValues.end() && knownValue->second <= 64) {
        put(static_cast<std::uint8_t>(0x80 | (knownValue->second - 1)));
        return true;
    }
    if (knownValue != attributeValues.end() && knownValue->second <= MAX_VALUE_INDEX) {
        // Counted from 65 in 13 bits: index 65 becomes 0xC0 0x00 and 8256 becomes 0xDF 0xFF.
        std::size_t index = knownValue->second - 65;
        put(static_cast<std::uint8_t>(0xC0 | (index >> 8)));
        put(static_cast<std::uint8_t>(index & 0xFF));
        return true;
    }
    // New values go into the table while an index can still reach them.
    bool add = attributeValueCount < MAX_VALUE_INDEX;
    std::uint8_t addBit = add ? 0x40 : 0x00;
    // Up to 8 octets the length sits in the first octet, so a new "12" starts with 0x41. Longer
    // values add a length octet counted from 9, which is why 264 is the limit: 264 - 9 = 255.
    if (value.size() <= 8) {
        put(static_cast<std::uint8_t>(addBit | (value.size() - 1)));
    } else {
        put(static_cast<std::uint8_t>(addBit | 0x08));
        put(static_cast<std::uint8_t>(value.size() - 9));
    }
    putString(value);
    if (add) {
        ++attributeValueCount;
        attributeValues.try_emplace(value, attributeValueCount);
    }
    return true;
}

bool FastInfosetEncoder::writeText(const XmlNode& node) {
    const std::string& text = node.text;
    if (text.size() > MAX_CHUNK_OCTETS) {
        return fail(node, "text is " + std::to_string(text.size()) + " octets, longer than " +
                              std::to_string(MAX_CHUNK_OCTETS));
    }
    flushTerminators();
    auto known = chunks.find(text);
    if (known != chunks.end() && known->second <= MAX_CHUNK_INDEX) {
        std::size_t index = known->second;
        // Each form starts counting where the shorter one ends. Index 17 is 0xB0 0x00, 1040 is
        // 0xB3 0xFF, and 1100 is 1100 - 1041 = 59, written as 0xB4 0x00 0x3B.
        if (index <= 16) {
            put(static_cast<std::uint8_t>(0xA0 | (index - 1)));
        } else if (index <= 1040) {
            index -= 17;
            put(static_cast<std::uint8_t>(0xB0 | (index >> 8)));
            put(static_cast<std::uint8_t>(index & 0xFF));
        } else if (index <= 263184) {
            index -= 1041;
            put(static_cast<std::uint8_t>(0xB4 | (index >> 16)));
            put(static_cast<std::uint8_t>((index >> 8) & 0xFF));
            put(static_cast<std::uint8_t>(index & 0xFF));
        } else {
            index -= 263185;
            put(0xB8);
            put(static_cast<std::uint8_t>(index >> 16));
            put(static_cast<std::uint8_t>((index >> 8) & 0xFF));
            put(static_cast<std::uint8_t>(index & 0xFF));
        }
        return true;
    }
    // Once the table is full the text goes out without the add bit and the count stays put, so
    // existing indexes keep their meaning.
    bool add = chunkCount < MAX_CHUNK_INDEX;
    std::uint8_t addBit = add ? 0x10 : 0x00;
    // One or two octets are counted in the first octet; from 3 up a second one holds the length
    // less 3. A new text of 5 octets starts with 0x92 0x02.
    if (text.size() <= 2) {
        put(static_cast<std::uint8_t>(0x80 | addBit | (text.size() - 1)));
    } else {
        put(static_cast<std::uint8_t>(0x80 | addBit | 0x02));
        put(static_cast<std::uint8_t>(text.size() - 3));
    }
    putString(text);
    if (add) {
        ++chunkCount;
        chunks.try_emplace(text, chunkCount);
    }
    return true;
}

} // namespace fastinfoset

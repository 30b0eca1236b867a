// Hand assembly of binary XML for the reader tests: each helper appends one item's octets.
#pragma once

#include "platform/trace/Trace.h"
#include "vorn/utils/BinaryXMLParser.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fitest {

using Bytes = std::vector<std::uint8_t>;

inline Bytes header() {
    return {0xE0, 0x00, 0x00, 0x01, 0x00};
}

inline void append(Bytes& bytes, const std::string& text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
}

inline void append(Bytes& bytes, std::initializer_list<std::uint8_t> octets) {
    bytes.insert(bytes.end(), octets);
}

inline void append(Bytes& bytes, const Bytes& octets) {
    bytes.insert(bytes.end(), octets.begin(), octets.end());
}

// Element start with a literal name (1-64 octets); 0x40 in `attributeBit` when attributes follow.
inline void literalElement(Bytes& bytes, const std::string& name, std::uint8_t attributeBit = 0) {
    bytes.push_back(static_cast<std::uint8_t>(0x3C | attributeBit));
    bytes.push_back(static_cast<std::uint8_t>(name.size() - 1));
    append(bytes, name);
}

// Attribute with a literal name (1-64 octets).
inline void literalAttributeName(Bytes& bytes, const std::string& name) {
    bytes.push_back(0x78);
    bytes.push_back(static_cast<std::uint8_t>(name.size() - 1));
    append(bytes, name);
}

// Literal UTF-8 attribute value, 1-264 octets, with or without the add-to-table bit.
inline void literalValue(Bytes& bytes, const std::string& value, bool add) {
    std::uint8_t addBit = add ? 0x40 : 0x00;
    if (value.size() <= 8) {
        bytes.push_back(static_cast<std::uint8_t>(addBit | (value.size() - 1)));
    } else {
        bytes.push_back(static_cast<std::uint8_t>(addBit | 0x08));
        bytes.push_back(static_cast<std::uint8_t>(value.size() - 9));
    }
    append(bytes, value);
}

// Literal UTF-8 character chunk, 1-258 octets, with or without the add-to-table bit.
inline void literalChunk(Bytes& bytes, const std::string& text, bool add) {
    std::uint8_t addBit = add ? 0x10 : 0x00;
    if (text.size() <= 2) {
        bytes.push_back(static_cast<std::uint8_t>(0x80 | addBit | (text.size() - 1)));
    } else {
        bytes.push_back(static_cast<std::uint8_t>(0x82 | addBit));
        bytes.push_back(static_cast<std::uint8_t>(text.size() - 3));
    }
    append(bytes, text);
}

// Every node of the rest of a pass, one line each: "name a=1 b=2" (attributes in name order),
// "name" (no list), "name {}" (an empty list), "a=?" for a null value, "#text", "#null" for text
// with no entry, "?" for an element with no name.
inline std::vector<std::string> pass(vorn::utils::BinaryXMLParser& parser) {
    std::vector<std::string> nodes;
    while (parser.parseNode()) {
        if (parser.isTextNode()) {
            auto text = parser.characterData();
            nodes.push_back(text ? "#" + std::string(*text) : "#null");
            continue;
        }
        std::string line(parser.nodeName().value_or("?"));
        if (const auto* list = parser.attributes()) {
            if (list->empty()) {
                line += " {}";
            }
            std::vector<std::string> attributes;
            for (const auto& [key, value] : *list) {
                attributes.push_back(std::string(key) + "=" + std::string(value.value_or("?")));
            }
            std::sort(attributes.begin(), attributes.end());
            for (const auto& attribute : attributes) {
                line += " " + attribute;
            }
        }
        nodes.push_back(line);
    }
    return nodes;
}

inline std::vector<std::string> decode(const Bytes& bytes) {
    vorn::utils::BinaryXMLParser parser;
    parser.load(bytes);
    return pass(parser);
}

// Every offset after the header at which a cut of `bytes` falls between two items rather than
// inside one: where each node read ends, and after each terminator that follows it. Short of the
// whole file.
inline std::vector<std::size_t> cutsBetweenItems(const Bytes& bytes) {
    std::vector<std::size_t> cuts;
    vorn::utils::BinaryXMLParser parser;
    platform::TraceCapture quiet;
    if (!parser.load(bytes)) {
        return cuts;
    }
    auto from = [&](std::size_t at) {
        for (; at < bytes.size(); ++at) {
            cuts.push_back(at);
            if (bytes[at] != 0xF0 && bytes[at] != 0xFF) {
                break;
            }
        }
    };
    from(parser.offset());
    while (parser.parseNode()) {
        from(parser.offset());
    }
    return cuts;
}

// Every n-th of `cuts`, so that a big file is cut about `most` times.
inline std::vector<std::size_t> spread(const std::vector<std::size_t>& cuts, std::size_t most) {
    const std::size_t step = cuts.size() > most ? cuts.size() / most : 1;
    std::vector<std::size_t> some;
    for (std::size_t i = 0; i < cuts.size(); i += step) {
        some.push_back(cuts[i]);
    }
    return some;
}

} // namespace fitest

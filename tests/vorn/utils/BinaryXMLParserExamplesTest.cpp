// The reader against hand-assembled files: the documented examples and the index range edges.
#include "vorn/utils/BinaryXMLParser.h"

#include "platform/trace/Trace.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using vorn::utils::BinaryXMLParser;
using Bytes = std::vector<std::uint8_t>;

// Every node of one pass, as one line each: "name a=1 b=2", "name" (no map), "name {}" (empty
// map), "#text", "#null" for a text chunk with no entry, "?" for an element with no name.
std::vector<std::string> pass(BinaryXMLParser& parser) {
    std::vector<std::string> nodes;
    while (parser.parseNode()) {
        if (parser.isTextNode()) {
            nodes.push_back(parser.characterData() ? "#" + *parser.characterData() : "#null");
            continue;
        }
        std::string line = parser.nodeName().value_or("?");
        if (parser.attributes()) {
            if (parser.attributes()->empty()) {
                line += " {}";
            }
            for (const auto& [key, value] : *parser.attributes()) {
                line += " " + key + "=" + value;
            }
        }
        nodes.push_back(line);
    }
    return nodes;
}

std::vector<std::string> decode(const Bytes& bytes) {
    BinaryXMLParser parser;
    parser.load(bytes);
    return pass(parser);
}

const Bytes TILES = {
    0xE0, 0x00, 0x00, 0x01, 0x00,                                     // header
    0x3C, 0x03, 'd',  'a',  't',  'a',                                // <data>
    0x7C, 0x03, 't',  'i',  'l',  'e',                                // <tile
    0x78, 0x01, 'i',  'd',  0x40, '0',                                // id="0"
    0x78, 0x08, 't',  'o',  'u',  'g',  'h', 'n', 'e', 's', 's', 0x40, '3', // toughness="3"
    0xFF,                                                             // />
    0x41, 0x00, 0x40, '1', 0x01, 0x81, 0xFF,                          // <tile id="1" toughness="3"/>
    0xFF,                                                             // </data>, end
};

TEST(BinaryXMLParserExamples, TilesWithAttributesByLiteralAndIndex) {
    platform::TraceCapture capture;
    EXPECT_EQ(decode(TILES),
              (std::vector<std::string>{"data", "tile id=0 toughness=3", "tile id=1 toughness=3"}));
    EXPECT_TRUE(capture.lines().empty());
}

TEST(BinaryXMLParserExamples, CharacterChunksByLiteralAndIndex) {
    Bytes bytes = {0xE0, 0x00, 0x00, 0x01, 0x00, 0x3C, 0x03, 'd', 'a', 't', 'a',
                   0x3C, 0x03, 'n',  'a',  'm',  'e',  0x92, 0x09};
    for (char c : std::string("Mine_Length2")) {
        bytes.push_back(static_cast<std::uint8_t>(c));
    }
    bytes.insert(bytes.end(), {0xF0, 0x01, 0xA0, 0xFF, 0xF0});
    platform::TraceCapture capture;
    EXPECT_EQ(decode(bytes), (std::vector<std::string>{"data", "name", "#Mine_Length2", "name",
                                                       "#Mine_Length2"}));
    EXPECT_TRUE(capture.lines().empty());
}

} // namespace

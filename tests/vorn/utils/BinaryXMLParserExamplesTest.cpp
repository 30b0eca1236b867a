// The reader against hand-assembled files: the documented examples and the index range edges.
#include "vorn/utils/BinaryXMLParser.h"

#include "platform/trace/Trace.h"
#include "vorn/utils/FiBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using fitest::Bytes;
using fitest::decode;
using vorn::utils::BinaryXMLParser;

// clang-format off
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
// clang-format on

TEST(BinaryXMLParserExamples, TilesWithAttributesByLiteralAndIndex) {
    platform::TraceCapture capture;
    // The second tile refers to its element, its attribute names and its toughness by index. It
    // reads correctly only if the first tile's literals were entered in their tables in the order
    // they appeared.
    EXPECT_EQ(decode(TILES),
              (std::vector<std::string>{"data", "tile id=0 toughness=3", "tile id=1 toughness=3"}));
    EXPECT_TRUE(capture.lines().empty());
}

Bytes namesExample() {
    Bytes bytes = {0xE0, 0x00, 0x00, 0x01, 0x00, 0x3C, 0x03, 'd',  'a', 't',
                   'a',  0x3C, 0x03, 'n',  'a',  'm',  'e',  0x92, 0x09};
    for (char c : std::string("Mine_Length2")) {
        bytes.push_back(static_cast<std::uint8_t>(c));
    }
    // The tail closes the first name, then repeats both the element and its text by index, so the
    // text has to have been entered in its table.
    bytes.insert(bytes.end(), {0xF0, 0x01, 0xA0, 0xFF, 0xF0});
    return bytes;
}

Bytes fixture(const std::string& name) {
    // Binary mode keeps octets that look like line ends from being translated on platforms that do
    // so. A missing file yields an empty vector, which shows up as a failed comparison.
    std::ifstream in(std::filesystem::path(SALTVANE_FIXTURES_DIR) / "fi" / name, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The fixture files the tools' tests encode from text are these very octets.
TEST(BinaryXMLParserExamples, FixtureFilesHoldTheExampleOctets) {
    // The same octets live in two places, so a change to an example here needs the same change in
    // its fixture file.
    EXPECT_EQ(fixture("tiles.fi"), TILES);
    EXPECT_EQ(fixture("names.fi"), namesExample());
}

TEST(BinaryXMLParserExamples, CharacterChunksByLiteralAndIndex) {
    Bytes bytes = namesExample();
    platform::TraceCapture capture;
    // A leading # marks a text node in the helper's listing. The second text comes from the table,
    // and an empty trace shows that the lookup raised no complaint.
    EXPECT_EQ(decode(bytes),
              (std::vector<std::string>{"data", "name", "#Mine_Length2", "name", "#Mine_Length2"}));
    EXPECT_TRUE(capture.lines().empty());
}

} // namespace

namespace {

TEST(BinaryXMLParserExamples, RewindRepeatsThePassAndLoadForgetsTheLastFile) {
    BinaryXMLParser parser;
    ASSERT_TRUE(parser.load(TILES));
    auto first = fitest::pass(parser);
    // Rewinding starts the same data again without another load, and the second pass must list the
    // same nodes.
    parser.rewind();
    EXPECT_EQ(fitest::pass(parser), first);

    // A second file that refers to entry 2 of each table: the first file's entries are gone.
    Bytes second = fitest::header();
    fitest::literalElement(second, "data");
    fitest::append(second, {0x41, 0x00, 0x81, 0xFF, 0xA1, 0xF0});
    platform::TraceCapture capture;
    ASSERT_TRUE(parser.load(second));
    // This file enters only "data" as an element name. Had the tables survived the load, entry 2
    // would still give "tile" in place of the null name shown as ?. The attribute is left out
    // because its name is null too, and the text is null.
    EXPECT_EQ(fitest::pass(parser), (std::vector<std::string>{"data", "? {}", "#null"}));
}

TEST(BinaryXMLParserExamples, HeaderOnlyAndWrongHeaders) {
    platform::TraceCapture capture;
    BinaryXMLParser parser;
    Bytes onlyHeader = fitest::header();
    // Load judges only the header, so it succeeds here; the missing document is found by the first
    // parseNode. The second call returns false again without adding another line.
    EXPECT_TRUE(parser.load(onlyHeader));
    EXPECT_FALSE(parser.parseNode());
    EXPECT_FALSE(parser.parseNode());
    // No document follows the header: a file cut right after it, not an empty one.
    EXPECT_TRUE(parser.failed());
    EXPECT_EQ(capture.lines(),
              std::vector<std::string>{"Binary XML data ends before the document's end"});

    // Compared with the valid header E0 00 00 01 00, the first three each have one octet changed,
    // the fourth is cut after three octets and the last is empty.
    for (Bytes wrong : {Bytes{0x3C, 0x00, 0x00, 0x01, 0x00}, Bytes{0xE0, 0x00, 0x00, 0x02, 0x00},
                        Bytes{0xE0, 0x00, 0x00, 0x01, 0x20}, Bytes{0xE0, 0x00, 0x00}, Bytes{}}) {
        capture.clear();
        EXPECT_FALSE(parser.load(wrong));
        EXPECT_FALSE(parser.parseNode());
        // A single line covers both calls: load reports the header, and parseNode after a failed
        // load returns false silently. Clearing the capture on each round keeps the count to one
        // header.
        EXPECT_EQ(capture.lines().size(), 1u);
    }
}

} // namespace

// Every form of the subset at the edges of its ranges, and the reader's own rules around them.
#include "vorn/utils/BinaryXMLParser.h"

#include "platform/trace/Trace.h"
#include "vorn/utils/FiBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fitest::Bytes;
using fitest::decode;
using vorn::utils::BinaryXMLParser;
using Nodes = std::vector<std::string>;

// A root "r" holding `count` empty elements "e1".."eN" with literal names, each closed at once.
Bytes withElementNames(int count) {
    // The root's start tag is left open, so each "eN" becomes a child of "r", and so does whatever
    // a caller appends next. Literal names enter the name table in order of appearance: "r" is
    // entry 1 and "eN" is entry N + 1.
    Bytes bytes = fitest::header();
    fitest::literalElement(bytes, "r");
    for (int i = 1; i <= count; ++i) {
        fitest::literalElement(bytes, "e" + std::to_string(i));
        bytes.push_back(0xF0);
    }
    return bytes;
}

// Indexes count from 1. An octet 0x00-0x1F gives entries 1 to 32. With 0x20-0x27 a second octet
// follows, and the entry is 33 + 256 * (low three bits) + second octet: {0x21, 0x00} is 33 + 256 =
// 289, which holds "e288", and {0x27, 0xFF} is 33 + 2047 = 2080, the last one.
TEST(BinaryXMLParserForms, ElementNameIndexEdges) {
    Bytes base = withElementNames(2079); // with "r", 2080 entries
    struct Case {
        Bytes octets;
        std::string name;
    };
    for (const Case& c : std::vector<Case>{{{0x00}, "r"},
                                           {{0x01}, "e1"},
                                           {{0x1F}, "e31"},
                                           {{0x20, 0x00}, "e32"},
                                           {{0x20, 0xFF}, "e287"},
                                           {{0x21, 0x00}, "e288"},
                                           {{0x27, 0xFF}, "e2079"}}) {
        Bytes bytes = base;
        fitest::append(bytes, c.octets);
        // 0xFF holds two terminators and 0xF0 one. The three close the indexed element, "r" and
        // the document.
        fitest::append(bytes, {0xFF, 0xF0});
        platform::TraceCapture capture;
        Nodes nodes = decode(bytes);
        // "r", the 2079 named elements and the indexed one. It must be an ASSERT, since back() on
        // an empty vector is undefined.
        ASSERT_EQ(nodes.size(), 2081u);
        EXPECT_EQ(nodes.back(), c.name);
        EXPECT_TRUE(capture.lines().empty());
    }
}

// An index with no entry does not end the pass: the element is still reported, without a name, and
// reading goes on behind it. Here the table holds just "r", while 0x05 asks for entry 6 and 0x27
// 0xFF for entry 2080.
TEST(BinaryXMLParserForms, IndexBeyondItsTableGivesNoName) {
    Bytes bytes = fitest::header();
    fitest::literalElement(bytes, "r");
    fitest::append(bytes, {0x05, 0xF0, 0x27, 0xFF, 0xF0, 0xF0});
    EXPECT_EQ(decode(bytes), (Nodes{"r", "?", "?"}));
}

// One element with 64 attributes named "a1".."a64", then a second whose name and value octets
// are the case's.
TEST(BinaryXMLParserForms, AttributeNameIndexEdges) {
    Bytes base = fitest::header();
    fitest::literalElement(base, "r");
    fitest::literalElement(base, "x", 0x40);
    for (int i = 1; i <= 64; ++i) {
        fitest::literalAttributeName(base, "a" + std::to_string(i));
        fitest::literalValue(base, "v", false);
    }
    base.push_back(0xFF);
    struct Case {
        std::uint8_t octet;
        std::string attribute;
    };
    // The entry is the low six bits plus one, so 0x3F is 64, and 0xBF gives 64 too once its top
    // bit is ignored.
    for (const Case& c : std::vector<Case>{{0x00, "a1"},
                                           {0x01, "a2"},
                                           {0x3F, "a64"},
                                           // bit 1 is not examined
                                           {0x80, "a1"},
                                           {0xBF, "a64"}}) {
        Bytes bytes = base;
        // 0x41 is the attribute bit 0x40 plus index 1, which is element name entry 2, "x". 0x00
        // starts a one-octet value. The first 0xFF ends the attribute list and the element, the
        // second ends "r" and the document.
        fitest::append(bytes, {0x41, c.octet, 0x00, 'w', 0xFF, 0xFF});
        Nodes nodes = decode(bytes);
        ASSERT_EQ(nodes.size(), 3u);
        EXPECT_EQ(nodes[2], "x " + c.attribute + "=w");
    }
}

// A literal attribute name may give its local name as an index into the local names, which
// element and attribute names share ("r" 1, "x" 2, "id" 3).
TEST(BinaryXMLParserForms, LiteralAttributeNameWithIndexedLocalName) {
    Bytes bytes = fitest::header();
    fitest::literalElement(bytes, "r");
    fitest::literalElement(bytes, "x", 0x40);
    fitest::literalAttributeName(bytes, "id");
    fitest::literalValue(bytes, "1", false);
    bytes.push_back(0xFF);
    // <x x="2" r="3"/>: both names are new attribute names, appended as entries 2 and 3.
    fitest::append(bytes, {0x41, 0x78, 0x81, 0x00, '2', 0x78, 0x80, 0x00, '3', 0xFF});
    // <x id= x= r=> by attribute-name index 1, 2, 3.
    fitest::append(bytes, {0x41, 0x00, 0x00, '4', 0x01, 0x00, '5', 0x02, 0x00, '6', 0xFF, 0xFF});
    platform::TraceCapture capture;
    // pass() sorts the attributes, so "r=3" comes before "x=2" although "x" is written first.
    EXPECT_EQ(decode(bytes), (Nodes{"r", "x id=1", "x r=3 x=2", "x id=4 r=6 x=5"}));
    EXPECT_TRUE(capture.lines().empty());
}

// 0x80-0xBF give entries 1 to 64 from the low six bits. 0xC0-0xDF take a second octet and give 65
// + 256 * (low five bits) + second octet: {0xC1, 0x00} is 321 and {0xDF, 0xFF} is 65 + 8191 =
// 8256.
TEST(BinaryXMLParserForms, AttributeValueIndexEdges) {
    // 8256 elements <v a="0".."8255"> whose values are all appended: value entry k is k - 1.
    Bytes base = fitest::header();
    fitest::literalElement(base, "r");
    fitest::literalElement(base, "v", 0x40);
    fitest::literalAttributeName(base, "a");
    fitest::literalValue(base, "0", true);
    base.push_back(0xFF);
    for (int i = 1; i < 8256; ++i) {
        // Element "v" and attribute "a" come by index from here on, so the value table is the one
        // that grows.
        fitest::append(base, {0x41, 0x00});
        fitest::literalValue(base, std::to_string(i), true);
        base.push_back(0xFF);
    }
    struct Case {
        Bytes octets;
        int entry;
    };
    for (const Case& c : std::vector<Case>{{{0x80}, 1},
                                           {{0xBF}, 64},
                                           {{0xC0, 0x00}, 65},
                                           {{0xC0, 0xFF}, 320},
                                           {{0xC1, 0x00}, 321},
                                           {{0xDF, 0xFF}, 8256}}) {
        Bytes bytes = base;
        fitest::append(bytes, {0x41, 0x00});
        fitest::append(bytes, c.octets);
        fitest::append(bytes, {0xFF, 0xFF});
        Nodes nodes = decode(bytes);
        ASSERT_EQ(nodes.size(), 8258u);
        EXPECT_EQ(nodes.back(), "v a=" + std::to_string(c.entry - 1));
    }
}

// The index has four sizes: 0xA0-0xAF give 1 to 16, 0xB0-0xB3 and one octet start at 17, 0xB4-0xB7
// and two octets start at 1041, and 0xB8 and three octets start at 263185. So {0xB7, 0xFF, 0xFF}
// is 1041 + 3 * 65536 + 65535 = 263184.
TEST(BinaryXMLParserForms, CharacterChunkIndexEdges) {
    // 263185 appended chunks inside the root; chunk entry k holds k at the edges, "x" elsewhere.
    const std::vector<int> edges = {1, 16, 17, 272, 273, 1040, 1041, 263184, 263185};
    Bytes base = fitest::header();
    fitest::literalElement(base, "r");
    std::size_t edge = 0;
    for (int k = 1; k <= 263185; ++k) {
        // Just the next unmatched edge is compared, so `edges` must stay in ascending order.
        bool marked = edge < edges.size() && edges[edge] == k;
        // The filler exposes an index that is off by one: entry 17 read as 18 would give "#x", and
        // read as 16 would give "#16".
        fitest::literalChunk(base, marked ? std::to_string(k) : "x", true);
        edge += marked ? 1 : 0;
    }
    struct Case {
        Bytes octets;
        int entry;
    };
    for (const Case& c : std::vector<Case>{{{0xA0}, 1},
                                           {{0xAF}, 16},
                                           {{0xB0, 0x00}, 17},
                                           {{0xB0, 0xFF}, 272},
                                           {{0xB1, 0x00}, 273},
                                           {{0xB3, 0xFF}, 1040},
                                           {{0xB4, 0x00, 0x00}, 1041},
                                           {{0xB7, 0xFF, 0xFF}, 263184},
                                           {{0xB8, 0x00, 0x00, 0x00}, 263185}}) {
        Bytes bytes = base;
        fitest::append(bytes, c.octets);
        fitest::append(bytes, {0xFF});
        // The parser is held here instead of calling decode(), because failed() is asked after the
        // pass.
        BinaryXMLParser parser;
        ASSERT_TRUE(parser.load(bytes));
        Nodes nodes = fitest::pass(parser);
        // Neighbouring chunks are not merged: "r", 263185 literal chunks and the indexed one are a
        // node each.
        ASSERT_EQ(nodes.size(), 263187u);
        EXPECT_EQ(nodes.back(), "#" + std::to_string(c.entry));
        EXPECT_FALSE(parser.failed());
    }
}

// Without 0x08 the low three bits plus one are the length, so 05 means six. With 0x08 the next
// octet is added to 9, so 48 FF means 9 + 255 = 264. The bit 0x40 appends the value to the table.
TEST(BinaryXMLParserForms, LiteralLengthsAndTheAddBit) {
    struct Case {
        const char* what;
        Bytes item;  // after <r><x a=
        Nodes nodes; // after "r"
    };
    std::string nine(9, 'n');
    std::string long264(264, 'l');
    Bytes v264 = {0x48, 0xFF};
    fitest::append(v264, long264);
    Bytes v9 = {0x08, 0x00};
    fitest::append(v9, nine);
    std::vector<Case> cases = {
        {"05 is six octets, not appended",
         {0x05, 'a', 'b', 'c', 'd', 'e', 'f'},
         {"x a=abcdef", "x a=?"}},
        {"45 is six octets, appended",
         {0x45, 'a', 'b', 'c', 'd', 'e', 'f'},
         {"x a=abcdef", "x a=abcdef"}},
        {"08 00 is nine octets", v9, {"x a=" + nine, "x a=?"}},
        {"48 FF is 264 octets, appended", v264, {"x a=" + long264, "x a=" + long264}},
    };
    for (const Case& c : cases) {
        Bytes bytes = fitest::header();
        fitest::literalElement(bytes, "r");
        fitest::literalElement(bytes, "x", 0x40);
        fitest::literalAttributeName(bytes, "a");
        fitest::append(bytes, c.item);
        // A second <x a=> by value index 1: the first value when it was appended, and null
        // when the index has no entry.
        fitest::append(bytes, {0xFF, 0x41, 0x00, 0x80, 0xFF, 0xFF});
        Nodes expected = {"r"};
        expected.insert(expected.end(), c.nodes.begin(), c.nodes.end());
        EXPECT_EQ(decode(bytes), expected) << c.what;
    }
}

// 0x80 and 0x81 mean one and two octets. 0x82 adds the next octet to 3, so 92 FF means 3 + 255 =
// 258. The add bit is 0x10 here, not the 0x40 of attribute values.
TEST(BinaryXMLParserForms, ChunkLengths) {
    std::string t258(258, 't');
    Bytes c258 = {0x92, 0xFF};
    fitest::append(c258, t258);
    struct Case {
        Bytes item;
        Nodes nodes;
    };
    for (const Case& c : std::vector<Case>{{{0x80, 'a'}, {"#a", "#null"}},
                                           {{0x81, 'a', 'b'}, {"#ab", "#null"}},
                                           {{0x91, 'a', 'b'}, {"#ab", "#ab"}},
                                           {{0x82, 0x00, 'a', 'b', 'c'}, {"#abc", "#null"}},
                                           {c258, {"#" + t258, "#" + t258}}}) {
        Bytes bytes = fitest::header();
        fitest::literalElement(bytes, "r");
        fitest::append(bytes, c.item);
        // 0xA0 asks for chunk entry 1, which exists when the item had its add bit set. Otherwise a
        // text node is still reported, but its data is null. The two terminators close "r" and the
        // document.
        fitest::append(bytes, {0xA0, 0xF0, 0xF0});
        Nodes expected = {"r"};
        expected.insert(expected.end(), c.nodes.begin(), c.nodes.end());
        EXPECT_EQ(decode(bytes), expected);
    }
}

TEST(BinaryXMLParserForms, TerminatorRunsAttributeMapsAndSharedValues) {
    Bytes bytes = fitest::header();
    fitest::literalElement(bytes, "data");
    fitest::literalElement(bytes, "a", 0x40);
    fitest::append(bytes, {0xF0, 0xF0}); // an empty attribute list, then </a>
    // None of the four is closed before the next one starts, so they nest and need four
    // terminators in a row.
    for (const char* name : {"w", "x", "y", "z"}) {
        fitest::literalElement(bytes, name);
    }
    fitest::append(bytes, {0xF0, 0xF0, 0xFF}); // </z></y></x></w> together
    fitest::literalElement(bytes, "p", 0x40);
    fitest::literalAttributeName(bytes, "k");
    fitest::literalValue(bytes, "shared", true);
    fitest::literalAttributeName(bytes, "j");
    fitest::literalValue(bytes, "first", false);
    fitest::append(bytes, {0x01, 0x05, 'l', 'a', 't', 'e', 'r', 't'}); // j again replaces it
    fitest::append(bytes, {0xFF});
    // 0x46 is the attribute bit plus index 6, so name entry 7: data, a, w, x, y, z, p.
    fitest::append(bytes, {0x46, 0x00, 0x80, 0xFF}); // a later <p k=> by value index 1
    fitest::append(bytes, {0xFF});                   // </data> and the document
    platform::TraceCapture capture;
    BinaryXMLParser parser;
    ASSERT_TRUE(parser.load(bytes));
    // "a {}" and "w" differ on purpose: an element whose attribute list is empty has a list, and
    // one without the attribute bit has none.
    EXPECT_EQ(fitest::pass(parser),
              (Nodes{"data", "a {}", "w", "x", "y", "z", "p j=latert k=shared", "p k=shared"}));
    EXPECT_FALSE(parser.failed());
    EXPECT_TRUE(capture.lines().empty());
}

} // namespace

// Damaged and unsupported input: one diagnostic line, the pass ends, and nothing half-read is
// ever yielded, wherever the data stops.
#include "vorn/utils/BinaryXMLParser.h"

#include "platform/trace/Trace.h"
#include "vorn/utils/FiBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fitest::Bytes;
using vorn::utils::BinaryXMLParser;
using Nodes = std::vector<std::string>;

struct Case {
    Bytes item; // after <r> and, for attribute cases, <x with one attribute name "a"
    const char* diagnostic;
};

void expectPassEnds(const Bytes& bytes, const Nodes& before, const std::string& diagnostic) {
    platform::TraceCapture capture;
    BinaryXMLParser parser;
    ASSERT_TRUE(parser.load(bytes));
    EXPECT_EQ(fitest::pass(parser), before) << diagnostic;
    EXPECT_TRUE(parser.failed()) << diagnostic;
    EXPECT_FALSE(parser.parseNode());
    EXPECT_FALSE(parser.parseElementText());
    EXPECT_EQ(capture.lines(), std::vector<std::string>{diagnostic});
}

TEST(BinaryXMLParserFailures, UnsupportedElementAndChunkFormsEndThePass) {
    for (const Case& c : std::vector<Case>{
             {{0x38}, "Element has attribute namespaces - namespaces are not supported!"},
             {{0x7B}, "Element has attribute namespaces - namespaces are not supported!"},
             {{0x3E, 0x00, 'p', 0x00, 'n'}, "Element name has a prefix which is not supported!"},
             {{0x3D, 0x00, 'n'}, "Element name has a namespace which is not supported!"},
             {{0x3C, 0x80}, "Element name is indexed at #1 - not supported"},
             {{0x3C, 0xFF}, "Element name is indexed at #1 - not supported"},
             {{0x3C, 0x40, 0x00}, "Length is not encoded in 6 bits - not supported"},
             {{0x28, 0x00}, "Element name index is above 2080 - not supported"},
             {{0x37, 0x00}, "Element name index is above 2080 - not supported"},
             {{0xBC}, "Id length type not recognised"},
             {{0xBF}, "Id length type not recognised"},
             // Items the data files never hold, which text reading would misread.
             {{0xE2, 0x82, 0x00, 'a', 'b', 'c'}, "Comment - not supported"},
             {{0xE1, 0x00, 'p', 0x80, 'x'}, "Processing instruction - not supported"},
             {{0xC8, 0x00, 'e'}, "Entity reference - not supported"},
             {{0xC4}, "Document type declaration - not supported"},
             {{0xE0}, "Item type not recognised - not supported"},
             {{0xFE}, "Item type not recognised - not supported"},
             {{0x84, 'a'}, "Character data not encoded as UTF8 - not supported"},
             {{0x8C, 'a'}, "Character data not encoded as UTF8 - not supported"},
             {{0x83, 0x00, 0x00, 0x00, 0x00}, "Unrecognised string length identifier - 11"},
         }) {
        Bytes bytes = fitest::header();
        fitest::literalElement(bytes, "r");
        fitest::append(bytes, c.item);
        fitest::append(bytes, {0xF0, 0xF0});
        expectPassEnds(bytes, {"r"}, c.diagnostic);
    }
}

TEST(BinaryXMLParserFailures, UnsupportedAttributeFormsEndThePassWithoutTheElement) {
    for (const Case& c : std::vector<Case>{
             {{0x7A, 0x00, 'p', 0x00, 'a'}, "Attribute name has prefix which is not supported!"},
             {{0x79, 0x00, 'a'}, "Attribute name has namespace which is not supported!"},
             {{0x40, 0x00}, "Attribute look up id is long - not supported"},
             {{0x77, 0x00}, "Attribute look up id is long - not supported"},
             {{0x78, 0xC0}, "Attribute look up id is long - not supported"},
             {{0x78, 0x40}, "Attribute name is more than 64 chars - not supported"},
             {{0x00, 0xE0, 0x00, 0x00}, "Attribute value has an extra long index - not supported"},
             {{0x00, 0xFF}, "Attribute value has an extra long index - not supported"},
             {{0x00, 0x0C, 0, 0, 0, 0}, "Is a very long string - not supported"},
             {{0x00, 0x4F, 0, 0, 0, 0}, "Is a very long string - not supported"},
             {{0x00, 0x10, 0x00, 'a'}, "Attribute value encoding is UTF-16 - not supported!"},
             {{0x00, 0x20, 0x00, 'a'}, "Restricted alphabet present - not supported"},
             {{0x00, 0x70, 0x00, 'a'}, "Encoding algorithm is present - not supported"},
         }) {
        // <r><x a="1"/> then <x ...> with the damaged attribute.
        Bytes bytes = fitest::header();
        fitest::literalElement(bytes, "r");
        fitest::literalElement(bytes, "x", 0x40);
        fitest::literalAttributeName(bytes, "a");
        fitest::literalValue(bytes, "1", false);
        fitest::append(bytes, {0xFF, 0x41});
        fitest::append(bytes, c.item);
        fitest::append(bytes, {0xFF, 0xFF});
        expectPassEnds(bytes, {"r", "x a=1"}, c.diagnostic);
    }
}

TEST(BinaryXMLParserFailures, DocumentStructureFaults) {
    Bytes extraItem = fitest::header();
    fitest::literalElement(extraItem, "r");
    fitest::append(extraItem, {0xFF, 0x00});
    expectPassEnds(extraItem, {"r"}, "Binary XML data after the end of the document");

    Bytes extraTerminator = fitest::header();
    fitest::literalElement(extraTerminator, "r");
    fitest::append(extraTerminator, {0xFF, 0xF0});
    expectPassEnds(extraTerminator, {"r"}, "Binary XML terminator without an open element");

    Bytes unclosed = fitest::header();
    fitest::literalElement(unclosed, "r");
    fitest::literalElement(unclosed, "s");
    expectPassEnds(unclosed, {"r", "s"}, "Binary XML data ends before the document is closed");
}

// A file with every kind of item, cut at each offset: the cut pass yields a prefix of the
// whole pass's nodes, never a node the whole file does not have, and says why it stopped.
TEST(BinaryXMLParserFailures, TruncationAtEveryOffset) {
    Bytes whole = fitest::header();
    fitest::literalElement(whole, "data");
    fitest::literalElement(whole, "tile", 0x40);
    fitest::literalAttributeName(whole, "id");
    fitest::literalValue(whole, "0", true);
    fitest::literalAttributeName(whole, "toughness");
    fitest::literalValue(whole, std::string(12, 't'), true);
    fitest::append(whole, {0xFF, 0x41, 0x00, 0x40, '1', 0x01, 0x81, 0xFF});
    fitest::literalElement(whole, "name");
    fitest::literalChunk(whole, "Mine_Length2", true);
    fitest::append(whole, {0xF0, 0x02, 0xA0, 0xF0, 0x02, 0x91, 'h', 'i', 0xF0});
    fitest::append(whole, {0x22, 0x00, 0xF0}); // element index 35: none, no name
    // <tile id=(value 65: none)> and chunks 17, 1041 and 263185 (none), then the ends.
    fitest::append(whole, {0x41, 0x00, 0xC0, 0x00, 0xF0, 0xB0, 0x00});
    fitest::append(whole, {0xB4, 0x00, 0x00, 0xB8, 0x00, 0x00, 0x00, 0xFF, 0xF0});

    BinaryXMLParser parser;
    ASSERT_TRUE(parser.load(whole));
    const Nodes all = fitest::pass(parser);
    ASSERT_FALSE(parser.failed());
    ASSERT_EQ(all.size(), 14u);

    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        platform::TraceCapture capture;
        BinaryXMLParser reader;
        reader.load(part);
        Nodes nodes = fitest::pass(reader);
        ASSERT_LE(nodes.size(), all.size()) << "cut at " << cut;
        EXPECT_EQ(nodes,
                  Nodes(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(nodes.size())))
            << "cut at " << cut;
        EXPECT_TRUE(reader.failed()) << "cut at " << cut;
        EXPECT_EQ(capture.lines().size(), 1u) << "cut at " << cut;
        EXPECT_FALSE(reader.parseNode());
    }
}

// An element without text must not take the next element as its text.
TEST(BinaryXMLParserFailures, ElementTextIsTakenOnlyFromTheElementItself) {
    Bytes bytes = fitest::header();
    fitest::literalElement(bytes, "record");
    fitest::literalElement(bytes, "name");
    fitest::append(bytes, {0xF0}); // <name/>: no text
    fitest::literalElement(bytes, "asset");
    fitest::literalChunk(bytes, "Rock", true);
    fitest::append(bytes, {0xF0});
    fitest::literalElement(bytes, "depth", 0x40);
    fitest::literalAttributeName(bytes, "restricted");
    fitest::literalValue(bytes, "true", false);
    fitest::append(bytes, {0xFF});               // <depth restricted="true"/>
    fitest::literalChunk(bytes, "loose", false); // text of <record> after <depth/>
    fitest::literalElement(bytes, "type");
    fitest::literalChunk(bytes, "ab", false);
    fitest::append(bytes, {0xF0, 0xFF});

    BinaryXMLParser parser;
    ASSERT_TRUE(parser.load(bytes));
    ASSERT_TRUE(parser.parseNode());
    ASSERT_TRUE(parser.parseNode());
    ASSERT_EQ(parser.nodeName(), "name");
    EXPECT_FALSE(parser.parseElementText());
    EXPECT_FALSE(parser.characterData());
    EXPECT_EQ(parser.nodeName(), "name");

    ASSERT_TRUE(parser.parseNode());
    ASSERT_EQ(parser.nodeName(), "asset");
    ASSERT_TRUE(parser.parseElementText());
    EXPECT_TRUE(parser.isTextNode());
    EXPECT_EQ(parser.characterData(), "Rock");
    EXPECT_FALSE(parser.parseElementText()); // a text node has no text of its own

    ASSERT_TRUE(parser.parseNode());
    ASSERT_EQ(parser.nodeName(), "depth");
    EXPECT_EQ(*parser.attribute("restricted"), "true");
    EXPECT_EQ(parser.attribute("missing"), nullptr);
    EXPECT_FALSE(parser.parseElementText()); // closed by its attribute list: "loose" is not its

    ASSERT_TRUE(parser.parseNode());
    EXPECT_EQ(parser.characterData(), "loose");
    EXPECT_EQ(parser.depth(), 1);
    ASSERT_TRUE(parser.parseNode());
    EXPECT_EQ(parser.nodeName(), "type");
    EXPECT_EQ(parser.depth(), 1);
    ASSERT_TRUE(parser.parseElementText());
    EXPECT_EQ(parser.characterData(), "ab");
    EXPECT_EQ(parser.depth(), 2);
    EXPECT_FALSE(parser.parseNode());
    EXPECT_FALSE(parser.failed());
}

TEST(BinaryXMLParserFailures, DamagedUtf8IsReplaced) {
    Bytes bytes = fitest::header();
    fitest::literalElement(bytes, "r");
    fitest::append(bytes, {0x82, 0x03, 'a', 0xC3, 0xA9, 0xFF, 0xE2, 0x82});
    fitest::append(bytes, {0xF0, 0xF0});
    EXPECT_EQ(fitest::decode(bytes),
              (Nodes{"r", "#a\xC3\xA9\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}));
}

} // namespace

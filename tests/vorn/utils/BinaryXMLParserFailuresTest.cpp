// Damaged and unsupported input: one diagnostic line each; a form whose length is unknown, or
// data cut inside an item, ends the pass, and nothing half-read is ever yielded.
#include "vorn/utils/BinaryXMLParser.h"

#include "platform/trace/Trace.h"
#include "vorn/utils/FiBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// Forms whose length the reader cannot know: reading on would misread every octet after them.
TEST(BinaryXMLParserFailures, FormsWithoutAKnownLengthEndThePass) {
    for (const Case& c : std::vector<Case>{
             {{0x38}, "Element has attribute namespaces - namespaces are not supported!"},
             {{0x7B}, "Element has attribute namespaces - namespaces are not supported!"},
             {{0x28, 0x00}, "Element name index is above 2080 - not supported"},
             {{0x37, 0x00}, "Element name index is above 2080 - not supported"},
             {{0x84, 'a'}, "Character data not encoded as UTF8 - not supported"},
             {{0x8C, 'a'}, "Character data not encoded as UTF8 - not supported"},
             {{0x83, 0x00, 0x00, 0x00, 0x00}, "Unrecognised string length identifier - 11"},
             // 11xxxxxx reads as 10xxxxxx: an entity reference's C8 is a chunk in another
             // encoding, C3 a chunk of the longest length form.
             {{0xC8, 0x00, 'e'}, "Character data not encoded as UTF8 - not supported"},
             {{0xC3, 0x00, 0x00, 0x00, 0x00}, "Unrecognised string length identifier - 11"},
         }) {
        Bytes bytes = fitest::header();
        fitest::literalElement(bytes, "r");
        fitest::append(bytes, c.item);
        fitest::append(bytes, {0xF0, 0xF0});
        expectPassEnds(bytes, {"r"}, c.diagnostic);
    }
}

struct ReadOnCase {
    Bytes item;       // after <r>; the element it starts (if any) is closed, then <s/> follows
    Nodes nodes;      // after "r", before "s"
    const char* line; // the one diagnostic
};

// Unsupported name forms give a null name (the element is still yielded, with its attributes),
// BC-BF give the empty text; the pass reads on from the octet after the one examined.
TEST(BinaryXMLParserFailures, UnsupportedNameAndChunkFormsReadOn) {
    for (const ReadOnCase& c : std::vector<ReadOnCase>{
             {{0x3E}, {"?"}, "Element name has a prefix which is not supported!"},
             {{0x3D}, {"?"}, "Element name has a namespace which is not supported!"},
             {{0x3C, 0x80}, {"?"}, "Element name is indexed at #1 - not supported"},
             {{0x3C, 0xFF}, {"?"}, "Element name is indexed at #1 - not supported"},
             {{0x3C, 0x40}, {"?"}, "Length is not encoded in 6 bits - not supported"},
             {{0x7E, 0x78, 0x00, 'a', 0x00, 'v', 0xF0},
              {"? a=v"},
              "Element name has a prefix which is not supported!"},
             {{0x7C, 0x80, 0x78, 0x00, 'a', 0x00, 'v', 0xF0},
              {"? a=v"},
              "Element name is indexed at #1 - not supported"},
         }) {
        Bytes bytes = fitest::header();
        fitest::literalElement(bytes, "r");
        fitest::append(bytes, c.item);
        bytes.push_back(0xF0);
        fitest::literalElement(bytes, "s");
        fitest::append(bytes, {0xF0, 0xFF});
        platform::TraceCapture capture;
        BinaryXMLParser parser;
        ASSERT_TRUE(parser.load(bytes));
        Nodes expected = {"r"};
        expected.insert(expected.end(), c.nodes.begin(), c.nodes.end());
        expected.push_back("s");
        EXPECT_EQ(fitest::pass(parser), expected) << c.line;
        EXPECT_FALSE(parser.failed()) << c.line;
        EXPECT_EQ(capture.lines(), std::vector<std::string>{c.line});
    }

    for (std::uint8_t chunk : {0xBC, 0xBF}) {
        Bytes bytes = fitest::header();
        fitest::literalElement(bytes, "r");
        fitest::append(bytes, {chunk});
        fitest::literalElement(bytes, "s");
        fitest::append(bytes, {0xF0, 0xFF});
        platform::TraceCapture capture;
        EXPECT_EQ(fitest::decode(bytes), (Nodes{"r", "#", "s"}));
        EXPECT_EQ(capture.lines(), std::vector<std::string>{"Id length type not recognised"});
    }
}

// Only bit 1 tells a text chunk from an element: the octets 11xxxxxx other than the terminators
// read as the same octet with bit 2 clear.
TEST(BinaryXMLParserFailures, OctetsElevenReadAsChunks) {
    Bytes bytes = fitest::header();
    fitest::literalElement(bytes, "r");
    fitest::append(bytes, {0x90, 'x', 0x90, 'y', 0x90, 'z'}); // chunk entries 1-3
    fitest::append(bytes, {0xE0});                            // A0: entry 1
    fitest::append(bytes, {0xE2, 0xE8});                      // A2: entry 3; A8: no entry 9
    fitest::append(bytes, {0xFE});                            // BE: the empty text
    fitest::append(bytes, {0xC0, 'q', 0xD0, 'w', 0xE3});      // 80 "q"; 90 "w" (entry 4); A3
    fitest::append(bytes, {0xF0, 0xF0});
    platform::TraceCapture capture;
    BinaryXMLParser parser;
    ASSERT_TRUE(parser.load(bytes));
    EXPECT_EQ(fitest::pass(parser),
              (Nodes{"r", "#x", "#y", "#z", "#x", "#z", "#null", "#", "#q", "#w", "#w"}));
    EXPECT_FALSE(parser.failed());
    EXPECT_EQ(capture.lines(), std::vector<std::string>{"Id length type not recognised"});
}

// Unsupported attribute name forms give a null name (the attribute is left out); unsupported
// value forms, and an index past the value table, give a null value. The element is yielded.
TEST(BinaryXMLParserFailures, UnsupportedAttributeFormsGiveNullNamesAndValues) {
    struct AttributeCase {
        Bytes item; // after <x with the attribute name "a" at index 1 of its table
        std::string node;
        const char* line;
    };
    for (const AttributeCase& c : std::vector<AttributeCase>{
             {{0x7A, 0x00, 'v'}, "x {}", "Attribute name has prefix which is not supported!"},
             {{0x79, 0x00, 'v'}, "x {}", "Attribute name has namespace which is not supported!"},
             {{0x40, 0x00, 'v'}, "x {}", "Attribute look up id is long - not supported"},
             {{0x77, 0x00, 'v'}, "x {}", "Attribute look up id is long - not supported"},
             {{0x78, 0xC0, 0x00, 'v'}, "x {}", "Attribute look up id is long - not supported"},
             {{0x78, 0x40, 0x00, 'v'},
              "x {}",
              "Attribute name is more than 64 chars - not supported"},
             {{0x00, 0xE0}, "x a=?", "Attribute value has an extra long index - not supported"},
             {{0x00, 0xFF}, "x a=?", "Attribute value has an extra long index - not supported"},
             {{0x00, 0x0C}, "x a=?", "Is a very long string - not supported"},
             {{0x00, 0x4F}, "x a=?", "Is a very long string - not supported"},
             {{0x00, 0x10}, "x a=?", "Attribute value encoding is UTF-16 - not supported!"},
             {{0x00, 0x20}, "x a=?", "Restricted alphabet present - not supported"},
             {{0x00, 0x70}, "x a=?", "Encoding algorithm is present - not supported"},
         }) {
        // <r><x a="1"/> then <x ...> with the unsupported attribute, then <s/>.
        Bytes bytes = fitest::header();
        fitest::literalElement(bytes, "r");
        fitest::literalElement(bytes, "x", 0x40);
        fitest::literalAttributeName(bytes, "a");
        fitest::literalValue(bytes, "1", false);
        fitest::append(bytes, {0xFF, 0x41});
        fitest::append(bytes, c.item);
        bytes.push_back(0xFF);
        fitest::literalElement(bytes, "s");
        fitest::append(bytes, {0xF0, 0xFF});
        platform::TraceCapture capture;
        BinaryXMLParser parser;
        ASSERT_TRUE(parser.load(bytes));
        EXPECT_EQ(fitest::pass(parser), (Nodes{"r", "x a=1", c.node, "s"})) << c.line;
        EXPECT_FALSE(parser.failed()) << c.line;
        EXPECT_EQ(capture.lines(), std::vector<std::string>{c.line});
    }
}

// An unsupported value marked for the table holds its place there as null; a UTF-16 one does
// not take a place.
TEST(BinaryXMLParserFailures, UnsupportedValuesInTheValueTable) {
    struct TableCase {
        std::uint8_t form; // with the add bit
        Nodes nodes;       // <x a=form>, <x a=entry 1>, <x a="k" added>, <x a=entry 2>
    };
    for (const TableCase& c : std::vector<TableCase>{
             {0x4C, {"x a=?", "x a=?", "x a=k", "x a=k"}},
             {0x60, {"x a=?", "x a=?", "x a=k", "x a=k"}},
             {0x70, {"x a=?", "x a=?", "x a=k", "x a=k"}},
             {0x50, {"x a=?", "x a=?", "x a=k", "x a=?"}},
         }) {
        Bytes bytes = fitest::header();
        fitest::literalElement(bytes, "r");
        fitest::literalElement(bytes, "x", 0x40);
        fitest::literalAttributeName(bytes, "a");
        fitest::append(bytes, {c.form, 0xFF});
        fitest::append(bytes, {0x41, 0x00, 0x80, 0xFF});
        fitest::append(bytes, {0x41, 0x00, 0x40, 'k', 0xFF});
        fitest::append(bytes, {0x41, 0x00, 0x81, 0xFF, 0xF0});
        platform::TraceCapture capture;
        Nodes expected = {"r"};
        expected.insert(expected.end(), c.nodes.begin(), c.nodes.end());
        EXPECT_EQ(fitest::decode(bytes), expected) << int(c.form);
    }
}

// Terminators between items are skipped however many there are, also past the document's own
// end, and the items after it are read: the file ends where its data ends.
TEST(BinaryXMLParserFailures, TerminatorRunsAndItemsAfterTheDocument) {
    Bytes runs = fitest::header();
    fitest::literalElement(runs, "r");
    fitest::literalElement(runs, "a");
    fitest::append(runs, {0xF0, 0xF0, 0xFF}); // </a></r>, the document's end and one more
    fitest::literalElement(runs, "b");
    fitest::append(runs, {0xFF, 0xFF, 0xF0});
    platform::TraceCapture capture;
    BinaryXMLParser parser;
    ASSERT_TRUE(parser.load(runs));
    ASSERT_TRUE(parser.parseNode());
    ASSERT_TRUE(parser.parseNode());
    EXPECT_EQ(parser.nodeName(), "a");
    EXPECT_EQ(parser.depth(), 1);
    ASSERT_TRUE(parser.parseNode());
    EXPECT_EQ(parser.nodeName(), "b");
    EXPECT_EQ(parser.depth(), 0);
    EXPECT_FALSE(parser.parseNode());

    Bytes single = fitest::header();
    fitest::literalElement(single, "r");
    fitest::literalElement(single, "a");
    fitest::append(single, {0xFF}); // </a></r>
    fitest::literalElement(single, "b");
    fitest::append(single, {0xF0, 0xF0});
    EXPECT_EQ(fitest::decode(single), (Nodes{"r", "a", "b"}));

    Bytes afterEnd = fitest::header();
    fitest::literalElement(afterEnd, "r");
    fitest::append(afterEnd, {0xFF, 0x00, 0x90, 't'}); // </r>, end, <r> by index, a text
    fitest::append(afterEnd, {0xFF});
    EXPECT_EQ(fitest::decode(afterEnd), (Nodes{"r", "r", "#t"}));
    EXPECT_TRUE(capture.lines().empty());
}

// Only the terminators that close the document tell a whole file from one cut between two
// items: data that stops before them is damaged, however sound every item before the cut.
TEST(BinaryXMLParserFailures, DataEndingBeforeTheDocumentsEndFailsThePass) {
    const std::string open = "Binary XML data ends with elements still open";
    const std::string noEnd = "Binary XML data ends before the document's end";
    struct EndCase {
        const char* label;
        Bytes items; // after the header
        Nodes nodes;
        std::string line; // empty: a whole document
    };
    const std::vector<EndCase> cases = {
        {"the root left open", {0x3C, 0x00, 'r'}, {"r"}, open},
        {"a child left open", {0x3C, 0x00, 'r', 0x3C, 0x00, 's'}, {"r", "s"}, open},
        {"a child's text, then the cut",
         {0x3C, 0x00, 'r', 0x3C, 0x00, 's', 0x80, 't'},
         {"r", "s", "#t"},
         open},
        {"an attribute list ended, the element open",
         {0x3C, 0x00, 'r', 0x7C, 0x00, 's', 0x78, 0x00, 'a', 0x00, 'v', 0xF0},
         {"r", "s a=v"},
         open},
        {"the child closed, not the root",
         {0x3C, 0x00, 'r', 0x3C, 0x00, 's', 0xF0},
         {"r", "s"},
         open},
        {"the root closed, not the document", {0x3C, 0x00, 'r', 0xF0}, {"r"}, noEnd},
        {"an element and its list closed by FF at the top",
         {0x7C, 0x00, 'r', 0x78, 0x00, 'a', 0x00, 'v', 0xFF},
         {"r a=v"},
         noEnd},
        {"an item after the document's end, left open",
         {0x3C, 0x00, 'r', 0xFF, 0x00},
         {"r", "r"},
         open},
        {"closed by F0 F0", {0x3C, 0x00, 'r', 0xF0, 0xF0}, {"r"}, ""},
        {"closed by FF", {0x3C, 0x00, 'r', 0x3C, 0x00, 's', 0xF0, 0xFF}, {"r", "s"}, ""},
        {"more terminators than open items", {0x3C, 0x00, 'r', 0xFF, 0xFF, 0xF0}, {"r"}, ""},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.label);
        Bytes bytes = fitest::header();
        fitest::append(bytes, c.items);
        platform::TraceCapture capture;
        BinaryXMLParser parser;
        ASSERT_TRUE(parser.load(bytes));
        EXPECT_EQ(fitest::pass(parser), c.nodes);
        EXPECT_EQ(parser.failed(), !c.line.empty());
        EXPECT_EQ(capture.lines(), c.line.empty() ? Nodes{} : Nodes{c.line});
        // The pass stays ended, and a second one says the same.
        EXPECT_FALSE(parser.parseNode());
        parser.rewind();
        EXPECT_EQ(fitest::pass(parser), c.nodes);
        EXPECT_EQ(parser.failed(), !c.line.empty());
    }
}

// A file with every kind of item, cut at each offset: the cut pass yields a prefix of the
// whole pass's nodes, never a node the whole file does not have, and fails with one line that
// says where the cut fell: inside an item, or between two before the document's end.
TEST(BinaryXMLParserFailures, TruncationAtEveryOffset) {
    std::vector<Bytes> items;
    auto item = [&items](auto&& write) {
        Bytes octets;
        write(octets);
        items.push_back(std::move(octets));
    };
    item([](Bytes& b) { fitest::literalElement(b, "data"); });
    item([](Bytes& b) {
        fitest::literalElement(b, "tile", 0x40);
        fitest::literalAttributeName(b, "id");
        fitest::literalValue(b, "0", true);
        fitest::literalAttributeName(b, "toughness");
        fitest::literalValue(b, std::string(12, 't'), true);
        b.push_back(0xFF);
    });
    items.push_back({0x41, 0x00, 0x40, '1', 0x01, 0x81, 0xFF});
    item([](Bytes& b) { fitest::literalElement(b, "name"); });
    item([](Bytes& b) { fitest::literalChunk(b, "Mine_Length2", true); });
    for (const Bytes& octets : std::vector<Bytes>{
             {0xF0},
             {0x02},
             {0xA0},
             {0xF0},
             {0x02},
             {0x91, 'h', 'i'},
             {0xF0},
             {0x22, 0x00},
             {0xF0}, // element index 35: none, no name
             // <tile id=(value 65: none)> and chunks 17, 1041 and 263185 (none), then the ends.
             {0x41, 0x00, 0xC0, 0x00, 0xF0},
             {0xB0, 0x00},
             {0xB4, 0x00, 0x00},
             {0xB8, 0x00, 0x00, 0x00},
             {0xFF},
             {0xF0}}) {
        items.push_back(octets);
    }
    Bytes whole = fitest::header();
    std::vector<std::size_t> boundaries = {whole.size()};
    for (const Bytes& octets : items) {
        fitest::append(whole, octets);
        boundaries.push_back(whole.size());
    }

    BinaryXMLParser parser;
    ASSERT_TRUE(parser.load(whole));
    const Nodes all = fitest::pass(parser);
    ASSERT_FALSE(parser.failed());
    ASSERT_EQ(all.size(), 14u);
    // The helper other tests cut the data files with finds these very boundaries.
    EXPECT_EQ(fitest::cutsBetweenItems(whole),
              std::vector<std::size_t>(boundaries.begin(), boundaries.end() - 1));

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
        ASSERT_EQ(capture.lines().size(), 1u) << "cut at " << cut;
        const std::string line = capture.lines().front();
        const bool between =
            std::find(boundaries.begin(), boundaries.end(), cut) != boundaries.end();
        if (cut < boundaries.front()) {
            EXPECT_EQ(line, "Binary XML header is cut short");
        } else if (!between) {
            EXPECT_EQ(line, "Binary XML data ends inside an item") << "cut at " << cut;
        } else {
            EXPECT_EQ(line, cut == boundaries.front() || cut == boundaries[boundaries.size() - 2]
                                ? "Binary XML data ends before the document's end"
                                : "Binary XML data ends with elements still open")
                << "cut at " << cut;
        }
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
    EXPECT_EQ(parser.attribute("restricted"), "true");
    EXPECT_EQ(parser.attribute("missing"), std::nullopt);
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

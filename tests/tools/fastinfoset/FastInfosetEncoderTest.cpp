// The data tools' encoder: the documented example files byte for byte, every length and index
// form through the game's reader, and the refusals with their file and line.
#include "fastinfoset/FastInfosetEncoder.h"
#include "fastinfoset/FastInfosetDecoder.h"
#include "fastinfoset/XmlTextReader.h"
#include "fastinfoset/XmlTextWriter.h"
#include "platform/TempFolder.h"
#include "platform/trace/Trace.h"
#include "vorn/utils/BinaryXMLParser.h"
#include "vorn/utils/FiBytes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using fastinfoset::FastInfosetEncoder;
using fastinfoset::XmlNode;
using Bytes = std::vector<std::uint8_t>;

// A file that cannot be opened comes back as an empty string, not as an error, so a wrong path
// shows up later. That is why the octet-for-octet test and the truncation test assert a non-empty
// fixture before they use it.
std::string fixture(const std::string& name) {
    std::ifstream in(std::filesystem::path(SALTVANE_FIXTURES_DIR) / "fi" / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A parse failure is recorded with EXPECT, so the caller still goes on with whatever root holds.
// The name "test.xml" given here is not the one the refusal messages carry; that one is passed to
// the encoder.
XmlNode parse(const std::string& text) {
    fastinfoset::XmlTextReader reader;
    XmlNode root;
    EXPECT_TRUE(reader.parse(text, "test.xml", root)) << reader.error();
    return root;
}

// Goes through the XML text reader first, so a failure here may come from either step; each prints
// its own error.
Bytes encode(const std::string& text) {
    FastInfosetEncoder encoder;
    Bytes bytes;
    EXPECT_TRUE(encoder.encode(parse(text), "test.xml", bytes)) << encoder.error();
    return bytes;
}

// The text must still be well-formed, since parse() expects success: the refusal has to come from
// the encoder and not from the reader. The output must also stay empty, so that no half-written
// document is left behind.
std::string refusal(const std::string& text) {
    FastInfosetEncoder encoder;
    Bytes bytes;
    EXPECT_FALSE(encoder.encode(parse(text), "test.xml", bytes));
    EXPECT_TRUE(bytes.empty());
    return encoder.error();
}

// The game reader's view of the encoded document, as a node listing.
std::vector<std::string> readBack(const Bytes& bytes) {
    fastinfoset::FastInfosetDecoder decoder;
    XmlNode root;
    EXPECT_TRUE(decoder.decode(bytes, root)) << decoder.error();
    return fastinfoset::XmlTextWriter::listNodes(root);
}

TEST(FastInfosetEncoder, WritesTheDocumentedExamplesOctetForOctet) {
    for (const char* name : {"tiles", "names", "sample"}) {
        std::string fi = fixture(std::string(name) + ".fi");
        ASSERT_FALSE(fi.empty()) << name;
        // The octets are compared, not the decoded nodes, so a different but equally valid choice
        // of length or index form fails here.
        EXPECT_EQ(encode(fixture(std::string(name) + ".xml")), Bytes(fi.begin(), fi.end())) << name;
    }
}

TEST(FastInfosetEncoder, RoundTripsThroughTheGameReader) {
    for (const char* name : {"tiles.xml", "names.xml", "sample.xml", "records.xml",
                             "outside-indexed-name.xml", "outside-many-attributes.xml"}) {
        std::string text = fixture(name);
        Bytes bytes = encode(text);
        // The two listings come by separate routes, one through the encoder and the binary
        // decoder, the other straight from the XML text, so a node lost or changed in encoding
        // shows as a difference.
        EXPECT_EQ(readBack(bytes), fastinfoset::XmlTextWriter::listNodes(parse(text))) << name;
        // And back to text: the written XML encodes to the same octets.
        fastinfoset::FastInfosetDecoder decoder;
        XmlNode root;
        ASSERT_TRUE(decoder.decode(bytes, root));
        EXPECT_EQ(readBack(encode(fastinfoset::XmlTextWriter::write(root))), readBack(bytes))
            << name;
    }
}

TEST(FastInfosetEncoder, LengthFormsAtTheirEdges) {
    struct Case {
        std::size_t valueOctets;
        std::size_t textOctets;
        std::size_t nameOctets;
    };
    // Each row sets all three lengths at once. Values of 1 to 8 octets and texts of 1 or 2 fit the
    // shortest length form; 9 and 3 are the first to need an extra length octet. That octet adds
    // 256 more lengths, giving 8 + 256 = 264 and 2 + 256 = 258, the longest the encoder accepts.
    // Names are tried at 63 and at their limit of 64.
    for (const Case& c : std::vector<Case>{{1, 1, 1}, {8, 2, 63}, {9, 3, 64}, {264, 258, 64}}) {
        std::string name(c.nameOctets, 'n');
        std::string value(c.valueOctets, 'v');
        std::string text(c.textOctets, 't');
        // Two identical elements, with the same name for element and attribute: the first puts the
        // strings into the tables and the second can refer to them.
        std::string xml = "<data><" + name + " " + name + "=\"" + value + "\">" + text + "</" +
                          name + "><" + name + " " + name + "=\"" + value + "\">" + text + "</" +
                          name + "></data>";
        Bytes bytes = encode(xml);
        EXPECT_EQ(readBack(bytes), fastinfoset::XmlTextWriter::listNodes(parse(xml)));
        // The repeats went by index: the second element costs a handful of octets.
        std::size_t once = name.size() * 2 + value.size() + text.size();
        // For the last row, once is 64 * 2 + 264 + 258 = 650 and the limit 685, while spelling
        // both elements out would take at least 1300 octets. The name counts twice because it may
        // be written once as an element and once as an attribute.
        EXPECT_LT(bytes.size(), 5 + 20 + once + 10);
    }
}

// Enough distinct names, values and texts to use every index form and to fill each table.
TEST(FastInfosetEncoder, IndexFormsUpToAndPastEachTable) {
    std::string xml = "<data>";
    // Each element adds a new element name, a new attribute value and a new text, so the three
    // tables grow together.
    for (int i = 0; i < 2100; ++i) {
        xml += "<e" + std::to_string(i) + " k=\"" + std::to_string(i) + "\">t" + std::to_string(i) +
               "</e" + std::to_string(i) + ">";
    }
    // Names v and a are reused here, so just values and texts grow. The x and c prefixes keep them
    // apart from the earlier strings, which makes 2100 + 8400 = 10500 distinct values and as many
    // texts.
    for (int i = 0; i < 8400; ++i) {
        xml += "<v a=\"x" + std::to_string(i) + "\">c" + std::to_string(i) + "</v>";
    }
    std::string attributes;
    // Seventy attribute names on one element, all with the same value, so this grows the attribute
    // names and not the values. The element is then written twice to have the second refer back to
    // them.
    for (int i = 0; i < 70; ++i) {
        attributes += " a" + std::to_string(i) + "=\"1\"";
    }
    xml += "<wide" + attributes + "/><wide" + attributes + "/>";
    // Every earlier name, value and text again, now by index (or literally past the table).
    for (int i = 0; i < 2100; i += 7) {
        // The strings must be spelled exactly as in the first pass, or they would be new entries
        // instead of repeats. Steps of 7 and 3 spread the repeats over the whole range of indexes.
        xml += "<e" + std::to_string(i) + " k=\"" + std::to_string(i) + "\">t" + std::to_string(i) +
               "</e" + std::to_string(i) + ">";
    }
    for (int i = 0; i < 8400; i += 3) {
        xml += "<v a=\"x" + std::to_string(i) + "\">c" + std::to_string(i) + "</v>";
    }
    xml += "</data>";
    Bytes bytes = encode(xml);
    EXPECT_EQ(readBack(bytes), fastinfoset::XmlTextWriter::listNodes(parse(xml)));
}

TEST(FastInfosetEncoder, ChunkIndexesPastTheThreeOctetForm) {
    // 263190 distinct texts: the last few repeats need the four-octet chunk index.
    std::string xml = "<data>";
    // An element takes at most 13 characters, three and four for the tags and six digits, so 16
    // apiece leaves room to build the text without reallocating.
    xml.reserve(263200 * 16);
    for (int i = 0; i < 263190; ++i) {
        xml += "<t>" + std::to_string(i) + "</t>";
    }
    // Text i is the i-th distinct one counting from 0, so its table index is i. The numbers sit on
    // both sides of each form's edge: one octet holds 16 indexes (0 to 15), two hold the next 1024
    // (16 to 1039), three the next 262144 (1040 to 263183), and 263184 onwards takes four.
    for (int i : {0, 15, 16, 1039, 1040, 263183, 263184, 263185, 263189}) {
        xml += "<t>" + std::to_string(i) + "</t>";
    }
    xml += "</data>";
    Bytes bytes = encode(xml);
    std::vector<std::string> nodes = readBack(bytes);
    // One line for the root, then an element line and a text line for each t, the nine repeats
    // included; those nine make up the last 18 lines.
    ASSERT_EQ(nodes.size(), 1 + 2 * (263190 + 9));
    std::vector<std::string> tail(nodes.end() - 18, nodes.end());
    std::vector<std::string> expected;
    for (int i : {0, 15, 16, 1039, 1040, 263183, 263184, 263185, 263189}) {
        expected.push_back("  E t");
        expected.push_back("    T " + std::to_string(i));
    }
    EXPECT_EQ(tail, expected);
}

TEST(FastInfosetEncoder, RefusesWhatTheSubsetCannotHold) {
    struct Case {
        std::string xml;
        std::string message;
    };
    // One octet past the 64 that the length test accepts; the 265-octet value and the 259-octet
    // text below are likewise one past their limits.
    std::string longName(65, 'n');
    for (const Case& c : std::vector<Case>{
             {"<data>\n<record id=\"1\">\n<name></name>\n</record></data>",
              "test.xml:3: element <name> is empty"},
             {"<data>\n\n<name/></data>", "test.xml:3: element <name> is empty"},
             {"<data><" + longName + "/></data>", "test.xml:1: element name <" + longName},
             {"<data>\n<x " + longName + "=\"1\"/></data>",
              "test.xml:2: attribute name " + longName},
             {"<data><x a=\"" + std::string(265, 'v') + "\"/></data>",
              "test.xml:1: value of attribute a is longer than 264 octets"},
             {"<data><x>" + std::string(259, 't') + "</x></data>",
              "test.xml:1: text is 259 octets, longer than 258"},
             {"<data><x a=\"\"/></data>", "test.xml:1: attribute a is empty"},
             {"<data><p:x/></data>", "test.xml:1: element <p:x> has a prefix"},
             {"<data><x xmlns=\"u\"/></data>", "test.xml:1: attribute xmlns has a prefix or"},
         }) {
        // rfind with position 0 can match at the start alone, so this is a prefix test, and an
        // expected message may stop before its end, as the long-name ones do.
        EXPECT_EQ(refusal(c.xml).rfind(c.message, 0), 0u) << refusal(c.xml);
    }
    // An empty root is a file with no records, which is fine.
    EXPECT_EQ(readBack(encode("<data/>")), std::vector<std::string>{"E data"});
}

TEST(XmlTextReader, EntitiesCommentsAndErrorsWithTheirLine) {
    // Covers both quote styles, a decimal and a hexadecimal character reference (65 is A, hex 42
    // is B), and a line break inside a value, which is read as a space.
    XmlNode root = parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- c -->\n<d a='&lt;&amp;"
                         "&#65;&#x42;'\tb=\"x\ny\">&quot;&apos;&gt;<!-- in -->\xC3\xA9</d>\n");
    EXPECT_EQ(root.attributes,
              (std::vector<std::pair<std::string, std::string>>{{"a", "<&AB"}, {"b", "x y"}}));
    // The comment inside the content does not split the text: what stands before and after it
    // joins into one child.
    ASSERT_EQ(root.children.size(), 1u);
    EXPECT_EQ(root.children[0].text, "\"'>\xC3\xA9");

    struct Case {
        std::string xml;
        std::string message;
    };
    for (const Case& c : std::vector<Case>{
             {"<d>\n<e></f>\n</d>", "f.xml:2: end tag </f> does not match <e>"},
             {"<d>\n\n&nbsp;</d>", "f.xml:3: unknown entity &nbsp;"},
             {"<d a=\"1\" a=\"2\"/>", "f.xml:1: attribute a given twice"},
             {"<d>\n<![CDATA[x]]></d>", "f.xml:2: CDATA sections are not supported"},
             {"<!DOCTYPE d><d/>", "f.xml:1: document type declarations are not supported"},
             {"<d/>\n<e/>", "f.xml:2: content after the root element"},
             {"<d>\n<e>", "f.xml:2: element <e> is not closed"},
             {"<d>\xC3</d>", "f.xml:1: text is not valid UTF-8"},
             {"<d a=1/>", "f.xml:1: attribute value must be quoted"},
             {"<d>&#0;</d>", "f.xml:1: character reference out of range"},
             {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><d/>",
              "f.xml:1: only UTF-8 text is supported"},
         }) {
        fastinfoset::XmlTextReader reader;
        XmlNode node;
        EXPECT_FALSE(reader.parse(c.xml, "f.xml", node));
        EXPECT_EQ(reader.error(), c.message);
    }
}

// Every fixture file cut at every offset: the game reader never yields a node that the whole
// file does not have, and fails the pass, between items as inside one; the decoder refuses it.
TEST(FastInfosetFixtures, TruncationAtEveryOffsetOfEachFixture) {
    for (const char* name : {"tiles.fi", "names.fi", "sample.fi"}) {
        std::string whole = fixture(name);
        ASSERT_FALSE(whole.empty());
        Bytes bytes(whole.begin(), whole.end());
        // Flattens a parse into one string per node, with attributes appended in order and text
        // marked by #, so that two runs compare as lists. The loop ends on a failure as well as at
        // the end of the data, so failed() is read after it to tell the two apart.
        auto nodesOf = [](const Bytes& data, bool& failed) {
            std::vector<std::string> out;
            platform::TraceCapture quiet;
            vorn::utils::BinaryXMLParser parser;
            parser.load(data);
            while (parser.parseNode()) {
                out.push_back(parser.isTextNode()
                                  ? "#" + std::string(parser.characterData().value_or("?"))
                                  : std::string(parser.nodeName().value_or("?")));
                if (parser.attributes()) {
                    for (const auto& [key, value] : *parser.attributes()) {
                        out.back() +=
                            " " + std::string(key) + "=" + std::string(value.value_or("?"));
                    }
                }
            }
            failed = parser.failed();
            return out;
        };
        // Starts as true so that the check below passes only if the lambda has really set it.
        bool failed = true;
        const std::vector<std::string> all = nodesOf(bytes, failed);
        ASSERT_FALSE(failed);
        for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
            Bytes part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
            std::vector<std::string> nodes = nodesOf(part, failed);
            // Must come before the comparison: std::equal is given no end for the second range and
            // would read past it if the cut file yielded more nodes.
            ASSERT_LE(nodes.size(), all.size());
            EXPECT_TRUE(std::equal(nodes.begin(), nodes.end(), all.begin()))
                << name << " cut at " << cut;
            EXPECT_TRUE(failed) << name << " cut at " << cut;
            fastinfoset::FastInfosetDecoder decoder;
            XmlNode root;
            EXPECT_FALSE(decoder.decode(part, root)) << name << " cut at " << cut;
        }
    }
}

// fi2xml on a data file cut between two items, and on the whole file: a cut one refuses with the
// reader's line and where it stood, and a failure status, and writes no document.
TEST(Fi2xml, ACutDataFileExitsWithAFailureStatus) {
    testing_support::TempFolder folder;
    const std::filesystem::path runtime = SALTVANE_RUNTIME_DIR;
    std::ifstream in(runtime / "ranks.fi", std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(whole.size(), 100u);
    const Bytes bytes(whole.begin(), whole.end());
    const auto cuts = fitest::cutsBetweenItems(bytes);
    ASSERT_FALSE(cuts.empty());
    struct Case {
        std::size_t size;
        int status;
        std::string says;
    };
    // A cut is the number of octets kept, and so also the position the reader reports when it runs
    // out of data.
    const auto openAt = [](std::size_t cut) {
        return "Binary XML data ends with elements still open (at octet " + std::to_string(cut) +
               ")";
    };
    // The front cut keeps 5 octets, the four-octet header and the octet of optional-component
    // flags. No element is open there yet, hence the different message.
    const Case cases[] = {
        {cuts[cuts.size() / 2], 1, openAt(cuts[cuts.size() / 2])},
        // The last octet closes the root and the document at once.
        {cuts.back(), 1, openAt(cuts.back())},
        {cuts.front(), 1, "Binary XML data ends before the document's end (at octet 5)"},
        {whole.size(), 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const auto file = folder.path() / "ranks.fi";
        // The temporary stream is closed at the end of this statement, so the file is complete on
        // disk before fi2xml opens it.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << whole.substr(0, c.size);
        const auto out = folder.path() / "ranks.xml";
        const auto err = folder.path() / "err.txt";
        // A document left by an earlier case would make the existence checks below meaningless.
        std::filesystem::remove(out);
        const std::string command = (runtime / "fi2xml").string() + " " + file.string() + " " +
                                    out.string() + " 2>" + err.string();
        const int status = std::system(command.c_str());
        // std::system returns a wait status, not the exit code, and WEXITSTATUS has a meaning only
        // after a normal exit.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.status);
        const std::string said = testing_support::TempFolder::readFile(err);
        if (c.says.empty()) {
            EXPECT_EQ(said, "");
            EXPECT_TRUE(std::filesystem::exists(out));
        } else {
            EXPECT_NE(said.find(file.string() + ": " + c.says), std::string::npos) << said;
            EXPECT_FALSE(std::filesystem::exists(out));
        }
    }
}

} // namespace

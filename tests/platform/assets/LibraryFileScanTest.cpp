// The scan that takes a library file in without reading its symbols: it finds each symbol's own
// text exactly as the JSON reader reads the file, and it refuses exactly the texts the JSON
// reader refuses, so a file cut short or damaged never gets as far as the game.
#include "platform/assets/LibraryFileScan.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

using namespace platform;
using Json = nlohmann::json;

namespace {
// Compares LibraryFileScan with the JSON reader over real library files, small hand-written texts
// and damaged copies. The real files show that the text the scan cuts out for each section and
// symbol parses to the value the reader finds under the same name. The tables pin down exact
// names, raw texts and error messages. The last test needs only a yes or no from both sides, which
// readerTakes supplies for the reader.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::filesystem::path> realLibrary() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(SALTVANE_SOURCE_DIR) / "assets" / "library")) {
        if (entry.path().extension() == ".json") {
            files.push_back(entry.path());
        }
    }
    // Directory iteration has no set order; sorting makes failures come up in the same order on
    // each machine.
    std::sort(files.begin(), files.end());
    return files;
}

// What the JSON reader says of the text: one object, or not.
bool readerTakes(const std::string& text) {
    // The last argument turns exceptions off: bad text gives a discarded value instead. Valid JSON
    // that isn't an object, such as [1, 2], must count as refused too, hence the second test
    // below.
    const Json doc = Json::parse(text, nullptr, false);
    return !doc.is_discarded() && doc.is_object();
}
} // namespace

TEST(LibraryFileScan, EverySymbolOfTheRealLibraryIsItsOwnTextAsTheReaderReadsIt) {
    const auto files = realLibrary();
    // Together with the symbol total at the end, this stops the test from passing on an empty or
    // nearly empty folder.
    ASSERT_GT(files.size(), 10u);
    std::size_t symbols = 0;
    for (const auto& path : files) {
        const std::string text = readFile(path);
        const LibraryFileScan scan = LibraryFileScan::of(text);
        ASSERT_TRUE(scan.ok()) << path << ": " << scan.error;
        const Json doc = Json::parse(text);
        std::vector<std::string> sections;
        for (const auto& member : scan.sections) {
            sections.push_back(member.name);
            EXPECT_EQ(Json::parse(member.text), doc.at(member.name)) << path << " " << member.name;
        }
        std::vector<std::string> expected;
        for (const auto& [key, value] : doc.items()) {
            expected.push_back(key);
        }
        // The reader's object hands out its keys in sorted order, so only the scan's list, which
        // is in its own order, needs sorting. A section written twice in one file would be listed
        // twice here but once by the reader, and the comparison would fail.
        std::sort(sections.begin(), sections.end());
        EXPECT_EQ(sections, expected) << path;
        const Json none = Json::object();
        // Both branches are const lvalues of the same type, so the reference binds to one of them
        // without a copy. That is why the empty object is a named variable and not a temporary.
        const Json& all = doc.contains("symbols") ? doc.at("symbols") : none;
        ASSERT_EQ(scan.symbols.size(), all.size()) << path;
        for (const auto& member : scan.symbols) {
            // Equal counts and this lookup together show that the two sets of names agree; the
            // lookup also keeps at() below from throwing.
            ASSERT_TRUE(all.contains(member.name)) << path << " " << member.name;
            EXPECT_EQ(Json::parse(member.text), all.at(member.name)) << path << " " << member.name;
        }
        symbols += scan.symbols.size();
    }
    EXPECT_GT(symbols, 500u);
}

TEST(LibraryFileScan, NamesAndValuesOfEveryFormTable) {
    // The expected pairs are compared in order, so they must be listed as they stand in the text.
    // Names are given decoded and values raw: the name a\/b becomes a/b, while the value "x" keeps
    // its quotes and an array keeps its inner spaces.
    struct Case {
        const char* text;
        std::vector<std::pair<std::string, std::string>> symbols;
    };
    // Leading byte order marks are passed over, and a "symbols" section that is an array is
    // accepted but yields no symbols.
    const std::vector<Case> cases = {
        {"{}", {}},
        {"\xEF\xBB\xBF {\"symbols\": {}}", {}},
        {R"({"comment": "x", "symbols": {"A": {"kind": "clip"}, "B": [1, -2.5e+3, true, null]}})",
         {{"A", R"({"kind": "clip"})"}, {"B", "[1, -2.5e+3, true, null]"}}},
        {R"({"symbols": {"Caf\u00e9 \"q\"": "x", "a\/b": 0}})",
         {{"Caf\xC3\xA9 \"q\"", R"("x")"}, {"a/b", "0"}}},
        {"{\"symbols\":{\"\xE2\x82\xAC\":\"\xF0\x9F\x90\x9F\"}}",
         {{"\xE2\x82\xAC", "\"\xF0\x9F\x90\x9F\""}}},
        // Two "symbols" sections: both are taken in, as their names.
        {R"({"symbols": {"A": 1}, "palette": {}, "symbols": {"B": 2}})", {{"A", "1"}, {"B", "2"}}},
        {R"({"symbols": [1, 2]})", {}},
    };
    for (const Case& c : cases) {
        const LibraryFileScan scan = LibraryFileScan::of(c.text);
        ASSERT_TRUE(scan.ok()) << c.text << ": " << scan.error;
        std::vector<std::pair<std::string, std::string>> got;
        for (const auto& member : scan.symbols) {
            got.emplace_back(member.name, std::string(member.text));
        }
        EXPECT_EQ(got, c.symbols) << c.text;
    }
}

TEST(LibraryFileScan, DamageIsRefusedWithTheByteWhereItGoesWrongTable) {
    // The error is looked for as a part of the message, so an entry that starts with "byte" checks
    // the position as well, and the others check only the wording.
    struct Case {
        std::string text;
        const char* error;
        bool readerTakesIt = false; // only the scan's own limit refuses it
    };
    // Positions count bytes from 0, and a text that just stops is reported at its length: the
    // opening {"symbols": {"X": is 18 bytes with its last space, so the error is at byte 18. In
    // {"a": 1} x the object takes bytes 0 to 7 and the stray x is byte 9. A character cut short by
    // a closing quote is not UTF-8, but cut short by the end of the file it counts as ending
    // inside a text.
    const std::vector<Case> cases = {
        {"", "byte 0: the file is not one object"},
        {"[1, 2]", "byte 0: the file is not one object"},
        {R"({"symbols": {"X": )", "byte 18: the file ends where a value should be"},
        {R"({"symbols": {"X": {"kind": "clip"}})", "byte 35: the file ends inside an object"},
        {R"({"a": "cut)", "the file ends inside a text"},
        {R"({"a": 1} x)", "byte 9: more text after the end of the object"},
        {R"({"a": 1,})", "a name in quotes expected"},
        {R"({"a" 1})", "byte 5: ':' expected"},
        {R"({"a": 1 "b": 2})", "',' or '}' expected"},
        {R"({"a": [1 2]})", "',' or ']' expected"},
        {R"({"a": 01})", "',' or '}' expected"},
        {R"({"a": 1.})", "a digit expected after the point"},
        {R"({"a": 1e})", "a digit expected in the exponent"},
        {R"({"a": -})", "a digit expected"},
        {R"({"a": +1})", "not a value"},
        {R"({"a": tru})", "not a value"},
        {R"({"a": nul)", "not a value"},
        {"{\"a\": \"\x01\"}", "a control character inside a text"},
        {R"({"a": "\q"})", "an unknown escape"},
        {R"({"a": "\u12"})", "\\u needs four hex digits"},
        {R"({"a": "\udc00"})", "a lone low surrogate"},
        {R"({"a": "\ud800x"})", "a high surrogate without its low half"},
        {R"({"a": "\ud800\u0041"})", "a high surrogate without its low half"},
        {"{\"a\": \"\xC0\x80\"}", "not UTF-8"},
        {"{\"a\": \"\xED\xA0\x80\"}", "not UTF-8"},
        {"{\"a\": \"\xF4\x90\x80\x80\"}", "not UTF-8"},
        {"{\"a\": \"\xE2\x82\"}", "not UTF-8"},
        {"{\"a\": \"\xE2\x82", "the file ends inside a text"},
        {"{\"a\": " + std::string(300, '[') + std::string(300, ']') + "}", "nested too deep", true},
    };
    for (const Case& c : cases) {
        const LibraryFileScan scan = LibraryFileScan::of(c.text);
        EXPECT_FALSE(scan.ok()) << c.text;
        EXPECT_NE(scan.error.find(c.error), std::string::npos)
            << c.text << " should say: " << c.error << "\n got: " << scan.error;
        EXPECT_TRUE(scan.sections.empty() && scan.symbols.empty()) << "nothing of it is kept";
        // The reader has to refuse the same text, except for the 300 nested arrays, which are
        // valid JSON that only the scan turns down.
        EXPECT_EQ(readerTakes(c.text), c.readerTakesIt) << c.text;
    }
}

// Cut anywhere or scrambled, a real file is refused by the scan exactly when the JSON reader
// refuses it.
TEST(LibraryFileScan, CutsAndScramblesOfARealFileAreRefusedExactlyWhenTheReaderRefusesThem) {
    const std::string text =
        readFile(std::filesystem::path(SALTVANE_SOURCE_DIR) / "assets/library/examples.json");
    ASSERT_GT(text.size(), 1000u);
    // The first cut gives the empty text, which both sides must refuse.
    for (std::size_t cut = 0; cut < text.size(); cut += 7) {
        const std::string part = text.substr(0, cut);
        ASSERT_EQ(LibraryFileScan::of(part).ok(), readerTakes(part)) << "cut at " << cut;
    }
    std::mt19937 random(20270101);
    // Besides punctuation and digits this holds a backslash, letters that can form or spoil
    // escapes and words, control characters and bytes that break UTF-8, so a swap can do damage
    // inside a text as well as between values.
    const std::string swaps = "{}[]\",:0123456789-+.eE\\u tfn\x01\x7F\x80\xBF\xC3\xE2\xED\xF0\xFF";
    int refused = 0;
    for (int round = 0; round < 2000; ++round) {
        std::string scrambled = text;
        const int changes = 1 + static_cast<int>(random() % 3);
        for (int c = 0; c < changes; ++c) {
            scrambled[random() % scrambled.size()] = swaps[random() % swaps.size()];
        }
        const bool takes = readerTakes(scrambled);
        ASSERT_EQ(LibraryFileScan::of(scrambled).ok(), takes) << "round " << round;
        refused += takes ? 0 : 1;
    }
    // A swapped letter inside a text often leaves valid JSON, and then both sides simply accept.
    // At least 501 of the 2000 rounds must end in a refusal, or the agreement above would say
    // little about the error paths.
    EXPECT_GT(refused, 500) << "the scrambles reach the checks";
}

// A library taken in from its folder reads each symbol when it is first asked for: the real
// library gives the same symbols and builds the same objects as one read whole by the JSON
// reader; a symbol's own problem shows when it is asked for; a damaged file is refused whole.
#include "platform/assets/AssetLibrary.h"
#include "platform/display/Bitmap.h"
#include "platform/display/MovieClip.h"
#include "platform/display/SimpleButton.h"
#include "platform/display/TextField.h"
#include "platform/trace/Trace.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <typeinfo>

using namespace platform;
namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// Checks that AssetLibrary, loaded from a folder, builds symbols on demand with the same outcome
// as a library given whole JSON texts. Objects are compared by the text that describe writes for
// them, and small cases run in a temporary Folder that each test fills before loading. Several
// tests depend on the order of calls: a request for one symbol builds it and names its inline
// parts, which changes what symbolNames, unbuilt and problems report afterwards. Where an
// untouched state is needed, a second library is loaded from the same folder.
const fs::path SOURCE_LIBRARY = fs::path(SALTVANE_SOURCE_DIR) / "assets" / "library";
const fs::path SOURCE_BITMAPS = fs::path(SALTVANE_SOURCE_DIR) / "assets" / "bitmaps";

// Binary mode keeps the bytes as they are on disk, without line end conversion.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A temporary library folder that lives as long as the object. The process id keeps test programs
// running side by side apart, and the counter does the same for several folders within one
// process.
struct Folder {
    fs::path root;
    Folder() {
        static int counter = 0;
        root = fs::temp_directory_path() / ("saltvane-first-use-" + std::to_string(::getpid()) +
                                            "-" + std::to_string(counter++));
        fs::create_directories(root / "library");
        fs::create_directories(root / "bitmaps");
    }
    ~Folder() {
        // With an error code, remove_all reports a failed removal there instead of throwing, which
        // in a destructor would end the program.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    void write(const std::string& name, const std::string& text) const {
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement and can be loaded right after. Binary mode matters for the byte positions in
        // the expected error messages.
        std::ofstream(root / "library" / name, std::ios::binary) << text;
    }
    bool load(AssetLibrary& library) const {
        return library.loadFolder(root / "library", root / "bitmaps");
    }
};

// What an instance is made of, as far as the art decides it.
void describe(const DisplayObject& o, std::ostringstream& out, int depth = 0) {
    // typeid on a reference to a polymorphic object gives its real class, so a symbol built as the
    // wrong kind shows up even when its position, scale and other values match.
    out << std::string(depth * 2, ' ') << typeid(o).name() << " '" << o.name() << "' " << o.x()
        << "," << o.y() << " " << o.scaleX() << "x" << o.scaleY() << " r" << o.rotation() << " a"
        << o.alpha() << (o.visible() ? "" : " hidden") << " filters " << o.filters().size();
    if (const auto* clip = dynamic_cast<const MovieClip*>(&o)) {
        out << " frames " << clip->totalFrames();
    }
    if (const auto* text = dynamic_cast<const TextField*>(&o)) {
        out << " text '" << text->text() << "' " << text->textColor();
    }
    if (const auto* picture = dynamic_cast<const Bitmap*>(&o)) {
        // A bitmap without data is written as -1, which no real width can match.
        out << " picture " << (picture->bitmapData() ? picture->bitmapData()->width() : -1);
    }
    if (const auto* button = dynamic_cast<const SimpleButton*>(&o)) {
        out << "\n";
        // Only the up and hit test states are described, and a state that isn't set is left out.
        // The return below skips the shared line end, already written above, and the container
        // step.
        for (const auto& state : {button->upState(), button->hitTestState()}) {
            if (state) {
                describe(*state, out, depth + 1);
            }
        }
        return;
    }
    out << "\n";
    if (const auto* container = dynamic_cast<const DisplayObjectContainer*>(&o)) {
        for (const auto& child : container->children()) {
            describe(*child, out, depth + 1);
        }
    }
}

std::string described(AssetLibrary& library, const std::string& name) {
    auto object = library.create(name);
    if (!object) {
        // Two libraries that both fail to build a symbol would compare as equal here; the real
        // library test relies on its check for an empty problem list to notice that.
        return "<nothing>";
    }
    std::ostringstream out;
    describe(*object, out);
    object->dispose();
    return out.str();
}

} // namespace

TEST(LibraryOnFirstUse, TheRealLibraryGivesTheSymbolsAndObjectsOfTheWholeRead) {
    // The reference: every file read whole by the JSON reader and given to the library as one
    // text each (the palettes first, since any file may use any colour).
    AssetLibrary whole;
    whole.setBitmapFolder(SOURCE_BITMAPS);
    Json palette = Json::object();
    std::vector<Json> docs;
    std::vector<std::string> topNames;
    for (const auto& entry : fs::directory_iterator(SOURCE_LIBRARY)) {
        if (entry.path().extension() == ".json") {
            docs.push_back(Json::parse(readFile(entry.path())));
        }
    }
    for (Json& doc : docs) {
        if (doc.contains("palette")) {
            // Later files win where two palettes use the same name. The section is then taken out
            // of its document, so the colours reach the library only through the merged palette.
            palette.update(doc["palette"]);
            doc.erase("palette");
        }
        if (doc.contains("symbols")) {
            for (const auto& [name, def] : doc["symbols"].items()) {
                topNames.push_back(name);
            }
        }
    }
    // symbolNames gives sorted names, while these were gathered file by file in directory order.
    std::sort(topNames.begin(), topNames.end());
    TraceCapture quiet;
    // The nested braces make an object with one member, {"palette": {...}}, because the inner pair
    // starts with a string.
    ASSERT_TRUE(whole.loadText(Json{{"palette", palette}}.dump(), "palette"));
    for (std::size_t i = 0; i < docs.size(); ++i) {
        ASSERT_TRUE(whole.loadText(docs[i].dump(), "doc" + std::to_string(i)));
    }

    AssetLibrary lazy;
    ASSERT_TRUE(lazy.loadFolder(SOURCE_LIBRARY, SOURCE_BITMAPS));
    // This must come before the first create call: building a symbol adds the names of its inline
    // parts to the list.
    EXPECT_EQ(lazy.symbolNames(), topNames) << "taken in, nothing built: the files' own names";
    EXPECT_TRUE(lazy.problems().empty());

    for (const std::string& name : topNames) {
        ASSERT_EQ(described(lazy, name), described(whole, name)) << name;
    }
    ASSERT_EQ(lazy.templates().size(), whole.templates().size());
    // Samples are names made from a template and don't appear among the files' own names, so they
    // need a round of their own.
    for (const SymbolTemplate& t : lazy.templates()) {
        for (const std::string& sample : t.sampleNames()) {
            EXPECT_EQ(described(lazy, sample), described(whole, sample)) << sample;
        }
    }
    // The loop above has asked for the top names already; this builds whatever is still waiting,
    // so that both libraries can be compared by their full lists of names.
    EXPECT_TRUE(lazy.buildAll());
    EXPECT_EQ(lazy.symbolNames(), whole.symbolNames()) << "every inline part is named now";
    // The message after << is evaluated only when the check fails, so front() isn't called on an
    // empty list.
    EXPECT_TRUE(lazy.problems().empty()) << lazy.problems().front();
}

TEST(LibraryOnFirstUse, InlinePartsPropertiesAndPicturesAreThereBeforeTheirSymbolIsAskedFor) {
    Folder folder;
    fs::copy_file(fs::path(SALTVANE_FIXTURES_DIR) / "png" / "four.png",
                  folder.root / "bitmaps" / "four.png");
    folder.write("a.json", R"({"palette": {"sea": "#103050"}, "symbols": {
        "Panel": {"kind": "clip", "props": {"cellSize": 62}, "children": [
            {"name": "Back", "symbol": {"kind": "shape", "draw": [["fill", "@sea"], ["rect", 0, 0, 9, 9]]}},
            {"name": "Ok", "symbol": {"kind": "button", "up": {"kind": "shape", "draw": [["rect", 0, 0, 1, 1]]}}}]},
        "Four": {"kind": "bitmap", "file": "four.png"}}})");
    AssetLibrary library;
    ASSERT_TRUE(folder.load(library));
    EXPECT_EQ(library.symbolNames(), (std::vector<std::string>{"Four", "Panel"}));

    // The deepest part is asked for first, while Panel is still unbuilt, so the request has to
    // find its way from the path to Panel. Building Panel also names Panel/Back and Panel/Ok, as
    // the list below shows.
    EXPECT_NE(library.symbol("Panel/Ok/up"), nullptr) << "a part two levels down builds its owner";
    EXPECT_NE(library.symbol("Panel/Back"), nullptr);
    EXPECT_EQ(library.symbolNames(),
              (std::vector<std::string>{"Four", "Panel", "Panel/Back", "Panel/Ok", "Panel/Ok/up"}));
    EXPECT_EQ(library.symbol("Panel/Nothing"), nullptr);

    // A new library is needed because the first has already built Panel; here the properties and
    // the picture are the first things asked for.
    AssetLibrary other;
    ASSERT_TRUE(folder.load(other));
    EXPECT_EQ(other.properties("Panel").number("cellSize"), 62);
    EXPECT_TRUE(other.has("Four"));
    ASSERT_NE(other.bitmapData("Four"), nullptr);
    EXPECT_EQ(other.bitmapData("Four")->width(), 2);
}

TEST(LibraryOnFirstUse, ASymbolsOwnProblemShowsWhenItIsAskedForAndTheRestBuilds) {
    Folder folder;
    folder.write("lib.json", R"({"symbols": {
        "Good": {"kind": "text", "text": "fine"},
        "Odd": {"kind": "sprite"},
        "Holder": {"kind": "clip", "children": [{"name": "In", "symbol": "Odd"}]}}})");
    AssetLibrary library;
    ASSERT_TRUE(folder.load(library)) << "nothing is wrong with the file as such";
    // The unknown kind isn't noticed at load, since the file is well-formed and no symbol has been
    // read yet.
    EXPECT_TRUE(library.problems().empty());

    TraceCapture capture;
    EXPECT_EQ(library.create("Odd"), nullptr);
    EXPECT_TRUE(capture.contains("Asset library problem: lib.json: Odd: unknown kind \"sprite\""));
    ASSERT_EQ(library.problems().size(), 1u);
    EXPECT_EQ(library.create("Odd"), nullptr) << "asked again: no symbol, no second report";
    EXPECT_EQ(library.problems().size(), 1u);
    auto holder = library.createAs<MovieClip>("Holder");
    ASSERT_NE(holder, nullptr) << "a clip with a bad child still builds";
    // The failed child is left out of the clip, and its absence adds no problem of its own.
    EXPECT_EQ(holder->getChildByName("In"), nullptr);
    EXPECT_NE(library.create("Good"), nullptr);

    // Building everything at once, as asset-check does, reports every such problem.
    AssetLibrary checked;
    ASSERT_TRUE(folder.load(checked));
    EXPECT_FALSE(checked.buildAll());
    ASSERT_EQ(checked.problems().size(), 1u);
    EXPECT_EQ(checked.problems()[0], "lib.json: Odd: unknown kind \"sprite\"");
    // The result speaks for this call alone: the earlier problem is still in the list, yet nothing
    // new went wrong.
    EXPECT_TRUE(checked.buildAll()) << "nothing is left to build";
}

// What the game does in its early frames: the symbols nobody asked for yet are built a little at
// a time, in file order (not name order), the ones already built passed over.
TEST(LibraryOnFirstUse, BuildingSomeAtATimeGoesInFileOrderAndPassesOverTheBuiltOnes) {
    Folder folder;
    folder.write("a.json",
                 R"({"symbols": {"Odd": {"kind": "sprite"}, "Alpha": {"kind": "text"}}})");
    folder.write("b.json", R"({"symbols": {"Mid": {"kind": "clip", "children": [
        {"name": "In", "symbol": {"kind": "text"}}]}, "Zed": {"kind": "nope"}}})");
    AssetLibrary library;
    ASSERT_TRUE(folder.load(library));
    TraceCapture quiet;
    // Odd, Alpha, Mid and Zed; the inline part of Mid isn't counted until its owner is built.
    EXPECT_EQ(library.unbuilt(), 4u);
    // Odd fails to build but still counts as dealt with, so three remain and it won't be tried
    // again. Name order would have taken Alpha first and left the problem list empty.
    EXPECT_EQ(library.buildSome(0), 3u) << "one at least, however small the budget";
    ASSERT_EQ(library.problems().size(), 1u);
    EXPECT_EQ(library.problems()[0], "a.json: Odd: unknown kind \"sprite\"") << "the file's first";
    // Building Mid here takes it off the count, leaving Alpha and Zed, although its turn in the
    // file order hasn't come.
    EXPECT_NE(library.symbol("Mid"), nullptr) << "asked for out of turn";
    EXPECT_EQ(library.unbuilt(), 2u);
    EXPECT_EQ(library.buildSome(0), 1u) << "Alpha";
    EXPECT_EQ(library.problems().size(), 1u);
    EXPECT_EQ(library.buildSome(0), 0u) << "Mid passed over, Zed built";
    EXPECT_EQ(library.problems().back(), "b.json: Zed: unknown kind \"nope\"");
    // With nothing left, a further call does no work and reports nothing twice.
    EXPECT_EQ(library.buildSome(100), 0u);
    EXPECT_EQ(library.problems().size(), 2u);
    // Odd and Zed are missing from the names because a symbol that failed to build is no longer
    // listed.
    EXPECT_EQ(library.symbolNames(), (std::vector<std::string>{"Alpha", "Mid", "Mid/In"}));
}

TEST(LibraryOnFirstUse, ADamagedFileIsRefusedWholeAndTheOtherFilesStayTable) {
    // The text is 137 bytes long, counting the line break and the eight spaces before "Second".
    // Changing its layout moves the byte positions expected below.
    const std::string good = R"({"symbols": {"First": {"kind": "text", "text": "a"},
        "Second": {"kind": "clip", "children": [{"name": "F", "symbol": "First"}]}}})";
    struct Case {
        const char* label;
        std::string text;
        const char* problem;
    };
    // Cutting 20 bytes leaves 117, which ends just after the s of the name "symbol", so the text
    // is unfinished. Losing only the last brace leaves 136 bytes and an open object. Byte 33 is
    // the e in the first "text" value, replaced by one byte that can't occur in UTF-8. The zeros
    // need std::string with a length, as a plain literal would end at the first of them.
    const std::vector<Case> cases = {
        {"cut inside the second symbol", good.substr(0, good.size() - 20),
         "b.json: not a JSON object (byte 117: the file ends inside a text)"},
        {"cut after the first symbol", good.substr(0, 57),
         "b.json: not a JSON object (byte 57: the file ends inside an object)"},
        {"a brace lost", good.substr(0, good.size() - 1),
         "b.json: not a JSON object (byte 136: the file ends inside an object)"},
        {"a byte of another file", good.substr(0, 33) + "\xFF" + good.substr(34),
         "b.json: not a JSON object (byte 33: not UTF-8)"},
        {"zeros", std::string(64, '\0'),
         "b.json: not a JSON object (byte 0: the file is not one object)"},
        {"empty", "", "b.json: not a JSON object (byte 0: the file is not one object)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Folder folder;
        // One intact file comes before the damaged one and one after it, so the test sees both
        // that earlier symbols survive and that loading goes on.
        folder.write("a.json", R"({"symbols": {"Other": {"kind": "text", "text": "b"}}})");
        folder.write("b.json", c.text);
        folder.write("c.json", R"({"symbols": {"Later": {"kind": "text", "text": "c"}}})");
        AssetLibrary library;
        TraceCapture capture;
        EXPECT_FALSE(folder.load(library));
        ASSERT_EQ(library.problems().size(), 1u);
        EXPECT_EQ(library.problems()[0], c.problem);
        EXPECT_TRUE(capture.contains(std::string("Asset library problem: ") + c.problem));
        // In the three shortened texts First is complete before the damage begins, yet it must not
        // be taken in.
        EXPECT_FALSE(library.has("First")) << "nothing of the damaged file is used";
        EXPECT_NE(library.create("Other"), nullptr);
        EXPECT_NE(library.create("Later"), nullptr);
        // The damaged file left nothing waiting to be built, so this succeeds even though the load
        // failed and its problem stays in the list.
        EXPECT_TRUE(library.buildAll());
    }
}

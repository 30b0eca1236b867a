// The asset library through real JSON and PNG files: instances, shared pixels, properties,
// templates, code classes and every kind of bad input.
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/ClipSymbol.h"
#include "platform/display/Bitmap.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Shape.h"
#include "platform/display/SimpleButton.h"
#include "platform/display/TextField.h"
#include "platform/trace/Trace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Loads libraries from JSON text and from files, then checks the objects made from them and the
// problems reported. This text is the common input: `Loaded` writes it to a temporary folder with
// two pictures and loads both folders, so each test works on a library of its own. Faults in a
// description come out while loading, through `problems()` and the trace. An unknown name, an
// unreadable picture or a clip inside itself shows only when it is asked for, so a TraceCapture
// has to exist before that call.
const char* LIBRARY = R"({
  "palette": {"deep": "#12355B", "foam": "#E8F6FF", "coral": "#FF6F59", "kelp": "#3FA34D", "sun": "#FFD23F"},
  "symbols": {
    "Four": {"kind": "bitmap", "file": "four.png"},
    "Broken": {"kind": "bitmap", "file": "truncated.png"},
    "Missing": {"kind": "bitmap", "file": "nowhere.png"},
    "Caption": {"kind": "text", "text": "Hello", "font": "DejaVu Sans", "size": 18, "color": "@foam",
                "bold": true, "align": "center", "width": 120, "height": 30},
    "Panel": {"kind": "clip", "frames": 2,
      "props": {"moveToTopLayer": ["Label", "Badge"], "cellSize": 62, "mood": "calm"},
      "children": [
        {"name": "Back", "symbol": {"kind": "shape", "draw": [["fill", "@deep"], ["roundRect", 0, 0, 120, 60, 12]]}},
        {"name": "Label", "symbol": "Caption", "x": 0, "y": 15}
      ]},
    "Ok": {"kind": "button", "up": {"kind": "shape", "draw": [["fill", "@sun"], ["rect", 0, 0, 50, 20]]}},
    "Loopy": {"kind": "clip", "children": [{"name": "Again", "symbol": "Loopy"}]}
  },
  "templates": {
    "PolaroidSuit_{icon}": {
      "params": {"colour": {"pick": ["@coral", "@kelp", "@sun"], "by": "icon"}, "label": {"words": "icon"}},
      "overrides": {"PolaroidSuit_Pants": {"colour": "#000001"}},
      "samples": [{"icon": "Pants"}, {"icon": "AndroidBot"}],
      "symbol": {"kind": "clip", "props": {"colour": "{colour}"}, "children": [
        {"name": "Label", "symbol": {"kind": "text", "text": "{label}", "color": "{colour}"}}]}
    },
    "PolaroidSuit_{icon}_Locked": {
      "symbol": {"kind": "clip", "props": {"locked": "{icon}"}, "children": [
        {"name": "Label", "symbol": {"kind": "text", "text": "LOCKED {icon}"}}]}
    },
    "ShadowTile{code}": {
      "params": {"top": {"has": ["code", "1"], "then": "1", "else": "0"},
                 "left": {"has": ["code", "4"], "then": "1", "else": "0"}},
      "symbol": {"kind": "shape", "props": {"top": "{top}", "left": "{left}"},
                 "draw": [["fill", "#000000", "{top}"], ["rect", 0, 0, 124, 12],
                          ["fill", "#000000", "{left}"], ["rect", 0, 0, 12, 124]]}
    }
  }
})";

struct TempLibrary {
    fs::path root;
    TempLibrary() {
        // The process id keeps test programs running side by side apart, and the counter does the
        // same for several folders within one process.
        root = fs::temp_directory_path() / ("saltvane-assets-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(counter()++));
        fs::create_directories(root / "library");
        fs::create_directories(root / "bitmaps");
        // Only these two pictures are copied. The "nowhere.png" that the library text names is
        // left out, so that "Missing" has no file to find.
        for (const char* png : {"four.png", "truncated.png"}) {
            fs::copy_file(fs::path(SALTVANE_FIXTURES_DIR) / "png" / png, root / "bitmaps" / png);
        }
    }
    ~TempLibrary() {
        // The error code keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    void write(const std::string& name, const std::string& text) const {
        // The unnamed stream closes at the end of this statement, so the file is complete before a
        // library reads it.
        std::ofstream(root / "library" / name) << text;
    }
    static int& counter() {
        // One count for the whole process, made on first use.
        static int c = 0;
        return c;
    }
};

struct Loaded {
    // Declared before the library, so it is made first and destroyed last. Pictures are decoded on
    // first use, so the files have to be there for as long as the library may want them.
    TempLibrary files;
    AssetLibrary library;
    Loaded() {
        files.write("lib.json", LIBRARY);
        const bool ok = library.loadFolder(files.root / "library", files.root / "bitmaps");
        std::string problems;
        for (const auto& p : library.problems()) {
            problems += p + "\n";
        }
        // The load must succeed although "Broken", "Missing" and "Loopy" are in it. Their
        // descriptions are well formed, and their faults appear only once the symbols are used.
        EXPECT_TRUE(ok) << problems;
    }
};

std::string labelText(const std::shared_ptr<DisplayObject>& object) {
    auto clip = std::dynamic_pointer_cast<MovieClip>(object);
    auto label = clip ? clip->getChildByNameAs<TextField>("Label") : nullptr;
    return label ? label->text() : "<none>";
}

} // namespace

TEST(AssetLibrary, EveryCreateIsANewIndependentInstance) {
    Loaded l;
    auto a = l.library.createAs<MovieClip>("Panel");
    auto b = l.library.createAs<MovieClip>("Panel");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    auto labelA = a->getChildByNameAs<TextField>("Label");
    auto labelB = b->getChildByNameAs<TextField>("Label");
    ASSERT_TRUE(labelA && labelB);
    EXPECT_NE(labelA, labelB);
    // Both changes are made to `a` alone; the checks on `b` then show that neither the text nor
    // the current frame is shared.
    labelA->setText("Changed");
    a->gotoAndStop(2);
    EXPECT_EQ(labelB->text(), "Hello");
    EXPECT_EQ(b->currentFrame(), 1);
    EXPECT_EQ(a->timeline(), b->timeline()) << "the timeline itself is shared";
    EXPECT_EQ(labelA->y(), 15);
    EXPECT_EQ(a->symbolName(), "Panel");
}

TEST(AssetLibrary, KindsBuildTheirDisplayObjects) {
    Loaded l;
    auto caption = l.library.createAs<TextField>("Caption");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), "Hello");
    // "@foam" in the description is looked up in the palette, where it is #E8F6FF.
    EXPECT_EQ(caption->textColor(), 0xE8F6FFu);
    EXPECT_EQ(caption->defaultTextFormat().size, 18);
    EXPECT_EQ(caption->defaultTextFormat().bold, true);
    EXPECT_EQ(caption->defaultTextFormat().align, TextAlign::Center);
    EXPECT_EQ(caption->fieldWidth(), 120);
    auto button = l.library.createAs<SimpleButton>("Ok");
    ASSERT_NE(button, nullptr);
    // Missing states show the up look, each its own instance.
    ASSERT_TRUE(button->upState() && button->overState() && button->downState());
    EXPECT_NE(button->upState(), button->overState());
    // "Ok" describes only its up state, a shape, so the over state must be a shape as well.
    EXPECT_NE(std::dynamic_pointer_cast<Shape>(button->overState()), nullptr);
    auto panel = l.library.createAs<MovieClip>("Panel");
    auto back = std::dynamic_pointer_cast<Shape>(panel->getChildByName("Back"));
    ASSERT_NE(back, nullptr) << "an inline symbol";
    // The width of the rounded rectangle that "Back" draws, from 0 to 120.
    EXPECT_EQ(back->graphics().bounds().width, 120);
}

TEST(AssetLibrary, BitmapSymbolsSharePixelsBetweenInstances) {
    Loaded l;
    auto a = l.library.createAs<Bitmap>("Four");
    auto b = l.library.createAs<Bitmap>("Four");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    ASSERT_NE(a->bitmapData(), nullptr);
    // These compare the pixel objects themselves: two Bitmaps and the library's own lookup all
    // give the same one.
    EXPECT_EQ(a->bitmapData(), b->bitmapData());
    EXPECT_EQ(l.library.bitmapData("Four"), a->bitmapData());
    const auto& px = *a->bitmapData();
    EXPECT_EQ(px.width(), 2);
    EXPECT_EQ(px.getPixel32(0, 0), 0xFFFF0000u);
    // Pixels are 32 bits with alpha in the top byte, then red, green and blue. Shifting by 24
    // leaves alpha, here 0x80 or about half, and shifting by 8 and masking leaves green.
    EXPECT_EQ(px.getPixel32(1, 0) >> 24, 0x80u);
    EXPECT_EQ((px.getPixel32(1, 0) >> 8) & 0xFF, 0xFFu);
    // Only alpha is checked, since the colour of a fully transparent pixel does not show.
    EXPECT_EQ(px.getPixel32(0, 1) >> 24, 0u);
    EXPECT_EQ(px.getPixel32(1, 1), 0xFFFFFFFFu);
}

TEST(AssetLibrary, ALibraryFromTwoFoldersReadsEachPictureFromItsOwn) {
    // Pictures are decoded on first use, after both folders are in; the sheet's picture lies
    // only in the first folder.
    AssetLibrary library;
    ASSERT_TRUE(library.loadFolder(fs::path(SALTVANE_FIXTURES_DIR) / "sheet-library",
                                   fs::path(SALTVANE_FIXTURES_DIR) / "png"));
    TempLibrary files;
    files.write("lib.json", R"({"symbols": {"Four": {"kind": "bitmap", "file": "four.png"}}})");
    ASSERT_TRUE(library.loadFolder(files.root / "library", files.root / "bitmaps"));
    // Both folders are loaded by now, so a library that remembered only the latest picture folder
    // would look for the sheet in the wrong place and find nothing.
    const auto sheet = library.bitmapData("Test_NumberedSheet");
    const auto four = library.bitmapData("Four");
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(sheet->width(), 129);
    EXPECT_EQ(four->width(), 2);
}

TEST(AssetLibrary, UnknownNamesAndBrokenPicturesAreSafe) {
    Loaded l;
    // Set up after the library has loaded, so the messages it holds come from the calls below.
    TraceCapture capture;
    EXPECT_EQ(l.library.create("Nope"), nullptr);
    EXPECT_TRUE(capture.contains("Asset not found: Nope"));
    EXPECT_FALSE(l.library.has("Nope"));
    // A known symbol of another kind gives nullptr as an unknown one does, but with its own
    // message.
    EXPECT_EQ(l.library.bitmapData("Panel"), nullptr);
    EXPECT_TRUE(capture.contains("Asset is not a bitmap: Panel"));

    for (const char* name : {"Broken", "Missing"}) {
        auto picture = l.library.createAs<Bitmap>(name);
        ASSERT_NE(picture, nullptr) << name << ": a placeholder stands in";
        ASSERT_NE(picture->bitmapData(), nullptr) << name;
        EXPECT_EQ(picture->bitmapData()->width(), 8) << name;
        EXPECT_EQ(l.library.bitmapData(name), nullptr) << name;
    }
    EXPECT_TRUE(capture.contains("PNG not readable: truncated.png"));
    EXPECT_TRUE(capture.contains("Bitmap file not readable: nowhere.png for Missing"));

    // A clip inside itself stops at a safe depth.
    EXPECT_NE(l.library.create("Loopy"), nullptr);
    EXPECT_TRUE(capture.contains("Asset nesting too deep: Loopy"));
}

TEST(AssetLibrary, CustomProperties) {
    Loaded l;
    const SymbolProperties& p = l.library.properties("Panel");
    EXPECT_EQ(p.names("moveToTopLayer"), (std::vector<std::string>{"Label", "Badge"}));
    EXPECT_EQ(p.number("cellSize"), 62);
    EXPECT_EQ(p.text("mood"), "calm");
    // A property that is there but is not a number gives the fallback, here -1. In the same way,
    // asking for names where a number is stored gives an empty list.
    EXPECT_EQ(p.number("mood", -1), -1);
    EXPECT_TRUE(p.names("cellSize").empty());
    // An unknown symbol has an empty set of properties, so callers need not check the name first.
    EXPECT_TRUE(l.library.properties("Nope").empty());
}

TEST(AssetLibrary, TemplatesMakeFamiliesOfSymbolsTable) {
    struct Case {
        const char* name;
        const char* label;
        const char* prop;
        const char* value;
    };
    // "words" splits at capitals and turns underscores into spaces: "AndroidBot" gives "Android
    // Bot". "PolaroidSuit_Pants_Locked" fits both suit patterns, and the one with the longer fixed
    // text has to win, or its label would not begin with "LOCKED". For tiles, "has" looks for a
    // character in the code: "14" contains "1", so top is "1"; "23" has no "4", so left is "0".
    const std::vector<Case> cases = {
        {"PolaroidSuit_Pants", "Pants", "colour", "#000001"},
        {"PolaroidSuit_AndroidBot", "Android Bot", "", ""},
        {"PolaroidSuit_Deep_Sea_Queen", "Deep Sea Queen", "", ""},
        {"PolaroidSuit_Pants_Locked", "LOCKED Pants", "locked", "Pants"},
        {"ShadowTile14", "<none>", "top", "1"},
        {"ShadowTile23", "<none>", "left", "0"},
        {"ShadowTileA4", "<none>", "left", "1"},
    };
    Loaded l;
    for (const Case& k : cases) {
        auto object = l.library.create(k.name);
        ASSERT_NE(object, nullptr) << k.name;
        EXPECT_EQ(labelText(object), k.label) << k.name;
        // An empty property name marks a case that checks only the label.
        if (*k.prop) {
            EXPECT_EQ(l.library.properties(k.name).text(k.prop), k.value) << k.name;
        }
        EXPECT_NE(l.library.create(k.name), object)
            << k.name << ": templates give new instances too";
    }
    // The colour picked from the palette depends on the name alone.
    const std::string bot = l.library.properties("PolaroidSuit_AndroidBot").text("colour");
    EXPECT_TRUE(bot == "@coral" || bot == "@kelp" || bot == "@sun") << bot;
    // A second library reads the same text and must pick the same colour, so the choice cannot
    // depend on load order, on earlier symbols or on chance.
    AssetLibrary again;
    again.loadText(LIBRARY, "again.json");
    EXPECT_EQ(again.properties("PolaroidSuit_AndroidBot").text("colour"), bot);
    auto text = std::dynamic_pointer_cast<MovieClip>(l.library.create("PolaroidSuit_Pants"))
                    ->getChildByNameAs<TextField>("Label");
    // The override for this one name replaces the picked colour, and the new value reaches the
    // text inside the clip as well as the property.
    EXPECT_EQ(text->textColor(), 0x000001u);

    TraceCapture capture;
    EXPECT_EQ(l.library.create("PolaroidSuit_"), nullptr)
        << "a parameter takes one character at least";
    EXPECT_TRUE(capture.contains("Asset not found: PolaroidSuit_"));
}

TEST(AssetLibrary, CodeClassesRegisterUnderSymbolNames) {
    // Inherits MovieClip's constructors, so it can be built on a timeline as a plain clip is.
    class PanelClip : public MovieClip {
    public:
        using MovieClip::MovieClip;
        int extra = 7;
    };
    Loaded l;
    const Symbol* seen = nullptr;
    // The factory is handed the symbol's description, or nullptr when the library has none under
    // that name. Passing the timeline on gives the new object its children; without it, "Label"
    // would not be there.
    l.library.registerClass("Panel", [&](const Symbol* data) -> std::shared_ptr<DisplayObject> {
        seen = data;
        return make<PanelClip>(data ? data->timeline() : nullptr);
    });
    // "CodeOnly" stands nowhere in the library text, so a class can be registered without any
    // description and still be created and found by `has`.
    l.library.registerClass("CodeOnly", [](const Symbol* data) -> std::shared_ptr<DisplayObject> {
        EXPECT_EQ(data, nullptr);
        return make<Sprite>();
    });
    auto panel = std::dynamic_pointer_cast<PanelClip>(l.library.create("Panel"));
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->name(), "Panel");
    EXPECT_NE(panel->getChildByName("Label"), nullptr) << "the library starts the class's timeline";
    EXPECT_NE(l.library.create("CodeOnly"), nullptr);
    EXPECT_TRUE(l.library.has("CodeOnly"));

    // Timelines that place the name get the class too.
    l.library.loadText(R"({"symbols": {"Screen": {"kind": "clip", "children": [
        {"name": "P", "symbol": "Panel"}]}}})",
                       "more.json");
    // "Screen" was loaded after the class was registered and places "Panel" by name, so its child
    // is made by the same factory as a direct create.
    auto screen = l.library.createAs<MovieClip>("Screen");
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(screen->getChildByNameAs<PanelClip>("P"), nullptr);
    // The description itself stays, so the name goes back to giving an object that is not a
    // PanelClip.
    l.library.unregisterClass("Panel");
    EXPECT_EQ(std::dynamic_pointer_cast<PanelClip>(l.library.create("Panel")), nullptr);
}

TEST(AssetLibrary, ClipsOutliveTheirLibrary) {
    std::shared_ptr<MovieClip> clip;
    {
        AssetLibrary library;
        library.loadText(R"({"symbols": {"Dot": {"kind": "shape", "draw": [["rect", 0, 0, 1, 1]]},
            "Late": {"kind": "clip", "frames": 3, "children": [{"name": "D", "symbol": "Dot", "frames": [3, 3]}]}}})",
                         "late.json");
        // "Dot" is placed on frame 3 only, so the clip starts on frame 1 without it. The library
        // is destroyed at the end of this block, before the child is ever needed.
        clip = library.createAs<MovieClip>("Late");
    }
    TraceCapture capture;
    clip->gotoAndStop(3);
    // The clip still moves to frame 3 but leaves the child out, and the trace names the symbol it
    // could not place.
    EXPECT_EQ(clip->getChildByName("D"), nullptr);
    EXPECT_TRUE(capture.contains("Asset library gone, cannot place: Dot"));
}

TEST(AssetLibrary, BadDescriptionsAreReportedAndTheRestLoadsTable) {
    struct Case {
        const char* json;
        const char* problem;
    };
    // Each case pairs one faulty text with part of the message it must give. "frames" of 0, 2.5
    // and 1e12 share a message, so whole numbers outside the allowed range are refused as well as
    // fractions. Frame numbers elsewhere are held to the clip: a label on 4 of 3 frames, a script
    // on 9 of 3, and a key on 1 for a child placed from 2 to 4 are all reported.
    const std::vector<Case> cases = {
        {R"({"symbols": {"X": {"frames": 2}}})", "X: no \"kind\""},
        {R"({"symbols": {"X": {"kind": "sprite"}}})", "X: unknown kind \"sprite\""},
        {R"({"symbols": {"X": {"kind": "clip", "frames": 0}}})",
         "X: \"frames\" must be a whole number"},
        {R"({"symbols": {"X": {"kind": "clip", "frames": 2.5}}})",
         "X: \"frames\" must be a whole number"},
        {R"({"symbols": {"X": {"kind": "clip", "frames": 1e12}}})",
         "X: \"frames\" must be a whole number"},
        {R"({"symbols": {"X": {"kind": "clip", "frames": 3, "labels": {"a": 4}}}})",
         "label \"a\" is not on a frame"},
        {R"({"symbols": {"X": {"kind": "clip", "frames": 3, "scripts": {"9": ["stop"]}}}})",
         "script frame \"9\""},
        {R"({"symbols": {"X": {"kind": "clip", "scripts": {"1": ["stop:now"]}}}})",
         "takes no argument"},
        {R"({"symbols": {"X": {"kind": "clip", "scripts": {"1": ["gotoAndPlay:nowhere"]}}}})",
         "no label \"nowhere\""},
        {R"({"symbols": {"X": {"kind": "clip", "scripts": {"1": ["goto And Play"]}}}})",
         "Unknown frame action"},
        {R"({"symbols": {"X": {"kind": "clip", "scripts": {"1": ["ancestorEvent:x:y"]}}}})",
         "ancestorEvent:LEVELS:NAME"},
        {R"({"symbols": {"X": {"kind": "clip", "scripts": {"1": [7]}}}})", "actions are texts"},
        {R"({"symbols": {"X": {"kind": "clip", "frames": 4, "children": [{"name": "c", "symbol": "D", "frames": [3, 9]}]}}})",
         "\"frames\" must be [first, last]"},
        {R"({"symbols": {"X": {"kind": "clip", "children": [{"name": "c"}]}}})",
         "child c has no \"symbol\""},
        {R"({"symbols": {"X": {"kind": "clip", "frames": 5, "children": [{"symbol": "D", "frames": [2, 4], "keys": [{"frame": 1}]}]}}})",
         "inside the child's span"},
        {R"({"symbols": {"X": {"kind": "clip", "children": [{"symbol": "D", "wobble": 3}]}}})",
         "unknown field \"wobble\""},
        {R"({"symbols": {"X": {"kind": "clip", "children": [{"symbol": "D", "tween": "bouncy"}]}}})",
         "tween is none"},
        {R"({"symbols": {"X": {"kind": "shape", "draw": [["fill", "@nothere"]]}}})",
         "needs a colour"},
        {R"({"symbols": {"X": {"kind": "shape", "draw": [["rect", 1, 2]]}}})",
         "wrong number of values"},
        {R"({"symbols": {"X": {"kind": "shape", "draw": [["spiral", 1]]}}})", "unknown step"},
        {R"({"symbols": {"X": {"kind": "shape", "draw": [["linear", ["#000000"], [1], [0], 0, 0, 0, 1, 1]]}}})",
         "at least two"},
        {R"({"symbols": {"X": {"kind": "bitmap", "file": "../etc/passwd"}}})", "plain name"},
        {R"({"symbols": {"X": {"kind": "text", "size": -3}}})", "bad \"size\""},
        {R"({"symbols": {"X": {"kind": "text", "align": "middle"}}})", "\"align\" is left"},
        {R"({"symbols": {"X": {"kind": "button"}}})", "needs at least an \"up\""},
        {R"({"symbols": {"X": {"kind": "clip", "props": {"p": {"a": 1}}}}})", "property \"p\""},
        {R"({"symbols": {"X": {"kind": "clip", "filters": [{"type": "emboss"}]}}})",
         "filter needs \"type\""},
        {R"({"symbols": {"D": {"kind": "clip"}, "X": {"kind": "clip"}}, "symbols2": {}})",
         "unknown section \"symbols2\""},
        {R"({"templates": {"Plain": {"symbol": {"kind": "clip"}}}})",
         "template pattern has no parameter"},
        {R"({"templates": {"A{x}{y}": {"symbol": {"kind": "clip"}}}})", "need text between them"},
        {R"({"templates": {"A{x}": {"params": {"c": {"pick": []}}, "symbol": {"kind": "clip"}}}})",
         "\"pick\" needs a list"},
        {R"({"palette": {"odd": "blue"}})", "palette colour \"odd\""},
        {R"([1, 2, 3])", "not a JSON object"},
        {R"({"symbols": {"X": )", "not a JSON object"},
    };
    for (const Case& k : cases) {
        AssetLibrary library;
        TraceCapture capture;
        // Loaded first and without faults. It also supplies the "D" that several cases place as a
        // child, so that their only fault is the one being tested.
        library.loadText(R"({"symbols": {"D": {"kind": "shape", "draw": []}}})", "good.json");
        EXPECT_FALSE(library.loadText(k.json, "bad.json")) << k.json;
        bool found = false;
        for (const auto& p : library.problems()) {
            // Looks through all the problems for part of the text, because one fault may lead to
            // others and the full message says more than the case gives.
            found = found || p.find(k.problem) != std::string::npos;
        }
        EXPECT_TRUE(found) << k.json << " should report: " << k.problem
                           << (library.problems().empty()
                                   ? ""
                                   : "\n got: " + library.problems().front());
        EXPECT_TRUE(capture.contains("Asset library")) << k.json;
        // "D" came from the earlier text, so a faulty load must not take away what the library
        // already had.
        EXPECT_NE(library.create("D"), nullptr) << "good symbols stay";
    }
    // One name twice: the first wins.
    AssetLibrary library;
    // Both descriptions are valid alone and differ only in their text, which is what shows whose
    // was kept.
    library.loadText(R"({"symbols": {"D": {"kind": "text", "text": "first"}}})", "a.json");
    EXPECT_FALSE(
        library.loadText(R"({"symbols": {"D": {"kind": "text", "text": "second"}}})", "b.json"));
    EXPECT_EQ(library.createAs<TextField>("D")->text(), "first");
    // A problem names the file first, then the symbol, then the fault. The latest is last, and it
    // points at the second file, whose definition was turned down.
    EXPECT_EQ(library.problems().back(), "b.json: D: defined twice");
}

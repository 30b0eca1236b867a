// Truncated and scrambled library files: every one gives problems or symbols, never a crash.
#include "platform/assets/AssetLibrary.h"
#include "platform/display/DisplayObject.h"
#include "platform/trace/Trace.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

using namespace platform;

namespace {
// Feeds an asset library cut and scrambled copies of examples.json and builds each symbol and
// template sample it can still name. loadAndBuild makes a new library for each text, so damage
// doesn't carry over from one round to the next. Its load and create results go unchecked, since a
// refusal is as good an outcome as a symbol.
std::string readSource(const std::string& rel) {
    std::ifstream in(std::string(SALTVANE_SOURCE_DIR) + "/" + rel);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Loads `text` next to the real palette and builds everything it names.
void loadAndBuild(const std::string& palette, const std::string& text) {
    AssetLibrary library;
    library.setBitmapFolder(std::string(SALTVANE_SOURCE_DIR) + "/assets/bitmaps");
    library.loadText(palette, "palette.json");
    library.loadText(text, "scrambled.json");
    for (const std::string& name : library.symbolNames()) {
        if (auto object = library.create(name)) {
            object->dispose();
        }
    }
    for (const SymbolTemplate& t : library.templates()) {
        for (const std::string& sample : t.sampleNames()) {
            library.create(sample);
        }
    }
}
} // namespace

TEST(HostileLibrary, TruncatedAndScrambledFilesAreSafe) {
    const std::string palette = readSource("assets/library/palette.json");
    const std::string examples = readSource("assets/library/examples.json");
    // An unreadable file comes back as empty text, which would give no cuts at all and a modulo by
    // zero in the scrambling below.
    ASSERT_GT(examples.size(), 1000u);
    TraceCapture quiet;
    for (size_t cut = 0; cut < examples.size(); cut += 61) {
        loadAndBuild(palette, examples.substr(0, cut));
    }
    // The fixed seed repeats the same damage on each run, so a crash can be reproduced.
    std::mt19937 random(20261227);
    const std::string swaps = "{}[]\",:0123456789-.e@#^ ";
    for (int round = 0; round < 300; ++round) {
        std::string text = examples;
        const int changes = 1 + int(random() % 4);
        for (int c = 0; c < changes; ++c) {
            text[random() % text.size()] = swaps[random() % swaps.size()];
        }
        loadAndBuild(palette, text);
    }
    SUCCEED();
}

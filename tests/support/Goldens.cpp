// Comparing with the goldens, rewriting them on request, and running the real program headless.
#include "support/Goldens.h"

#include <cairo.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace testing_support {

namespace {

// A file that cannot be opened reads as an empty string, not as an error, so a run that left no
// log gives an empty log. Binary mode keeps the bytes as they are on disk, which the exact text
// comparison needs.
std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Makes the folder first, since opening a stream for writing does not create one. The unnamed
// stream is closed at the end of its statement, so the text is on disk before a caller starts the
// program that reads it.
void writeAll(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Makes one shell word of any text. Inside single quotes the shell treats just the single quote as
// special, so each one closes the quotes, adds an escaped quote and opens them again: it's becomes
// 'it'\''s'. An empty word still gives '', which the shell passes on as an empty argument.
std::string quoted(const std::string& word) {
    std::string out = "'";
    for (char c : word) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

// A PNG as 32-bit pixels, or nothing when it cannot be read.
struct Image {
    // Null stands for an unreadable picture. Callers test this before they ask for a size or a
    // pixel, because the methods below pass it straight to cairo.
    cairo_surface_t* surface = nullptr;
    explicit Image(const std::filesystem::path& path) {
        surface = cairo_image_surface_create_from_png(path.c_str());
        // On failure cairo hands back a surface in an error state, not null, so the status has to
        // be asked. That surface is released and replaced by null, which leaves callers a single
        // thing to test.
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            surface = nullptr;
        } else {
            // Cairo asks for a flush before its pixel memory is read directly, as at() does.
            cairo_surface_flush(surface);
        }
    }
    ~Image() {
        if (surface != nullptr) {
            cairo_surface_destroy(surface);
        }
    }
    // A copy would hold the same surface, and both destructors would release it.
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    int width() const { return cairo_image_surface_get_width(surface); }
    int height() const { return cairo_image_surface_get_height(surface); }
    std::uint32_t at(int x, int y) const {
        // The row is found in bytes through the stride, which may be larger than four times the
        // width. x and y are not checked and must lie inside the picture.
        const auto* row = cairo_image_surface_get_data(surface) +
                          static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(surface);
        return reinterpret_cast<const std::uint32_t*>(row)[x];
    }
};

// The largest difference among the four bytes of a pixel, not their sum. For 0xFF102030 against
// 0xFF182028 the bytes differ by 0, 8, 0 and 8, so the result is 8, which a tolerance of 8 still
// accepts. The casts to int let a difference go below zero before abs; unsigned values would wrap
// round.
int channelDistance(std::uint32_t a, std::uint32_t b) {
    int most = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        most = std::max(most, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    }
    return most;
}

} // namespace

bool updatingGoldens() {
    const char* flag = std::getenv("SALTVANE_UPDATE_GOLDENS");
    // The value has to be exactly 1: an empty value, 0 or true leaves the goldens alone and
    // compares as usual.
    return flag != nullptr && std::string(flag) == "1";
}

std::filesystem::path goldenPath(const std::string& file) {
    return std::filesystem::path(SALTVANE_SOURCE_DIR) / "tests" / "goldens" / file;
}

std::filesystem::path goldenOutDir() {
    // A sibling of the runtime folder: with /b/run as the runtime folder this is
    // /b/tests/goldens-out.
    return std::filesystem::path(SALTVANE_RUNTIME_DIR).parent_path() / "tests" / "goldens-out";
}

::testing::AssertionResult matchesPngGolden(const std::string& file,
                                            const std::filesystem::path& actual,
                                            PixelTolerance tolerance) {
    const Image seen(actual);
    // Tested before the update branch, so that an unreadable picture does not replace a golden.
    if (seen.surface == nullptr) {
        return ::testing::AssertionFailure() << "no readable image at " << actual;
    }
    const auto golden = goldenPath(file);
    // Comes before the test for a missing golden, which lets an update run write a golden for the
    // first time. No comparison takes place in such a run.
    if (updatingGoldens()) {
        std::filesystem::create_directories(golden.parent_path());
        std::filesystem::copy_file(actual, golden,
                                   std::filesystem::copy_options::overwrite_existing);
        return ::testing::AssertionSuccess() << "rewrote " << golden;
    }
    if (!std::filesystem::exists(golden)) {
        return ::testing::AssertionFailure()
               << "no golden " << golden << " (./dev test --update-goldens writes it)";
    }
    return pngsMatch(golden, actual, tolerance, file);
}

::testing::AssertionResult pngsMatch(const std::filesystem::path& golden,
                                     const std::filesystem::path& actual, PixelTolerance tolerance,
                                     const std::string& file) {
    const Image seen(actual);
    const Image expected(golden);
    // When neither picture can be read, the message names the actual one.
    if (seen.surface == nullptr || expected.surface == nullptr) {
        return ::testing::AssertionFailure()
               << file << ": no readable image at " << (seen.surface ? golden : actual);
    }
    // Sizes must be equal whatever the tolerance. The loop below also relies on it, as it reads
    // both pictures with the same x and y.
    if (seen.width() != expected.width() || seen.height() != expected.height()) {
        return ::testing::AssertionFailure()
               << file << ": " << seen.width() << "x" << seen.height() << " against the golden's "
               << expected.width() << "x" << expected.height();
    }
    const int w = seen.width();
    const int h = seen.height();
    // The difference map is filled during the count, before it is known whether it will be needed;
    // both ways out below release it.
    cairo_surface_t* map = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    auto* mapData = cairo_image_surface_get_data(map);
    const int mapStride = cairo_image_surface_get_stride(map);
    long differing = 0;
    int worst = 0;
    for (int y = 0; y < h; ++y) {
        auto* mapRow = reinterpret_cast<std::uint32_t*>(mapData + std::ptrdiff_t(y) * mapStride);
        for (int x = 0; x < w; ++x) {
            const int distance = channelDistance(seen.at(x, y), expected.at(x, y));
            worst = std::max(worst, distance);
            const bool differs = distance > tolerance.channel;
            differing += differs;
            // Differences in red over a faded copy of the golden.
            const std::uint32_t grey = ((expected.at(x, y) >> 8) & 0xFF) / 4 + 0x40;
            // The fade takes a quarter of the golden's green byte and adds 0x40: green 0 gives 64
            // and green 255 gives 63 + 64 = 127. The backdrop thus stays between black and
            // mid-grey, and the full red stands out on it.
            mapRow[x] = differs ? 0xFFFF0000u : (0xFF000000u | grey << 16 | grey << 8 | grey);
        }
    }
    // The pixels were written behind cairo's back, so it must be told before it saves the surface.
    cairo_surface_mark_dirty(map);
    // A 960x640 picture has 614400 pixels, so the default share of 0.002 allows 1228.8: 1228
    // differing pixels pass and 1229 fail.
    const double share = double(differing) / (double(w) * h);
    if (share <= tolerance.share) {
        cairo_surface_destroy(map);
        return ::testing::AssertionSuccess();
    }
    const auto out = goldenOutDir();
    std::filesystem::create_directories(out);
    // Drops folder and extension: menu.png leaves menu.actual.png and menu.diff.png. Files with
    // these names from an earlier failure are replaced, but a later pass does not delete them.
    const auto stem = std::filesystem::path(file).stem().string();
    std::filesystem::copy_file(actual, out / (stem + ".actual.png"),
                               std::filesystem::copy_options::overwrite_existing);
    cairo_surface_write_to_png(map, (out / (stem + ".diff.png")).c_str());
    cairo_surface_destroy(map);
    return ::testing::AssertionFailure()
           << file << ": " << differing << " pixels (" << share * 100 << "%) differ by more than "
           << tolerance.channel << " (largest " << worst << "), allowed " << tolerance.share * 100
           << "%; see " << (out / (stem + ".actual.png")) << " and its .diff.png";
}

::testing::AssertionResult matchesTextGolden(const std::string& file, const std::string& actual) {
    const auto golden = goldenPath(file);
    if (updatingGoldens()) {
        writeAll(golden, actual);
        return ::testing::AssertionSuccess() << "rewrote " << golden;
    }
    if (!std::filesystem::exists(golden)) {
        return ::testing::AssertionFailure()
               << "no golden " << golden << " (./dev test --update-goldens writes it)";
    }
    const std::string expected = readAll(golden);
    // The whole texts decide. The line-by-line walk below starts once they are known to differ,
    // and serves to find the place for the message.
    if (expected == actual) {
        return ::testing::AssertionSuccess();
    }
    std::istringstream a(actual);
    std::istringstream e(expected);
    std::string seenLine;
    std::string goldenLine;
    int line = 0;
    while (true) {
        ++line;
        const bool moreSeen = static_cast<bool>(std::getline(a, seenLine));
        const bool moreGolden = static_cast<bool>(std::getline(e, goldenLine));
        if (!moreSeen || !moreGolden || seenLine != goldenLine) {
            writeAll(goldenOutDir() / (file + ".actual"), actual);
            return ::testing::AssertionFailure()
                   << file << " line " << line << ": golden "
                   << (moreGolden ? "\"" + goldenLine + "\"" : std::string("ends")) << ", now "
                   << (moreSeen ? "\"" + seenLine + "\"" : std::string("ends")) << "; see "
                   << (goldenOutDir() / (file + ".actual"));
        }
    }
}

std::string hintsSeenStore() {
    std::ifstream in(std::filesystem::path(SALTVANE_SOURCE_DIR) / "data" / "radiomessages.xml");
    const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string seen;
    const std::string open = "<name>", close = "</name>";
    // A plain text search, not an XML parse: it collects what stands between each opening tag and
    // the next closing one, so two names A and B become "A,B". A tag that is not closed ends the
    // search and keeps the names found so far.
    for (size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1)) {
        const size_t from = at + open.size();
        const size_t to = xml.find(close, from);
        if (to == std::string::npos) {
            break;
        }
        seen += (seen.empty() ? "" : ",") + xml.substr(from, to - from);
    }
    // Marks the test as failed when no name was found, yet still returns a store, so the caller
    // runs on.
    EXPECT_FALSE(seen.empty()) << "no radio messages read";
    return "{\"customSettings\": {\"CompletedTutorialSteps\": \"" + seen + "\"}}";
}

HeadlessResult runHeadless(const HeadlessRun& run, const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    HeadlessResult result;
    result.screenshot = dir / "frame.png";
    result.dataHome = dir / "home";
    // The folder may have been used before. Without this, a run that wrote no picture would leave
    // the earlier one to be taken for its own. The data folder is not emptied, so a second run in
    // the same folder starts from the saves of the first.
    std::filesystem::remove(result.screenshot);
    if (!run.store.empty()) {
        std::filesystem::create_directories(result.dataHome);
        writeAll(result.dataHome / "Settings.json", run.store);
    }
    // Numbers go in as they are, while paths and free text pass through quoted(), since the whole
    // line is read by a shell.
    std::string command =
        quoted(std::string(SALTVANE_RUNTIME_DIR) + "/saltvane") + " --headless" +
        (run.gameService ? "" : " --no-game-service") + " --frames " + std::to_string(run.frames) +
        " --seed " + std::to_string(run.seed) + " --size " + std::to_string(run.width) + "x" +
        std::to_string(run.height) + " --data-home " + quoted(result.dataHome.string()) +
        " --screenshot " + quoted(result.screenshot.string());
    if (run.density > 0) {
        command += " --density " + std::to_string(run.density);
    }
    if (!run.open.empty()) {
        command += " --open " + quoted(run.open);
    }
    if (!run.dive.empty()) {
        command += " --dive " + quoted(run.dive);
    }
    // The program takes the script as a file, so the lines are written out first.
    if (!run.input.empty()) {
        writeAll(dir / "input.txt", run.input);
        command += " --input " + quoted((dir / "input.txt").string());
    }
    for (const std::string& arg : run.extra) {
        command += " " + quoted(arg);
    }
    const auto log = dir / "run.log";
    // The order matters: output goes to the log first, then errors follow it there. The other way
    // round, errors would go to the test's own output.
    command += " >" + quoted(log.string()) + " 2>&1";
    const int status = std::system(command.c_str());
    // The status from system() is packed and has to be unpacked to get the exit code. The -1
    // covers a shell that could not be started or did not exit normally.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.log = readAll(log);
    return result;
}

std::string linesStartingWith(const std::string& log, const std::vector<std::string>& prefixes) {
    std::istringstream in(log);
    std::string line;
    std::string out;
    while (std::getline(in, line)) {
        for (const std::string& prefix : prefixes) {
            // Searching backwards from position 0 can match at the start of the line and nowhere
            // else, without scanning the rest.
            if (line.rfind(prefix, 0) == 0) {
                out += line + "\n";
                // A line that fits two prefixes is taken once.
                break;
            }
        }
    }
    return out;
}

} // namespace testing_support

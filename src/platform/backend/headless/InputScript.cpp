// Line-by-line reader of the input script. Taps and keys become their steps at once; a drag stays
// one record, its moves made only for the frame being played, so a long drag costs nothing ahead.
#include "platform/backend/headless/InputScript.h"

#include "platform/trace/Trace.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <map>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
// Reads timed input steps, one entry per line, and answers which steps are due at a given frame.
// load() checks and reads the file, and parse() sorts its lines by frame into `singles` and
// `drags`, which stepsAt() and nextFrame() then search by bisection. A bad line is traced and
// counted but adds no steps, and reading goes on. `longestDrag` tells the searches how far back a
// drag still under way can have started, so it must cover every stored drag.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Coordinates stay well inside what a stage can show; frames and counts bring their own bounds.
constexpr double MAX_COORDINATE = 1e6;

// Takes a whole word or fails: "12px", NaN, infinities and any magnitude from `limit` up are
// refused. `out` may have been overwritten even then.
bool readNumber(std::istringstream& in, double& out, double limit = MAX_COORDINATE) {
    std::string word;
    if (!(in >> word)) {
        return false;
    }
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    return end == word.c_str() + word.size() && std::isfinite(out) && std::fabs(out) < limit;
}

bool readInt(std::istringstream& in, long& out, long low, long high) {
    double v = 0;
    // The limit is exclusive, hence high + 1 to let `high` itself pass. "3.0" is read as 3, while
    // "3.5" is refused.
    if (!readNumber(in, v, static_cast<double>(high) + 1) || v != std::floor(v) || v < low ||
        v > high) {
        return false;
    }
    out = static_cast<long>(v);
    return true;
}

bool atEnd(std::istringstream& in) {
    std::string rest;
    return !(in >> rest);
}
} // namespace

unsigned InputScript::keyCode(const std::string& name) {
    static const std::map<std::string, unsigned> named = {
        {"back", BACK_KEY}, {"escape", BACK_KEY}, {"enter", 13},      {"space", 32},
        {"tab", 9},         {"backspace", 8},     {"left", 37},       {"up", 38},
        {"right", 39},      {"down", 40},         {"menu", 16777234}, {"search", 16777247}};
    const std::string key = lower(name);
    if (auto it = named.find(key); it != named.end()) {
        return it->second;
    }
    // A single digit is a key, not a number: "5" gives 53, the code of the character, while "05"
    // goes on to the next branch and gives 5. Letters give their capital, so "a" is 65.
    if (key.size() == 1 && std::isalnum(static_cast<unsigned char>(key[0]))) {
        return static_cast<unsigned>(std::toupper(static_cast<unsigned char>(key[0])));
    }
    // Nine digits at most, so neither stoul() nor the cast can overflow.
    if (!key.empty() && std::all_of(key.begin(), key.end(), ::isdigit) && key.size() < 10) {
        return static_cast<unsigned>(std::stoul(key));
    }
    // 0 stands for no key, and parse() counts such a line as bad; "00" ends up the same way.
    return 0;
}

InputScript InputScript::parse(const std::string& text, const std::string& source) {
    InputScript script;
    std::istringstream lines(text);
    std::string line;
    std::size_t number = 0;
    constexpr long MAX_FRAME = 100000000;
    while (std::getline(lines, line)) {
        ++number;
        // Cut before anything is read, so a line with nothing but a remark counts as blank.
        if (const auto hash = line.find('#'); hash != std::string::npos) {
            line.erase(hash);
        }
        std::istringstream in(line);
        std::string first;
        if (!(in >> first)) {
            continue;
        }
        // The first word has already left `in` to detect blank lines, so the frame is read from a
        // stream of its own.
        std::istringstream frameIn(first);
        long frame = 0;
        std::string verb;
        bool ok = readInt(frameIn, frame, 1, MAX_FRAME) && static_cast<bool>(in >> verb);
        verb = lower(verb);
        // Steps wait here until the whole line has proved good, so a bad one leaves no half of a
        // tap or key press behind.
        std::vector<Step> steps;
        std::optional<Drag> drag;
        // MAX_FRAME fits an int, and a frame that fails to parse leaves 0, so the cast loses
        // nothing.
        const int f = static_cast<int>(frame);
        // A bad frame or a missing verb passes by all the branches and goes straight to the report
        // below.
        if (!ok) {
        } else if (verb == "tap" || verb == "press" || verb == "move" || verb == "release") {
            double x = 0, y = 0;
            ok = readNumber(in, x) && readNumber(in, y) && atEnd(in);
            // A tap is a press and a release in the same frame, pushed in that order.
            if (verb == "tap" || verb == "press") {
                steps.push_back({f, Kind::Press, x, y, 0});
            }
            if (verb == "move") {
                steps.push_back({f, Kind::Move, x, y, 0});
            }
            if (verb == "tap" || verb == "release") {
                steps.push_back({f, Kind::Release, x, y, 0});
            }
        } else if (verb == "drag") {
            Drag d;
            long count = DEFAULT_DRAG_STEPS;
            ok = readNumber(in, d.x1) && readNumber(in, d.y1) && readNumber(in, d.x2) &&
                 readNumber(in, d.y2);
            // The step count is optional; without a fifth value the default stays.
            if (std::string extra; ok && (in >> extra)) {
                std::istringstream countIn(extra);
                ok = readInt(countIn, count, 1, MAX_DRAG_STEPS) && atEnd(in);
            }
            d.frame = f;
            d.count = static_cast<int>(count);
            d.line = number;
            drag = d;
        } else if (verb == "key" || verb == "keydown" || verb == "keyup") {
            std::string name;
            ok = static_cast<bool>(in >> name) && atEnd(in);
            const unsigned code = ok ? keyCode(name) : 0;
            ok = ok && code != 0;
            if (verb != "keyup") {
                steps.push_back({f, Kind::KeyDown, 0, 0, code});
            }
            if (verb != "keydown") {
                steps.push_back({f, Kind::KeyUp, 0, 0, code});
            }
        } else if (verb == "activate" || verb == "deactivate") {
            ok = atEnd(in);
            steps.push_back({f, verb == "activate" ? Kind::Activate : Kind::Deactivate, 0, 0, 0});
        } else if (verb == "resize") {
            long w = 0, h = 0;
            ok = readInt(in, w, 1, 16384) && readInt(in, h, 1, 16384) && atEnd(in);
            steps.push_back({f, Kind::Resize, double(w), double(h), 0});
        } else {
            ok = false;
        }
        if (!ok) {
            ++script.bad;
            trace("Input script bad line", source + ":" + std::to_string(number), line);
            continue;
        }
        if (drag) {
            script.drags.push_back(*drag);
            script.longestDrag = std::max(script.longestDrag, drag->count);
        }
        for (const Step& step : steps) {
            script.singles.push_back({step, number});
        }
    }
    // Stable, so that steps of one frame keep the order of their lines, and a tap's press stays
    // ahead of its release. stepsAt() relies on this when it merges.
    std::stable_sort(script.singles.begin(), script.singles.end(),
                     [](const Single& a, const Single& b) { return a.step.frame < b.step.frame; });
    std::stable_sort(script.drags.begin(), script.drags.end(),
                     [](const Drag& a, const Drag& b) { return a.frame < b.frame; });
    return script;
}

// Accepts only a regular file of at most MAX_BYTES; nullopt means that there is no script, while
// bad lines inside still give one.
std::optional<InputScript> InputScript::load(const std::string& path) {
    // Not blocking: a pipe with no writer would otherwise hold the run before its first frame.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        trace("Input script not readable", path);
        return std::nullopt;
    }
    struct stat info {};
    std::string text;
    // Asked of the open descriptor, not of the path, so that the file checked is the one read.
    // `info` counts only if the call succeeded, which is why the size test depends on `plain`.
    bool plain = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    bool fits = plain && static_cast<std::uintmax_t>(info.st_size) <= MAX_BYTES;
    bool readable = true;
    if (fits) {
        // One byte past the limit tells a file that grew since it was measured.
        text.resize(MAX_BYTES + 1);
        std::size_t have = 0;
        // read() may return less than asked, so it is repeated until the buffer is full, the file
        // ends (0) or an error comes (negative). A signal that interrupts it only causes another
        // try.
        while (have < text.size()) {
            const ssize_t n = ::read(fd, text.data() + have, text.size() - have);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                readable = n == 0;
                break;
            }
            have += static_cast<std::size_t>(n);
        }
        fits = have <= MAX_BYTES;
        text.resize(std::min(have, MAX_BYTES));
    }
    ::close(fd);
    if (!plain) {
        trace("Input script not a plain file", path);
        return std::nullopt;
    }
    if (!fits) {
        trace("Input script too large", path, "(more than", MAX_BYTES, "bytes)");
        return std::nullopt;
    }
    if (!readable) {
        trace("Input script not readable", path);
        return std::nullopt;
    }
    return parse(text, path);
}

// Gathers the single steps and the drag steps of one frame and returns them in the order of their
// script lines, whichever kind they are. A frame with nothing due gives an empty list.
std::vector<InputScript::Step> InputScript::stepsAt(int frame) const {
    // Every line's steps of this frame, with the line they belong to.
    std::vector<Single> due;
    auto single = std::lower_bound(singles.begin(), singles.end(), frame,
                                   [](const Single& s, int f) { return s.step.frame < f; });
    for (; single != singles.end() && single->step.frame == frame; ++single) {
        due.push_back(*single);
    }
    const std::size_t singlesDue = due.size();
    // Only a drag that started at most the longest drag's length ago can still be under way.
    const long earliest = static_cast<long>(frame) - longestDrag;
    auto drag = std::lower_bound(drags.begin(), drags.end(), earliest,
                                 [](const Drag& d, long f) { return d.frame < f; });
    for (; drag != drags.end() && drag->frame <= frame; ++drag) {
        const Drag& d = *drag;
        // Drags are sorted by start alone, so a short one within the window may be over already.
        if (d.lastFrame() < frame) {
            continue;
        }
        // The first frame holds only the press; the moves begin one frame later.
        if (frame == d.frame) {
            due.push_back({{frame, Kind::Press, d.x1, d.y1, 0}, d.line});
            continue;
        }
        // For a drag from x 0 to 100 with a count of 4, the frame after the press has t = 0.25 and
        // moves to x = 25.
        const double t = static_cast<double>(frame - d.frame) / d.count;
        due.push_back(
            {{frame, Kind::Move, d.x1 + (d.x2 - d.x1) * t, d.y1 + (d.y2 - d.y1) * t, 0}, d.line});
        // The last frame carries two steps, the final move and then the release at the end point.
        if (frame == d.lastFrame()) {
            due.push_back({{frame, Kind::Release, d.x2, d.y2, 0}, d.line});
        }
    }
    const auto byLine = [](const Single& a, const Single& b) { return a.line < b.line; };
    // The singles are in line order already, so only the drag part is sorted before the merge.
    // Both steps are stable, which keeps a drag's final move ahead of its release although they
    // share a line number.
    std::stable_sort(due.begin() + static_cast<std::ptrdiff_t>(singlesDue), due.end(), byLine);
    std::inplace_merge(due.begin(), due.begin() + static_cast<std::ptrdiff_t>(singlesDue),
                       due.end(), byLine);
    std::vector<Step> out;
    out.reserve(due.size());
    for (const Single& s : due) {
        out.push_back(s.step);
    }
    return out;
}

// Finds the first frame after `frame` that has a step, or 0 when none is left. 0 can serve as that
// mark because parse() accepts frames from 1 on.
int InputScript::nextFrame(int frame) const {
    int next = 0;
    const auto earlier = [&](int f) {
        if (next == 0 || f < next) {
            next = f;
        }
    };
    auto single = std::upper_bound(singles.begin(), singles.end(), frame,
                                   [](int f, const Single& s) { return f < s.step.frame; });
    if (single != singles.end()) {
        earlier(single->step.frame);
    }
    auto drag = std::upper_bound(drags.begin(), drags.end(), frame,
                                 [](int f, const Drag& d) { return f < d.frame; });
    if (drag != drags.end()) {
        earlier(drag->frame);
    }
    // A drag under way has a move on the very next frame.
    const long earliest = static_cast<long>(frame) - longestDrag;
    for (auto d = std::lower_bound(drags.begin(), drags.end(), earliest,
                                   [](const Drag&x, long f) { return x.frame < f; });
         d != drags.end() && d->frame <= frame; ++d) {
        if (d->lastFrame() > frame) {
            // Nothing can come sooner than the next frame, so one such drag settles the answer.
            earlier(frame + 1);
            break;
        }
    }
    return next;
}

std::size_t InputScript::stepCount() const {
    std::size_t n = singles.size();
    for (const Drag& d : drags) {
        // The moves plus a press and a release: a count of 10 adds 12 steps.
        n += static_cast<std::size_t>(d.count) + 2;
    }
    return n;
}

int InputScript::lastFrame() const {
    int last = singles.empty() ? 0 : singles.back().step.frame;
    // The sorted singles end with their latest frame, but drags are sorted by start, and an early
    // long one may outlast the rest, so each is looked at.
    for (const Drag& d : drags) {
        last = std::max(last, d.lastFrame());
    }
    return last;
}

} // namespace platform

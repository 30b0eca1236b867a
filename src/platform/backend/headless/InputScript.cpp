// Line-by-line reader of the input script; taps and drags expand into press, move and release.
#include "platform/backend/headless/InputScript.h"

#include "platform/trace/Trace.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace platform {

namespace {
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Coordinates stay well inside what a stage can show; frames and counts bring their own bounds.
constexpr double MAX_COORDINATE = 1e6;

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
    if (key.size() == 1 && std::isalnum(static_cast<unsigned char>(key[0]))) {
        return static_cast<unsigned>(std::toupper(static_cast<unsigned char>(key[0])));
    }
    if (!key.empty() && std::all_of(key.begin(), key.end(), ::isdigit) && key.size() < 10) {
        return static_cast<unsigned>(std::stoul(key));
    }
    return 0;
}

InputScript InputScript::parse(const std::string& text, const std::string& source) {
    InputScript script;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    constexpr long MAX_FRAME = 100000000;
    while (std::getline(lines, line)) {
        ++number;
        if (const auto hash = line.find('#'); hash != std::string::npos) {
            line.erase(hash);
        }
        std::istringstream in(line);
        std::string first;
        if (!(in >> first)) {
            continue;
        }
        std::istringstream frameIn(first);
        long frame = 0;
        std::string verb;
        bool ok = readInt(frameIn, frame, 1, MAX_FRAME) && static_cast<bool>(in >> verb);
        verb = lower(verb);
        std::vector<Step> steps;
        const int f = static_cast<int>(frame);
        if (!ok) {
        } else if (verb == "tap" || verb == "press" || verb == "move" || verb == "release") {
            double x = 0, y = 0;
            ok = readNumber(in, x) && readNumber(in, y) && atEnd(in);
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
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            long count = DEFAULT_DRAG_STEPS;
            ok = readNumber(in, x1) && readNumber(in, y1) && readNumber(in, x2) &&
                 readNumber(in, y2);
            if (std::string extra; ok && (in >> extra)) {
                std::istringstream countIn(extra);
                ok = readInt(countIn, count, 1, 10000) && atEnd(in);
            }
            if (ok) {
                // Press at the start, one move per frame, the release with the last move.
                steps.push_back({f, Kind::Press, x1, y1, 0});
                for (long i = 1; i <= count; ++i) {
                    const double t = static_cast<double>(i) / count;
                    steps.push_back({static_cast<int>(f + i), Kind::Move, x1 + (x2 - x1) * t,
                                     y1 + (y2 - y1) * t, 0});
                }
                steps.push_back({static_cast<int>(f + count), Kind::Release, x2, y2, 0});
            }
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
        script.all.insert(script.all.end(), steps.begin(), steps.end());
    }
    std::stable_sort(script.all.begin(), script.all.end(),
                     [](const Step& a, const Step& b) { return a.frame < b.frame; });
    return script;
}

std::optional<InputScript> InputScript::load(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        trace("Input script not readable", path);
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return parse(text.str(), path);
}

std::vector<InputScript::Step> InputScript::stepsAt(int frame) const {
    std::vector<Step> out;
    auto it = std::lower_bound(all.begin(), all.end(), frame,
                               [](const Step& s, int f) { return s.frame < f; });
    for (; it != all.end() && it->frame == frame; ++it) {
        out.push_back(*it);
    }
    return out;
}

int InputScript::lastFrame() const {
    return all.empty() ? 0 : all.back().frame;
}

} // namespace platform

// Command-line parsing: "--name value" and "--name=value" both work; numbers are checked whole.
#include "platform/backend/launch/LaunchOptions.h"

#include "platform/trace/Trace.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace platform {

namespace {
// Turns command-line words into a LaunchOptions and keeps the one process-wide copy that current()
// and setCurrent() share. The argv overload drops the program name and hands the rest to the
// vector overload, which walks the words left to right and writes values straight into the
// caller's struct. Parsing leaves the shared copy alone, so current() gives the defaults until
// setCurrent() is called. That copy is a function-local static, built on first use.
LaunchOptions& currentOptions() {
    static LaunchOptions options;
    return options;
}

// from_chars stops at the first character that does not fit, so "12x" reads 12 and fails only
// because ptr is short of the end; out has been written by then. An overflow fails through ec. A
// minus sign is refused for an unsigned T.
template <class T> bool number(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

// "800x600" splits at index 3 into 800 and 600. "800x600x2" leaves "600x2" for the height, which
// number() refuses.
bool parseSize(const std::string& text, int& w, int& h) {
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos) {
        return false;
    }
    return number(text.substr(0, x), w) && number(text.substr(x + 1), h) && w > 0 && h > 0 &&
           w <= 16384 && h <= 16384;
}

// On empty text strtod consumes nothing and end already equals the end of the text, hence the
// separate empty check. "inf" and "nan" parse as numbers, so isfinite has to turn them away.
bool parseDensity(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size() && std::isfinite(out) && out > 0 &&
           out < 10000;
}
} // namespace

bool LaunchOptions::parse(int argc, char** argv, LaunchOptions& out) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        args.emplace_back(argv[i]);
    }
    return parse(args, out);
}

bool LaunchOptions::parse(const std::vector<std::string>& args, LaunchOptions& out) {
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool inlineValue = false;
        // Only the first '=' splits, so "--input=a=b" gives the value "a=b".
        if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            inlineValue = true;
        }
        // Advancing i keeps the loop from reading the value as an option. The next word is taken
        // as it stands, so "--frames -1" gets as far as the range check.
        auto takeValue = [&]() {
            if (inlineValue) {
                return true;
            }
            if (i + 1 >= args.size()) {
                trace("Missing value for option", name);
                return false;
            }
            value = args[++i];
            return true;
        };
        auto bad = [&]() {
            trace("Bad value for option", name, value);
            return false;
        };
        if (name == "--headless" || name == "--fullscreen" || name == "--help" || name == "-h") {
            if (inlineValue) {
                return bad();
            }
            if (name == "--headless") {
                out.headless = true;
            } else if (name == "--fullscreen") {
                out.fullscreen = true;
            } else {
                out.help = true;
            }
        } else if (name == "--frames") {
            if (!takeValue()) {
                return false;
            }
            if (!number(value, out.frames) || out.frames < 0) {
                return bad();
            }
        } else if (name == "--seed") {
            if (!takeValue()) {
                return false;
            }
            if (!number(value, out.seed)) {
                return bad();
            }
            // Tells an explicit "--seed 0" from the default 0.
            out.seedGiven = true;
        } else if (name == "--input" || name == "--screenshot" || name == "--data-home") {
            if (!takeValue()) {
                return false;
            }
            // "--input=" arrives here with an empty value.
            if (value.empty()) {
                return bad();
            }
            (name == "--input"        ? out.inputFile
             : name == "--screenshot" ? out.screenshot
                                      : out.dataHome) = value;
        } else if (name == "--size") {
            if (!takeValue()) {
                return false;
            }
            if (!parseSize(value, out.width, out.height)) {
                return bad();
            }
            out.sizeGiven = true;
        } else if (name == "--density") {
            if (!takeValue()) {
                return false;
            }
            if (!parseDensity(value, out.density)) {
                return bad();
            }
        } else {
            trace("Unknown option", name);
            return false;
        }
    }
    return true;
}

std::string LaunchOptions::usage() {
    return "usage: saltvane [--fullscreen] [--size WxH] [--density DPI] [--data-home DIR]\n"
           "       saltvane --headless [--frames N] [--seed S] [--input FILE]\n"
           "                [--screenshot out.png] [--size WxH] [--density DPI] [--data-home "
           "DIR]\n";
}

const LaunchOptions& LaunchOptions::current() {
    return currentOptions();
}

void LaunchOptions::setCurrent(const LaunchOptions& options) {
    currentOptions() = options;
}

} // namespace platform

// A single pass over the text, byte by byte, that keeps no values: only the names and stretches
// of the top two levels.
#include "platform/assets/LibraryFileScan.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace platform {
namespace {

// Checks that a text is one whole JSON object and records where its top-level members and the
// entries of its "symbols" object lie. One cursor moves forward through the text: each reader
// starts on the first byte of its construct and, on success, leaves the cursor just past the last.
// A failing reader returns false, its callers return at once, and the first message is kept.
// Objects hand each member to a callback, which lets the top two levels note names and stretches
// while deeper ones are only checked.
class Scanner {
public:
    // Only pointers into the text are kept, so the text must outlive the scanner.
    explicit Scanner(std::string_view text)
        : begin(text.data()), p(text.data()), end(text.data() + text.size()) {}

    void file(LibraryFileScan& out) {
        // A byte-order mark is allowed before the object, as the JSON reader allows it.
        if (end - p >= 3 && static_cast<unsigned char>(p[0]) == 0xEF &&
            static_cast<unsigned char>(p[1]) == 0xBB && static_cast<unsigned char>(p[2]) == 0xBF) {
            // Only the cursor moves, so byte positions in messages still count the mark's three
            // bytes.
            p += 3;
        }
        space();
        if (p == end || *p != '{') {
            fail("the file is not one object");
        } else if (object(1, [&](std::string_view key) { return section(out, key); })) {
            space();
            if (p != end) {
                fail("more text after the end of the object");
            }
        }
        out.error = error;
        // Members noted before the failure are dropped, so a refused text yields its error and no
        // partial list.
        if (!out.ok()) {
            out.sections.clear();
            out.symbols.clear();
        }
    }

private:
    const char* const begin;
    const char* p;
    const char* const end;
    std::string error;

    // The first message wins. The position is counted from zero at the start of the text, and the
    // false result lets a reader report and return in one statement.
    bool fail(const char* what) {
        if (error.empty()) {
            error = "byte " + std::to_string(p - begin) + ": " + what;
        }
        return false;
    }

    void space() {
        while (p != end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')) {
            ++p;
        }
    }

    bool at(char c) const { return p != end && *p == c; }

    // Needs a name that string() has accepted, quotes included: for "ab" in its quotes the size is
    // 4, and the two characters from index 1 are taken.
    static std::string nameOf(std::string_view quoted) {
        if (quoted.find('\\') == std::string_view::npos) {
            return std::string(quoted.substr(1, quoted.size() - 2));
        }
        // Rare: the escapes are already checked, so the JSON reader decodes them.
        return nlohmann::json::parse(quoted).get<std::string>();
    }

    // Runs with the cursor on the member's value. A "symbols" member that is not an object is
    // still checked and noted as a section, but adds no symbols.
    bool section(LibraryFileScan& out, std::string_view quoted) {
        LibraryFileScan::Member member{nameOf(quoted), {}};
        const char* start = p;
        bool ok = false;
        if (member.name == "symbols" && at('{')) {
            ok = object(2, [&](std::string_view name) {
                const char* from = p;
                if (!value(3)) {
                    return false;
                }
                // The stretch runs from the value's first byte to just after its last, without the
                // spaces around it. Repeated names are all kept, in file order.
                out.symbols.push_back({nameOf(name), std::string_view(from, p - from)});
                return true;
            });
        } else {
            ok = value(2);
        }
        member.text = std::string_view(start, p - start);
        out.sections.push_back(std::move(member));
        return ok;
    }

    // The depth limit bounds the recursion, so deeply nested input is refused before it can
    // exhaust the call stack. Plain values count too: a number inside a list at the deepest
    // allowed level is refused.
    bool value(int depth) {
        if (depth > LibraryFileScan::MAX_DEPTH) {
            return fail("nested too deep");
        }
        if (p == end) {
            return fail("the file ends where a value should be");
        }
        switch (*p) {
        case '{':
            return object(depth, [&](std::string_view) { return value(depth + 1); });
        case '[':
            return array(depth);
        case '"':
            return string();
        case 't':
            return literal("true");
        case 'f':
            return literal("false");
        case 'n':
            return literal("null");
        default:
            if (*p == '-' || (*p >= '0' && *p <= '9')) {
                return number();
            }
            return fail("not a value");
        }
    }

    // The object at p. `member(quotedName)` is called with p on the member's value and must
    // read the value.
    template <class Member> bool object(int depth, Member&& member) {
        // Checked here as well as in value(), because the top-level object and "symbols" come here
        // directly.
        if (depth > LibraryFileScan::MAX_DEPTH) {
            return fail("nested too deep");
        }
        ++p;
        space();
        if (at('}')) {
            ++p;
            return true;
        }
        for (;;) {
            space();
            if (!at('"')) {
                return fail(p == end ? "the file ends inside an object"
                                     : "a name in quotes expected");
            }
            const char* name = p;
            if (!string()) {
                return false;
            }
            const std::string_view quoted(name, p - name);
            space();
            if (!at(':')) {
                return fail(p == end ? "the file ends inside an object" : "':' expected");
            }
            ++p;
            space();
            if (!member(quoted)) {
                return false;
            }
            space();
            if (at(',')) {
                ++p;
                // Going round again demands another name, so a comma right before the closing
                // brace is refused.
                continue;
            }
            if (at('}')) {
                ++p;
                return true;
            }
            return fail(p == end ? "the file ends inside an object" : "',' or '}' expected");
        }
    }

    bool array(int depth) {
        ++p;
        space();
        if (at(']')) {
            ++p;
            return true;
        }
        for (;;) {
            space();
            if (!value(depth + 1)) {
                return false;
            }
            space();
            if (at(',')) {
                ++p;
                // The next round must find a value, so [1,] fails at the bracket.
                continue;
            }
            if (at(']')) {
                ++p;
                return true;
            }
            return fail(p == end ? "the file ends inside a list" : "',' or ']' expected");
        }
    }

    static bool digit(char c) { return c >= '0' && c <= '9'; }
    static int hex(char c) {
        if (digit(c)) {
            return c - '0';
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        if (c >= 'A' && c <= 'F') {
            return c - 'A' + 10;
        }
        return -1;
    }

    bool literal(std::string_view word) {
        // The length is cut to what is left, so a text ending in "tr" compares unequal instead of
        // being read past its end.
        if (std::string_view(p, std::min<std::size_t>(word.size(), end - p)) != word) {
            return fail("not a value");
        }
        p += word.size();
        return true;
    }

    bool number() {
        if (at('-')) {
            ++p;
        }
        // A leading zero stands alone: in 012 the number ends after the 0, and the caller then
        // fails on the 1, where it expects a comma or a closing bracket.
        if (at('0')) {
            ++p;
        } else if (p != end && digit(*p)) {
            while (p != end && digit(*p)) {
                ++p;
            }
        } else {
            return fail("a digit expected");
        }
        if (at('.')) {
            ++p;
            if (p == end || !digit(*p)) {
                return fail("a digit expected after the point");
            }
            while (p != end && digit(*p)) {
                ++p;
            }
        }
        if (at('e') || at('E')) {
            ++p;
            if (at('+') || at('-')) {
                ++p;
            }
            if (p == end || !digit(*p)) {
                return fail("a digit expected in the exponent");
            }
            while (p != end && digit(*p)) {
                ++p;
            }
        }
        return true;
    }

    // Four hex digits after "\u"; -1 when they are not there.
    int codeUnit() {
        // The cursor moves only once all four digits are good, so a failure is reported at the
        // first of them. For 00e9 the unit grows 0, 0, 14, 233.
        if (end - p < 4) {
            return -1;
        }
        int unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int h = hex(p[i]);
            if (h < 0) {
                return -1;
            }
            unit = unit * 16 + h;
        }
        p += 4;
        return unit;
    }

    bool escape() {
        ++p; // the backslash
        if (p == end) {
            return fail("the file ends inside a text");
        }
        const char c = *p++;
        switch (c) {
        case '"':
        case '\\':
        case '/':
        case 'b':
        case 'f':
        case 'n':
        case 'r':
        case 't':
            return true;
        case 'u': {
            const int unit = codeUnit();
            if (unit < 0) {
                return fail("\\u needs four hex digits");
            }
            if (unit >= 0xDC00 && unit <= 0xDFFF) {
                return fail("a lone low surrogate");
            }
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                // A high surrogate stands only before its low half.
                if (end - p < 2 || p[0] != '\\' || p[1] != 'u') {
                    return fail("a high surrogate without its low half");
                }
                p += 2;
                const int low = codeUnit();
                // Missing digits give -1, which is below the range and so fails here too.
                if (low < 0xDC00 || low > 0xDFFF) {
                    return fail("a high surrogate without its low half");
                }
            }
            return true;
        }
        default:
            // Steps back so that the message points at the unknown character itself.
            --p;
            return fail("an unknown escape");
        }
    }

    // One UTF-8 sequence of two to four bytes, as the JSON reader accepts them (no overlong
    // forms, no surrogates, nothing past U+10FFFF).
    bool utf8() {
        const auto b = [&](std::ptrdiff_t i) { return static_cast<unsigned char>(p[i]); };
        const unsigned char lead = b(0);
        int more = 0;
        // Only the second byte's range depends on the lead: raising its lower bound after E0 or F0
        // shuts out overlong forms, and lowering its upper bound after ED or F4 shuts out
        // surrogates and values past the limit.
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return fail("not UTF-8");
        }
        // Must come before any byte after the lead is read. A lead with two more bytes needs at
        // least three left.
        if (end - p <= more) {
            return fail("the file ends inside a text");
        }
        if (b(1) < low || b(1) > high) {
            return fail("not UTF-8");
        }
        for (int i = 2; i <= more; ++i) {
            if (b(i) < 0x80 || b(i) > 0xBF) {
                return fail("not UTF-8");
            }
        }
        p += more + 1;
        return true;
    }

    bool string() {
        ++p; // the opening quote
        while (p != end) {
            // Plain char may be signed; without the cast, bytes from 0x80 up could turn negative
            // and be taken for control characters.
            const auto c = static_cast<unsigned char>(*p);
            if (c == '"') {
                ++p;
                return true;
            }
            if (c == '\\') {
                if (!escape()) {
                    return false;
                }
            } else if (c < 0x20) {
                return fail("a control character inside a text");
            } else if (c < 0x80) {
                ++p;
            } else if (!utf8()) {
                return false;
            }
        }
        return fail("the file ends inside a text");
    }
};

} // namespace

// The stretches in the result point into the given text, so the caller must keep that text alive
// and unmoved while using them.
LibraryFileScan LibraryFileScan::of(std::string_view text) {
    LibraryFileScan out;
    Scanner(text).file(out);
    return out;
}

} // namespace platform

// The top of one library file, read without building anything: where each section and each
// symbol's description lies in the text. The whole text is checked as JSON on the way (nesting,
// texts with their escapes and UTF-8, numbers, literals, nothing after the end), so a file cut
// short or damaged is refused whole, with the byte where it goes wrong, before any of it is used;
// a description found here is one the JSON reader takes.
//
// This is what lets the game start without reading every symbol: a symbol's description is
// read when the symbol is first asked for (AssetLibrary), and only its own stretch of text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct LibraryFileScan {
    struct Member {
        std::string name;
        std::string_view text; // the value's JSON text, inside the scanned text
    };

    // Deeper nesting than any description needs is refused: it would only be there to hurt.
    static constexpr int MAX_DEPTH = 256;

    // Scans `text`, which must outlive the result (the members point into it).
    static LibraryFileScan of(std::string_view text);

    bool ok() const { return error.empty(); }

    // Every member of the top-level object, in file order.
    std::vector<Member> sections;
    // The members of "symbols" when it is an object, in file order.
    std::vector<Member> symbols;
    // Empty when the text is one JSON object; else "byte N: what".
    std::string error;
};

} // namespace platform

// The integrity check that a store file carries: its first member holds a checksum of the
// rest, so that damage which still parses (a flipped digit, a renamed key) is caught at open.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class StoreSeal {
public:
    // The name of the member that holds the check; never part of a record.
    static constexpr std::string_view MEMBER = "storeChecksum";

    enum class Kind {
        Sealed,   // the check is there and matches: `body` is the record's text
        Unsealed, // a file written before stores were checked: `body` is the whole file
        Broken,   // the check is there (or its damaged remains) and does not match
    };

    // 64-bit FNV-1a: every single changed byte changes it.
    static std::uint64_t checksum(std::string_view bytes);
    // The file for a record's text (a JSON object as dumpJson writes it): the check first,
    // then the record's members, still one JSON object.
    static std::string seal(std::string_view body);
    // Splits a file into its record's text; `why` says what is wrong with a broken one.
    static Kind open(std::string_view file, std::string& body, std::string& why);
};

} // namespace platform

// The file form of a local saved-game slot: the slot's record and its data in one file, with a
// checksum, so that a truncated or foreign file is recognised before anything is believed.
#pragma once

#include "platform/gameservice/SavedGame.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class SlotFile {
public:
    static constexpr std::size_t MAX_DATA_BYTES = 3u * 1024u * 1024u;
    static constexpr std::size_t MAX_NAME_BYTES = 100;
    static constexpr const char* EXTENSION = ".svslot";

    // Slot names the service accepts: 1 to 100 bytes, no control characters.
    static bool isValidName(const std::string& uniqueName);
    // The file name of a slot (the name in hexadecimal, so any valid name is a safe file name).
    static std::string fileNameFor(const std::string& uniqueName);

    // Modification times (milliseconds since 1970) that the wall clock can hold: about the
    // years 1678 to 2262. A slot with a time outside them is refused, never converted.
    static bool isRepresentableTime(std::int64_t millis);

    // The slot name a file name stands for; none when it is no slot file name of ours.
    static std::optional<std::string> nameOfFile(const std::string& fileName);

    static std::vector<std::uint8_t> encode(const SavedGame& slot);
    // Whether the bytes open as a slot file of a later layout than this build writes: a newer
    // game's save, to be kept as it is, not taken for a damaged one.
    static bool isNewerVersion(const std::vector<std::uint8_t>& bytes);
    // Nothing, with `why` set, when the bytes are not a whole slot file of ours or its record
    // holds a modification time outside the representable range.
    static std::optional<SavedGame> decode(const std::vector<std::uint8_t>& bytes,
                                           std::string& why);
};

} // namespace platform

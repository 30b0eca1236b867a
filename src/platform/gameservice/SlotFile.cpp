// Slot file layout: "SVSG", version 1, u32 record length, record JSON, u32 data length, data,
// u32 FNV-1a checksum of everything before it. Numbers are big-endian.
#include "platform/gameservice/SlotFile.h"

#include "platform/json/Json.h"

#include <algorithm>
#include <chrono>
#include <limits>

namespace platform {
namespace {
// Packs a SavedGame into one self-checking byte block and unpacks it again, and maps slot names to
// file names and back. encode writes the fields in a fixed order and ends with a checksum over
// them. decode goes the other way and believes as little as it can at each step: opening bytes,
// version, size, checksum, the two lengths, then the JSON and its values. The first failed step
// sets the reason and returns nothing. The functions keep no state between calls.
constexpr std::uint8_t MAGIC[4] = {'S', 'V', 'S', 'G'};
constexpr std::uint8_t VERSION = 1;
// decode uses this limit twice, for the stored length and for the JSON parser. encode does not
// check it.
constexpr std::size_t MAX_RECORD_BYTES = 64 * 1024;

// Each byte is XORed in before the multiplication, and the unsigned product wraps at 32 bits by
// definition. Swapping the two steps would give another hash and make existing files unreadable.
std::uint32_t checksum(const std::uint8_t* bytes, std::size_t count) {
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < count; ++i) {
        hash ^= bytes[i];
        hash *= 16777619u;
    }
    return hash;
}

void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

// Moves `at` past the number only on success. The size test comes first because size() - 4 would
// wrap to a huge value for a shorter buffer. In 17 bytes the last position that can be read is 13.
bool getU32(const std::vector<std::uint8_t>& in, std::size_t& at, std::uint32_t& v) {
    if (in.size() < 4 || at > in.size() - 4) {
        return false;
    }
    v = (std::uint32_t(in[at]) << 24) | (std::uint32_t(in[at + 1]) << 16) |
        (std::uint32_t(in[at + 2]) << 8) | std::uint32_t(in[at + 3]);
    at += 4;
    return true;
}

// A missing key, a string or a fraction such as 5.0 reads as 0, so decode does not refuse a file
// for it.
std::int64_t integer(const nlohmann::json& record, const char* key) {
    auto it = record.find(key);
    if (it == record.end() || !it->is_number_integer()) {
        return 0;
    }
    // A foreign file may hold a number above the signed range: it stays at the top rather
    // than wrapping to a negative one.
    if (it->is_number_unsigned() &&
        it->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max())) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return it->get<std::int64_t>();
}

// The record's date text only mirrors modificationTime for readers of the file; a time the wall
// clock cannot hold is written at the nearest end of its range instead of overflowing.
std::string dateText(std::int64_t millis) {
    using std::chrono::milliseconds;
    // The largest whole number of milliseconds that fits the clock's own tick, so the conversion
    // below cannot overflow.
    constexpr std::int64_t LIMIT =
        std::chrono::duration_cast<milliseconds>(WallTime::duration::max()).count();
    return formatDate(WallTime(milliseconds(std::clamp(millis, -LIMIT, LIMIT))));
}

// Missing and non-text values both become an empty string. For uniqueName that leads to a refusal,
// because isValidName rejects an empty name.
std::string text(const nlohmann::json& record, const char* key) {
    auto it = record.find(key);
    return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}
} // namespace

bool SlotFile::isRepresentableTime(std::int64_t millis) {
    constexpr std::int64_t LIMIT =
        std::chrono::duration_cast<std::chrono::milliseconds>(WallTime::duration::max()).count();
    return millis >= -LIMIT && millis <= LIMIT;
}

// The limit counts bytes, not characters. The loop variable must be unsigned: as signed chars, the
// bytes of UTF-8 letters from 0x80 up would be negative and fail the 0x20 test.
bool SlotFile::isValidName(const std::string& uniqueName) {
    if (uniqueName.empty() || uniqueName.size() > MAX_NAME_BYTES) {
        return false;
    }
    for (unsigned char c : uniqueName) {
        if (c < 0x20 || c == 0x7F) {
            return false;
        }
    }
    return true;
}

// Two lowercase digits per byte, so "A1" gives slot-4131.svslot. A name of 100 bytes gives 5 + 200
// + 7 = 212 characters.
std::string SlotFile::fileNameFor(const std::string& uniqueName) {
    static const char* digits = "0123456789abcdef";
    std::string name = "slot-";
    for (unsigned char c : uniqueName) {
        name += digits[c >> 4];
        name += digits[c & 0xF];
    }
    return name + EXTENSION;
}

// The inverse of fileNameFor. It takes only what that function could have written, so one slot
// name never answers to two file names.
std::optional<std::string> SlotFile::nameOfFile(const std::string& fileName) {
    const std::string prefix = "slot-";
    const std::string extension = EXTENSION;
    // The length test demands at least one character between prefix and extension, and keeps the
    // substr length below from wrapping.
    if (fileName.size() <= prefix.size() + extension.size() ||
        fileName.compare(0, prefix.size(), prefix) != 0 ||
        fileName.compare(fileName.size() - extension.size(), extension.size(), extension) != 0) {
        return std::nullopt;
    }
    const std::string hex =
        fileName.substr(prefix.size(), fileName.size() - prefix.size() - extension.size());
    if (hex.size() % 2 != 0) {
        return std::nullopt;
    }
    // Uppercase digits are refused on purpose of that one-to-one match: fileNameFor never writes
    // them.
    const auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        return -1;
    };
    std::string name;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = digit(hex[i]);
        const int low = digit(hex[i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        name += static_cast<char>(high * 16 + low);
    }
    // Well-formed digits can still spell a forbidden name: slot-0a.svslot would stand for a line
    // feed.
    if (!isValidName(name)) {
        return std::nullopt;
    }
    return name;
}

// Looks at the first five bytes only. The checksum is not consulted, since a later layout may
// place it differently.
bool SlotFile::isNewerVersion(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() >= 5 && std::equal(MAGIC, MAGIC + 4, bytes.begin()) && bytes[4] > VERSION;
}

std::vector<std::uint8_t> SlotFile::encode(const SavedGame& slot) {
    // decode never reads "modified" back; modificationTime is the value that counts. The
    // readability mark is not stored.
    nlohmann::json record = {
        {"uniqueName", slot.uniqueName},
        {"description", slot.description},
        {"playedTime", slot.playedTime},
        {"owner", {{"id", slot.owner.id}, {"displayName", slot.owner.displayName}}},
        {"modificationTime", slot.modificationTime},
        {"modified", dateText(slot.modificationTime)},
        {"revision", slot.revision}};
    std::string recordText = dumpJson(record);
    std::vector<std::uint8_t> out(MAGIC, MAGIC + 4);
    out.push_back(VERSION);
    putU32(out, static_cast<std::uint32_t>(recordText.size()));
    out.insert(out.end(), recordText.begin(), recordText.end());
    const auto& data = slot.data.data();
    putU32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    // Must come last. The hash is computed before putU32 appends, so it covers all earlier bytes
    // but not its own four.
    putU32(out, checksum(out.data(), out.size()));
    return out;
}

std::optional<SavedGame> SlotFile::decode(const std::vector<std::uint8_t>& bytes,
                                          std::string& why) {
    if (bytes.size() < 5 || !std::equal(MAGIC, MAGIC + 4, bytes.begin())) {
        why = "not a saved-game file";
        return std::nullopt;
    }
    // Tested before size and checksum, so that a file of another version is reported as such and
    // not as damaged.
    if (bytes[4] != VERSION) {
        why = "unknown saved-game version " + std::to_string(bytes[4]);
        return std::nullopt;
    }
    // 17 bytes is a file with an empty record and no data. Passing this also keeps the size() - 4
    // below from wrapping.
    if (bytes.size() < 4 + 1 + 4 + 4 + 4) {
        why = "truncated";
        return std::nullopt;
    }
    std::uint32_t stored = 0;
    // Position of the stored checksum. getU32 moves `end` on to the end of the file, so the next
    // test spells out size() - 4 again.
    std::size_t end = bytes.size() - 4;
    getU32(bytes, end, stored);
    if (checksum(bytes.data(), bytes.size() - 4) != stored) {
        why = "truncated or damaged (checksum)";
        return std::nullopt;
    }
    std::size_t at = 5;
    std::uint32_t recordLength = 0;
    // The order matters: getU32 has advanced `at` to 9 by the time the remaining bytes are
    // counted. Comparing with what is left avoids adding an unchecked length to a position.
    if (!getU32(bytes, at, recordLength) || recordLength > MAX_RECORD_BYTES ||
        recordLength > bytes.size() - 4 - at) {
        why = "bad record length";
        return std::nullopt;
    }
    std::string recordText(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                           bytes.begin() + static_cast<std::ptrdiff_t>(at + recordLength));
    at += recordLength;
    std::uint32_t dataLength = 0;
    // Equality, not "at most": the data must reach exactly to the checksum. With a 200-byte record
    // and 1000 bytes of data the file has 1217, `at` is 213 here, and 1217 - 4 - 213 = 1000. If
    // the record left no room for this length, the subtraction wraps to a value that the capped
    // dataLength cannot equal.
    if (!getU32(bytes, at, dataLength) || dataLength > MAX_DATA_BYTES ||
        dataLength != bytes.size() - 4 - at) {
        why = "bad data length";
        return std::nullopt;
    }
    JsonLimits limits;
    limits.maxBytes = MAX_RECORD_BYTES;
    limits.maxDepth = 4;
    auto record = parseJsonObject(recordText, "saved-game record", limits);
    if (!record) {
        why = "unreadable record";
        return std::nullopt;
    }
    SavedGame slot;
    slot.uniqueName = text(*record, "uniqueName");
    if (!isValidName(slot.uniqueName)) {
        why = "bad slot name";
        return std::nullopt;
    }
    slot.description = text(*record, "description");
    slot.playedTime = integer(*record, "playedTime");
    slot.modificationTime = integer(*record, "modificationTime");
    // encode clamps only the date text, so an out-of-range time can reach a file as a number and
    // is refused here. A missing time reads as 0 and passes.
    if (!isRepresentableTime(slot.modificationTime)) {
        why = "modification time out of range";
        return std::nullopt;
    }
    slot.revision = integer(*record, "revision");
    // The owner is optional: without it the slot keeps a default GamePlayer.
    if (auto owner = record->find("owner"); owner != record->end() && owner->is_object()) {
        slot.owner.id = text(*owner, "id");
        slot.owner.displayName = text(*owner, "displayName");
    }
    std::vector<std::uint8_t> data(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                   bytes.begin() + static_cast<std::ptrdiff_t>(at + dataLength));
    slot.data = ByteArray(std::move(data));
    return slot;
}

} // namespace platform

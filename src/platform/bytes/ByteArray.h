// A growable byte buffer with a read/write position, big-endian numbers and length-prefixed
// UTF-8 texts: the form of the cloud payload and of other byte records the game exchanges.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class ByteArray {
public:
    // The longest text writeUTF accepts: the limit of its 16-bit length.
    static constexpr std::size_t MAX_UTF_LENGTH = 65535;

    ByteArray() = default;
    explicit ByteArray(std::vector<std::uint8_t> bytes) : bytes(std::move(bytes)) {}

    std::size_t length() const { return bytes.size(); }
    // Shrinking cuts the buffer (and the position with it); growing pads with zeros.
    void setLength(std::size_t newLength);
    std::size_t position() const { return pos; }
    // May point past the end: reads then fail, writes pad the gap with zeros.
    void setPosition(std::size_t newPosition) { pos = newPosition; }
    std::size_t bytesAvailable() const { return pos < bytes.size() ? bytes.size() - pos : 0; }
    void clear();

    const std::vector<std::uint8_t>& data() const { return bytes; }
    std::string toString() const { return std::string(bytes.begin(), bytes.end()); }

    // Writes at the position, overwriting or extending, and moves it past what was written.
    void writeByte(int value);
    void writeShort(int value);
    void writeUnsignedInt(std::uint32_t value);
    void writeInt(std::int32_t value);
    void writeBytes(const std::uint8_t* source, std::size_t count);
    void writeBytes(const ByteArray& source, std::size_t offset = 0, std::size_t count = 0);
    // The text's bytes, no length.
    void writeUTFBytes(std::string_view text);
    // A 16-bit big-endian byte length, then the bytes. A text over MAX_UTF_LENGTH bytes is
    // refused whole (false, a trace line, nothing written): it is never cut.
    bool writeUTF(std::string_view text);

    // Reads move the position on success only; past the end they give nothing and a trace
    // line, and the position stays.
    std::optional<std::uint8_t> readUnsignedByte();
    std::optional<std::int8_t> readByte();
    std::optional<std::uint16_t> readUnsignedShort();
    std::optional<std::int16_t> readShort();
    std::optional<std::uint32_t> readUnsignedInt();
    std::optional<std::int32_t> readInt();
    // Copies `count` bytes (0: all that are available) into `target` at `offset`.
    bool readBytes(ByteArray& target, std::size_t offset = 0, std::size_t count = 0);
    std::optional<std::string> readUTFBytes(std::size_t count);
    std::optional<std::string> readUTF();

private:
    void put(const std::uint8_t* source, std::size_t count);
    bool has(std::size_t count, const char* what) const;

    std::vector<std::uint8_t> bytes;
    std::size_t pos = 0;
};

} // namespace platform

// Byte buffer reads fail without moving the position, so a caller can report a damaged record.
#include "platform/bytes/ByteArray.h"

#include "platform/trace/Trace.h"

#include <algorithm>
#include <cstring>

namespace platform {

void ByteArray::setLength(std::size_t newLength) {
    bytes.resize(newLength, 0);
    // Only a cut below the position moves it: at position 8, a new length of 5 gives 5, while 20
    // leaves 8.
    pos = std::min(pos, newLength);
}

void ByteArray::clear() {
    bytes.clear();
    pos = 0;
}

void ByteArray::put(const std::uint8_t* source, std::size_t count) {
    // Growth is measured from the position, not the old end: 4 bytes with the position at 6 and 2
    // to write become 8, with bytes 4 and 5 zero. A write inside the buffer keeps the tail behind
    // it.
    if (pos + count > bytes.size()) {
        bytes.resize(pos + count, 0);
    }
    if (count > 0) {
        std::memmove(bytes.data() + pos, source, count);
    }
    pos += count;
}

bool ByteArray::has(std::size_t count, const char* what) const {
    // The first test keeps the unsigned subtraction from wrapping. Comparing with the remainder,
    // instead of adding count to the position, means a huge count cannot overflow. With the
    // position past the end even a count of 0 fails.
    if (pos > bytes.size() || bytes.size() - pos < count) {
        trace("ByteArray read past the end:", what, count, "wanted,", bytesAvailable(),
              "available");
        return false;
    }
    return true;
}

void ByteArray::writeByte(int value) {
    // Only the low eight bits are kept, so -1 is stored as 0xFF and 256 as 0.
    std::uint8_t b = static_cast<std::uint8_t>(value & 0xFF);
    put(&b, 1);
}

void ByteArray::writeShort(int value) {
    std::uint8_t b[2] = {static_cast<std::uint8_t>((value >> 8) & 0xFF),
                         static_cast<std::uint8_t>(value & 0xFF)};
    put(b, 2);
}

void ByteArray::writeUnsignedInt(std::uint32_t value) {
    std::uint8_t b[4] = {static_cast<std::uint8_t>(value >> 24),
                         static_cast<std::uint8_t>(value >> 16),
                         static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
    put(b, 4);
}

void ByteArray::writeInt(std::int32_t value) {
    // The cast keeps the two's complement bits: -2 is stored as FF FF FF FE, and readInt casts
    // back.
    writeUnsignedInt(static_cast<std::uint32_t>(value));
}

void ByteArray::writeBytes(const std::uint8_t* source, std::size_t count) {
    put(source, count);
}

void ByteArray::writeBytes(const ByteArray& source, std::size_t offset, std::size_t count) {
    // This also protects the subtraction below from wrapping.
    if (offset >= source.length()) {
        return;
    }
    std::size_t available = source.length() - offset;
    // A count that is too large is shortened here, whereas readBytes fails on one. With 10 bytes
    // and offset 6, counts of 0 and 9 both write 4.
    std::size_t n = count == 0 ? available : std::min(count, available);
    // Copy first: source may be this very buffer.
    std::vector<std::uint8_t> chunk(source.bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                                    source.bytes.begin() + static_cast<std::ptrdiff_t>(offset + n));
    put(chunk.data(), chunk.size());
}

void ByteArray::writeUTFBytes(std::string_view text) {
    put(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

bool ByteArray::writeUTF(std::string_view text) {
    if (text.size() > MAX_UTF_LENGTH) {
        trace("ByteArray text too long for a 16-bit length:", text.size());
        return false;
    }
    writeShort(static_cast<int>(text.size()));
    writeUTFBytes(text);
    return true;
}

std::optional<std::uint8_t> ByteArray::readUnsignedByte() {
    if (!has(1, "byte")) {
        return std::nullopt;
    }
    return bytes[pos++];
}

std::optional<std::int8_t> ByteArray::readByte() {
    auto b = readUnsignedByte();
    if (!b) {
        return std::nullopt;
    }
    return static_cast<std::int8_t>(*b);
}

std::optional<std::uint16_t> ByteArray::readUnsignedShort() {
    if (!has(2, "short")) {
        return std::nullopt;
    }
    std::uint16_t v = static_cast<std::uint16_t>((bytes[pos] << 8) | bytes[pos + 1]);
    pos += 2;
    return v;
}

std::optional<std::int16_t> ByteArray::readShort() {
    auto v = readUnsignedShort();
    if (!v) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(*v);
}

std::optional<std::uint32_t> ByteArray::readUnsignedInt() {
    if (!has(4, "int")) {
        return std::nullopt;
    }
    // Each byte is widened to unsigned 32 bits before shifting; as a plain int, a top byte of 0x80
    // or more would shift into the sign bit.
    std::uint32_t v = (std::uint32_t(bytes[pos]) << 24) | (std::uint32_t(bytes[pos + 1]) << 16) |
                      (std::uint32_t(bytes[pos + 2]) << 8) | std::uint32_t(bytes[pos + 3]);
    pos += 4;
    return v;
}

std::optional<std::int32_t> ByteArray::readInt() {
    auto v = readUnsignedInt();
    if (!v) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(*v);
}

bool ByteArray::readBytes(ByteArray& target, std::size_t offset, std::size_t count) {
    if (&target == this) {
        trace("ByteArray cannot read into itself");
        return false;
    }
    // With nothing left, a count of 0 succeeds at the exact end but fails when the position is
    // past it.
    std::size_t n = count == 0 ? bytesAvailable() : count;
    if (!has(n, "bytes")) {
        return false;
    }
    std::vector<std::uint8_t> chunk(bytes.begin() + static_cast<std::ptrdiff_t>(pos),
                                    bytes.begin() + static_cast<std::ptrdiff_t>(pos + n));
    pos += n;
    // The target's own position is left where it was, as a copy into it is not a write.
    std::size_t saved = target.pos;
    target.pos = offset;
    // put grows the target when needed, filling any gap before the offset with zeros.
    target.put(chunk.data(), chunk.size());
    target.pos = saved;
    return true;
}

std::optional<std::string> ByteArray::readUTFBytes(std::size_t count) {
    if (!has(count, "text")) {
        return std::nullopt;
    }
    // The bytes are taken as they are: zero bytes stay in the text and the UTF-8 is not checked.
    std::string text(bytes.begin() + static_cast<std::ptrdiff_t>(pos),
                     bytes.begin() + static_cast<std::ptrdiff_t>(pos + count));
    pos += count;
    return text;
}

std::optional<std::string> ByteArray::readUTF() {
    std::size_t start = pos;
    auto n = readUnsignedShort();
    if (!n) {
        return std::nullopt;
    }
    auto text = readUTFBytes(*n);
    if (!text) {
        // The length was already consumed, so step back over it too. If it says 10 and only 4
        // bytes follow, the position returns to the length's first byte.
        pos = start;
    }
    return text;
}

} // namespace platform

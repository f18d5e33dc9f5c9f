/*
 * Moves values between integers and a borrowed buffer at a shared bit position. In bit mode each
 * value is assembled in, or taken from, a 64-bit window that is loaded or stored around that
 * position; in byte mode whole units are copied. Writers advance `bitPos` and `curSize`, readers
 * `bitPos` and `readCount`, so a message must be rewound before what was written is read. A lost
 * write moves the position to the end, which makes later writes fail as well.
 */
#include "network/message/message.h"

#include <cstdlib>

#include "core/error.h"
#include "network/message/static_huffman.h"

namespace {

constexpr int WORD_BYTES = sizeof(uint32_t);
constexpr int WINDOW_BYTES = sizeof(uint64_t);

// `count` must stay below 64, as a wider shift is undefined; 0 gives 0.
constexpr uint64_t LowBits(uint64_t value, int count) { return value & ((uint64_t{1} << count) - 1); }
constexpr bool IsByteModeWidth(int width) { return width == 8 || width == 16 || width == 32; }

/// The eight bytes from `index` on, with zeros for those past the contents. One value's codes always lie within them.
uint64_t LoadWindow(const msg_t& msg, int index) {
    // Bounded by the contents, not the buffer, so stale bytes behind them never reach a reader.
    if (index + WINDOW_BYTES <= msg.curSize) return ByteReader({msg.data + index, WINDOW_BYTES}).read<uint64_t>();
    uint64_t window = 0;
    for (int i = index; i < msg.curSize; ++i) window |= uint64_t{msg.data[i]} << (i - index) * 8;
    return window;
}

/// Stores as many of the eight bytes as the buffer has room for.
void StoreWindow(msg_t& msg, int index, uint64_t window) {
    if (index + WINDOW_BYTES <= msg.maxsize) {
        ByteWriter({msg.data + index, WINDOW_BYTES}).write(window);
    } else {
        std::ranges::copy(BytesOf(window).first(msg.maxsize - index), msg.data + index);
    }
}

/// Leaves no room, so that a shorter write cannot follow the one that was lost.
void Overflow(msg_t& msg) {
    msg.overflowed = true;
    msg.bitPos = msg.maxBits;
}

void WritePlain(msg_t& msg, Bytes bytes) {
    // After an overflow `bitPos` / 8 equals `maxsize`, which leaves no room even where `curSize`
    // is still small.
    if (std::ssize(bytes) > msg.maxsize - std::max(msg.curSize, msg.bitPos / 8)) return Overflow(msg);
    std::ranges::copy(bytes, msg.data + msg.curSize);
    msg.curSize += static_cast<int32_t>(bytes.size());
    msg.bitPos += static_cast<int32_t>(bytes.size()) * 8;
}

// The odd low bits go first, then whole bytes from low to high. A 10-bit 0x2A5 sends its low 2
// bits, 1, raw and then the code of 0xA9.
inline void WriteCoded(msg_t& msg, uint32_t value, int width) {
    const int index = msg.bitPos >> 3;
    const int bitsBefore = msg.bitPos & 7;
    const int rawBits = width & 7;

    uint64_t window = LowBits(value, rawBits) << bitsBefore;
    int filled = bitsBefore + rawBits;
    for (int shift = rawBits; shift < width; shift += 8) {
        filled += Huff_PutStaticCode(window, filled, static_cast<uint8_t>(value >> shift));
    }

    // The byte that the next bit would go into belongs to the message too, so it must fit.
    const int end = index * 8 + filled;
    // Nothing has been stored yet, so a refused value leaves the earlier contents intact.
    if (end >= msg.maxBits) return Overflow(msg);
    // Keeps the bits already written in the first byte. All above the new value become 0, up to
    // eight bytes on, so the buffer need not be cleared beforehand but must hold nothing of use
    // there.
    StoreWindow(msg, index, window | LowBits(msg.data[index], bitsBefore));
    msg.bitPos = end;
    msg.curSize = (end >> 3) + 1;
}

uint32_t ReadPlain(msg_t& msg, int width) {
    if (!IsByteModeWidth(width)) Com_RaiseError(ERR_DROP, "can't read %d bits", width);
    // Past the contents this gives 0, yet `readCount` still advances, which is how `readPastEnd`
    // can tell.
    const uint64_t value = LowBits(LoadWindow(msg, msg.readCount), width);
    msg.readCount += width / 8;
    msg.bitPos += width;
    return static_cast<uint32_t>(value);
}

inline uint32_t ReadCoded(msg_t& msg, int width) {
    const uint64_t window = LoadWindow(msg, msg.bitPos >> 3) >> (msg.bitPos & 7);
    const int rawBits = width & 7;

    auto value = static_cast<uint32_t>(LowBits(window, rawBits));
    int taken = rawBits;
    for (int shift = rawBits; shift < width; shift += 8) {
        const DecodedByte decoded = Huff_GetStaticCode(window, taken);
        value |= uint32_t{decoded.byte} << shift;
        taken += decoded.length;
    }

    msg.bitPos += taken;
    msg.readCount = (msg.bitPos >> 3) + 1;
    return value;
}

}  // namespace

void MSG_InitBitMode(msg_t& msg, MutableBytes buffer) {
    const auto size = static_cast<int32_t>(buffer.size());
    // Assigning the whole record also clears the flags and the read position. The bit count is
    // 32-bit, so a buffer must be smaller than 2^28 bytes.
    msg = {.data = buffer.data(), .maxsize = size, .maxBits = size * 8};
}

void MSG_InitByteMode(msg_t& msg, MutableBytes buffer) {
    MSG_InitBitMode(msg, buffer);
    msg.byteMode = true;
}

void MSG_Reset(msg_t& msg) {
    msg.curSize = 0;
    msg.overflowed = false;
    msg.bitPos = 0;
}

void MSG_UseBitMode(msg_t& msg) { msg.byteMode = false; }

void MSG_StartReadingBits(msg_t& msg) {
    // Must come first, because it turns byte mode on.
    MSG_StartReadingBytes(msg);
    MSG_UseBitMode(msg);
}

void MSG_StartReadingBytes(msg_t& msg, int offset) {
    msg.readCount = offset;
    // Both positions are set, so a later switch to bit mode goes on at the same byte: offset 4 is
    // bit 32.
    msg.bitPos = offset * 8;
    msg.byteMode = true;
}

void MSG_Copy(msg_t& copy, MutableBytes buffer, const msg_t& source) {
    if (std::ssize(buffer) < source.curSize) {
        Com_RaiseError(ERR_DROP, "MSG_Copy: can't copy into a smaller msg_t buffer");
    }
    std::ranges::copy(source.contents(), buffer.begin());
    copy = source;
    // Without this the copy would still point into the source's buffer.
    copy.data = buffer.data();
}

void MSG_WriteBits(msg_t& msg, int32_t value, int bits) {
    if (bits == 0 || bits < -31 || bits > 32) Com_RaiseError(ERR_DROP, "MSG_WriteBits: bad bits %i", bits);
    if (!msg.overflowed) MSG_WriteBitsRaw(msg, value, bits);
}

void MSG_WriteBitsRaw(msg_t& msg, int32_t value, int bits) {
    const int width = std::abs(bits);
    // No look at `overflowed` is needed here: with `bitPos` at `maxBits`, the write is refused
    // again.
    if (!msg.byteMode) return WriteCoded(msg, value, width);
    if (!IsByteModeWidth(width)) Com_RaiseError(ERR_DROP, "can't write %d bits", width);
    WritePlain(msg, BytesOf(value).first(width / 8));
}

bool MSG_WriteCodedBits(msg_t& msg, const msg_t& source, int firstBit, int bitCount) {
    // As in a coded write, the byte that the next bit would go into must fit too.
    if (msg.overflowed || msg.byteMode || msg.bitPos + bitCount >= msg.maxBits) return false;
    constexpr int CHUNK_BITS = 32;
    for (int copied = 0; copied < bitCount; copied += CHUNK_BITS) {
        const int from = firstBit + copied;
        const int width = std::min(CHUNK_BITS, bitCount - copied);
        // Up to 7 bits of misalignment plus 32 of data fit in one window. The codes do not depend
        // on where they lie, so they can be shifted to another alignment.
        const uint64_t bits = LowBits(LoadWindow(source, from >> 3) >> (from & 7), width);
        const int index = msg.bitPos >> 3;
        const int bitsBefore = msg.bitPos & 7;
        StoreWindow(msg, index, bits << bitsBefore | LowBits(msg.data[index], bitsBefore));
        msg.bitPos += width;
    }
    msg.curSize = (msg.bitPos >> 3) + 1;
    return true;
}

int32_t MSG_ReadBits(msg_t& msg, int bits) {
    if (msg.bitPos >= msg.maxBits) return 0;
    const int width = std::abs(bits);
    const auto value = static_cast<int32_t>(msg.byteMode ? ReadPlain(msg, width) : ReadCoded(msg, width));
    const bool isSigned = bits < 0 || (msg.byteMode && width == 16);
    // In 16 bits, 0xFFF0 is moved to the top and back down, giving -16. At width 32 both shifts
    // are 0.
    return isSigned ? value << (32 - width) >> (32 - width) : value;
}

void MSG_WriteBytes(msg_t& msg, Bytes bytes) {
    if (msg.overflowed) return;
    if (msg.byteMode) return WritePlain(msg, bytes);

    // Stores into the buffer cannot change a local copy, so its positions stay in registers.
    msg_t writer = msg;
    for (; bytes.size() >= WORD_BYTES; bytes = bytes.subspan(WORD_BYTES)) {
        // A 32-bit value has no raw bits and sends its lowest byte first, so this equals four
        // single bytes and the reader may use either unit.
        WriteCoded(writer, ByteReader(bytes).u32(), 32);
    }
    for (const uint8_t byte : bytes) WriteCoded(writer, byte, 8);
    // On overflow, the words that fitted before the lost one stay in the message.
    msg = writer;
}

void MSG_ReadBytes(msg_t& msg, MutableBytes out) {
    // A word at a time, while even the longest codes would end within the contents.
    msg_t reader = msg;
    while (!reader.byteMode && out.size() >= WORD_BYTES && reader.bitPos / 8 + WINDOW_BYTES <= reader.curSize) {
        ByteWriter(out).u32(ReadCoded(reader, 32));
        out = out.subspan(WORD_BYTES);
    }
    msg = reader;
    // The tail goes through the checked reader, whose -1 past the end becomes 0xFF; a word read
    // there would give zero bits instead.
    for (uint8_t& byte : out) byte = static_cast<uint8_t>(MSG_ReadU8(msg));
}

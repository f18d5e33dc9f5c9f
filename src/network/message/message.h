// The buffer in which packets, gamestates and demo messages are built and taken apart.
//
// In bit mode, which all game traffic uses, the odd low bits of a value travel raw and its whole bytes through the
// static Huffman code. Byte mode, for packet headers, stores plain little-endian units. Neither writing nor reading
// past the end fails: the first sets `overflowed`, and the second gives -1.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "base/bytes.h"

/// In bit mode `curSize` and `readCount` are both `bitPos` / 8 + 1, so a message that ends on a byte boundary carries
/// one more byte, which is 0. `curSize` never exceeds `maxsize`.
struct msg_t {
    bool allowOverflow = false;  // For the owner; nothing here reads it.
    bool overflowed = false;     // A write did not fit, and later ones are skipped.
    bool byteMode = false;
    uint8_t* data = nullptr;  // Borrowed.
    int32_t maxsize = 0;
    int32_t maxBits = 0;
    int32_t curSize = 0;
    int32_t readCount = 0;
    int32_t bitPos = 0;

    /// The whole borrowed buffer, and the part of it that is written or received.
    MutableBytes buffer() const { return {data, static_cast<std::size_t>(maxsize)}; }
    MutableBytes contents() const { return buffer().first(curSize); }

    /// In byte mode, the bytes from the read position on.
    MutableBytes unread() const { return contents().subspan(std::min(readCount, curSize)); }

    bool readPastEnd() const { return readCount > curSize; }
};

/// Each makes an empty message over `buffer`, whose contents stay as they are.
void MSG_InitBitMode(msg_t& msg, MutableBytes buffer);
void MSG_InitByteMode(msg_t& msg, MutableBytes buffer);

/// Empties the message for writing; the mode stays.
void MSG_Reset(msg_t& msg);

/// Goes on in bit mode from the current position, as after a packet's header.
void MSG_UseBitMode(msg_t& msg);

void MSG_StartReadingBits(msg_t& msg);
void MSG_StartReadingBytes(msg_t& msg, int offset = 0);

/// A buffer too small for the contents is a drop error. The copy keeps the source's `maxsize`, so one in a smaller
/// buffer may only be read or sent.
void MSG_Copy(msg_t& copy, MutableBytes buffer, const msg_t& source);

/// `bits` is 1 to 32, or -1 to -31 for a signed field; byte mode knows only 8, 16 and 32. Others are drop errors.
void MSG_WriteBits(msg_t& msg, int32_t value, int bits);

/// The same for a width that is known to be good.
void MSG_WriteBitsRaw(msg_t& msg, int32_t value, int bits);

/// Appends `bitCount` bits of what `source` holds in bit mode from `firstBit` on, as they lie there, which is what
/// writing their values again would give. False, with nothing written, when they would not all fit.
bool MSG_WriteCodedBits(msg_t& msg, const msg_t& source, int firstBit, int bitCount);

/// A negative width extends the sign, as byte mode always does for 16 bits. Bits past the end read as 0.
int32_t MSG_ReadBits(msg_t& msg, int bits);

/// Writes one bit and returns it, for a writer that branches on it as its reader will.
inline bool MSG_WriteFlag(msg_t& msg, bool flag) {
    MSG_WriteBitsRaw(msg, flag, 1);
    return flag;
}
inline bool MSG_ReadFlag(msg_t& msg) { return MSG_ReadBits(msg, 1) != 0; }

void MSG_WriteU8(msg_t& msg, int32_t value);
void MSG_WriteS8(msg_t& msg, int32_t value);
void MSG_WriteS16(msg_t& msg, int32_t value);
void MSG_Write32(msg_t& msg, int32_t value);
void MSG_WriteFloat(msg_t& msg, float value);
void MSG_WriteAngle8(msg_t& msg, float degrees);
void MSG_WriteAngle16(msg_t& msg, float degrees);
void MSG_WriteBytes(msg_t& msg, Bytes bytes);

/// The text up to its first NUL, with '.' for '%' and for bytes above 127. One that is too long, by `MAX_STRING_CHARS`
/// or `BIG_INFO_STRING`, is reported and sent empty.
void MSG_WriteString(msg_t& msg, std::string_view text);
void MSG_WriteBigString(msg_t& msg, std::string_view text);

/// Each gives -1 past the end.
int32_t MSG_ReadU8(msg_t& msg);
int32_t MSG_ReadS8(msg_t& msg);
int32_t MSG_ReadS16(msg_t& msg);
int32_t MSG_Read32(msg_t& msg);
float MSG_ReadFloat(msg_t& msg);
float MSG_ReadAngle16(msg_t& msg);

/// Bytes past the end become 0xFF.
void MSG_ReadBytes(msg_t& msg, MutableBytes out);

/// Each returns terminated text in a buffer of its own, which its next call overwrites. A line also ends at a line
/// feed.
std::string_view MSG_ReadString(msg_t& msg);
std::string_view MSG_ReadBigString(msg_t& msg);
std::string_view MSG_ReadLine(msg_t& msg);

/// A text as a reader gave it. One that was `cut` had more characters than the reader keeps: the first that did not
/// fit is lost, and the rest stays unread.
struct MessageText {
    std::string_view text;
    bool cut = false;
};

/// `MSG_ReadLine`, in the same buffer, telling also whether it cut the line.
MessageText MSG_ReadCheckedLine(msg_t& msg);

/// A character as it arrives at the other end.
constexpr uint8_t MSG_TransmittedChar(uint8_t c) { return c > 127 || c == '%' ? '.' : c; }

/// A hash of at most `length` characters, which is the same for a text before and after it has travelled.
int32_t MSG_StringHash(std::string_view text, int length);

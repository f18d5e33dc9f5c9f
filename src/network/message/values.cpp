// Numbers, angles and strings, on top of the message's bit access.
#include <array>
#include <bit>

#include "base/limits.h"
#include "core/print.h"
#include "network/message/message.h"

namespace {

constexpr float DEGREES_PER_TURN = 360;
constexpr float ANGLE8_PER_TURN = 256;
constexpr float ANGLE16_PER_TURN = 65536;

constexpr int32_t PAST_END = -1;

// Past the end the value is replaced by -1. That is unmistakable for an unsigned byte, but a
// signed or 32-bit read can also yield -1 as data, so only `readPastEnd` tells the two apart.
int32_t ReadOrPastEnd(msg_t& msg, int bits) {
    const int32_t value = MSG_ReadBits(msg, bits);
    return msg.readPastEnd() ? PAST_END : value;
}

// The limit counts the terminator: with a limit of 8, 7 characters pass, while 8 are replaced by
// an empty text, not cut. The terminator goes out either way, so the reader stays in step.
void WriteText(msg_t& msg, std::string_view text, std::size_t limit, std::string_view complaint) {
    text = TerminatedText(text);
    if (text.size() >= limit) {
        Com_PrintText(complaint);
        text = {};
    }
    for (const uint8_t c : AsBytes(text)) MSG_WriteU8(msg, MSG_TransmittedChar(c));
    MSG_WriteU8(msg, 0);
}

MessageText ReadText(msg_t& msg, std::span<char> buffer, char alsoEndsAt = '\0') {
    std::size_t length = 0;
    bool cut = false;
    while (true) {
        const int32_t c = MSG_ReadU8(msg);
        if (c == PAST_END || c == '\0' || c == alsoEndsAt) break;
        // Tested after the end of the text, so one that just fills the buffer is not cut. With a
        // buffer of 4, "abc" is whole; of "abcd" the d is consumed and lost, and whatever follows
        // stays unread in the message.
        if ((cut = length == buffer.size() - 1)) break;
        buffer[length++] = static_cast<char>(MSG_TransmittedChar(static_cast<uint8_t>(c)));
    }
    buffer[length] = '\0';
    return {{buffer.data(), length}, cut};
}

}  // namespace

void MSG_WriteU8(msg_t& msg, int32_t value) { MSG_WriteBits(msg, value, 8); }
void MSG_WriteS8(msg_t& msg, int32_t value) { MSG_WriteBits(msg, value, -8); }
void MSG_WriteS16(msg_t& msg, int32_t value) { MSG_WriteBits(msg, value, -16); }
void MSG_Write32(msg_t& msg, int32_t value) { MSG_WriteBits(msg, value, 32); }
void MSG_WriteFloat(msg_t& msg, float value) { MSG_Write32(msg, std::bit_cast<int32_t>(value)); }

void MSG_WriteAngle8(msg_t& msg, float degrees) {
    MSG_WriteU8(msg, SaturatingCast(degrees * ANGLE8_PER_TURN / DEGREES_PER_TURN));
}

void MSG_WriteAngle16(msg_t& msg, float degrees) {
    MSG_WriteS16(msg, SaturatingCast(degrees * ANGLE16_PER_TURN / DEGREES_PER_TURN));
}

void MSG_WriteString(msg_t& msg, std::string_view text) {
    WriteText(msg, text, MAX_STRING_CHARS, "MSG_WriteString: MAX_STRING_CHARS\n");
}

void MSG_WriteBigString(msg_t& msg, std::string_view text) {
    WriteText(msg, text, BIG_INFO_STRING, "MSG_WriteBigString: BIG_INFO_STRING\n");
}

int32_t MSG_ReadU8(msg_t& msg) { return ReadOrPastEnd(msg, 8); }
int32_t MSG_ReadS8(msg_t& msg) { return ReadOrPastEnd(msg, -8); }
int32_t MSG_ReadS16(msg_t& msg) { return ReadOrPastEnd(msg, -16); }
int32_t MSG_Read32(msg_t& msg) { return ReadOrPastEnd(msg, 32); }

float MSG_ReadFloat(msg_t& msg) {
    // Does not go through MSG_Read32, whose -1 would turn into a NaN here; the end is reported as
    // -1.0 instead.
    const auto value = std::bit_cast<float>(MSG_ReadBits(msg, 32));
    return msg.readPastEnd() ? PAST_END : value;
}

float MSG_ReadAngle16(msg_t& msg) {
    // Gives -180 up to, but not including, 180 degrees: 16384 becomes 90 and -16384 becomes -90.
    return static_cast<float>(MSG_ReadS16(msg)) * (DEGREES_PER_TURN / ANGLE16_PER_TURN);
}

std::string_view MSG_ReadString(msg_t& msg) {
    // The returned view lasts until the next call, which overwrites the buffer.
    static std::array<char, MAX_STRING_CHARS> buffer;
    return ReadText(msg, buffer).text;
}

std::string_view MSG_ReadBigString(msg_t& msg) {
    static std::array<char, BIG_INFO_STRING> buffer;
    return ReadText(msg, buffer).text;
}

std::string_view MSG_ReadLine(msg_t& msg) { return MSG_ReadCheckedLine(msg).text; }

MessageText MSG_ReadCheckedLine(msg_t& msg) {
    static std::array<char, MAX_STRING_CHARS> buffer;
    return ReadText(msg, buffer, '\n');
}

// Weights each character by its position, from 119 up, so order counts. Codes 97 and 98 give 97 *
// 119 + 98 * 120 = 23303, and 23303 ^ 22 ^ 0 = 23313. The sum is unsigned so that overflow wraps;
// a negative length hashes nothing.
int32_t MSG_StringHash(std::string_view text, int length) {
    constexpr uint32_t FIRST_FACTOR = 119;
    uint32_t sum = 0;
    uint32_t factor = FIRST_FACTOR;
    for (const uint8_t c : AsBytes(TerminatedText(text.substr(0, std::max(length, 0))))) {
        sum += MSG_TransmittedChar(c) * factor++;
    }
    const auto hash = static_cast<int32_t>(sum);
    return hash ^ (hash >> 10) ^ (hash >> 20);
}

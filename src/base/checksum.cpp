/*
 * Computes CRC-32 from a table and MD4 and MD5 through one shared running digest. `add` gathers
 * bytes into a 64-byte block and hands each full block to the mixer chosen at construction, then
 * adds the result to the state. `finish` pads a copy and returns that copy's state. The functions
 * at the end wrap these steps for whole buffers.
 */
#include "base/checksum.h"

#include "base/format.h"

namespace {

using Words = MessageDigest::Words;
using Block = std::array<uint32_t, 16>;

// Built at compile time. Each entry is its index after eight shifts, with the reflected polynomial
// applied whenever a 1 falls out: 128 shifts down to 1 in seven steps, and the eighth makes it
// 0xEDB88320.
constexpr auto CRC_TABLE = [] {
    std::array<uint32_t, 256> table{};
    for (uint32_t byte = 0; byte < table.size(); ++byte) {
        uint32_t crc = byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (crc & 1 ? 0xEDB88320 : 0);
        table[byte] = crc;
    }
    return table;
}();

/// floor(2^32 * |sin(i + 1)|).
constexpr std::array<uint32_t, 64> MD5_SINES{
    0xD76AA478, 0xE8C7B756, 0x242070DB, 0xC1BDCEEE, 0xF57C0FAF, 0x4787C62A, 0xA8304613, 0xFD469501,
    0x698098D8, 0x8B44F7AF, 0xFFFF5BB1, 0x895CD7BE, 0x6B901122, 0xFD987193, 0xA679438E, 0x49B40821,
    0xF61E2562, 0xC040B340, 0x265E5A51, 0xE9B6C7AA, 0xD62F105D, 0x02441453, 0xD8A1E681, 0xE7D3FBC8,
    0x21E1CDE6, 0xC33707D6, 0xF4D50D87, 0x455A14ED, 0xA9E3E905, 0xFCEFA3F8, 0x676F02D9, 0x8D2A4C8A,
    0xFFFA3942, 0x8771F681, 0x6D9D6122, 0xFDE5380C, 0xA4BEEA44, 0x4BDECFA9, 0xF6BB4B60, 0xBEBFBC70,
    0x289B7EC6, 0xEAA127FA, 0xD4EF3085, 0x04881D05, 0xD9D4D039, 0xE6DB99E5, 0x1FA27CF8, 0xC4AC5665,
    0xF4292244, 0x432AFF97, 0xAB9423A7, 0xFC93A039, 0x655B59C3, 0x8F0CCC92, 0xFFEFF47D, 0x85845DD1,
    0x6FA87E4F, 0xFE2CE6E0, 0xA3014314, 0x4E0811A1, 0xF7537E82, 0xBD3AF235, 0x2AD7D2BB, 0xEB86D391,
};

// Picks bit by bit: `Choose(0xF0, 0xAB, 0xCD)` is 0xAD.
constexpr uint32_t Choose(uint32_t mask, uint32_t ifSet, uint32_t ifClear) {
    return (mask & ifSet) | (~mask & ifClear);
}

// Three rounds of 16 steps. The result is the mixed words alone; `add` adds them to the old state.
Words MixMd4(Words words, const Block& block) {
    constexpr int SHIFTS[3][4]{{3, 7, 11, 19}, {3, 5, 9, 13}, {3, 9, 11, 15}};
    constexpr std::array THIRD_ROUND_ORDER{0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
    for (int step = 0; step < 48; ++step) {
        const auto [a, b, c, d] = words;
        const int i = step % 16;
        uint32_t mixed = 0;
        switch (step / 16) {
            case 0: mixed = Choose(b, c, d) + block[i]; break;
            // Reads the block as a 4 by 4 table, column by column: words 0, 4, 8, 12, then 1, 5
            // and so on.
            case 1: mixed = ((b & c) | (b & d) | (c & d)) + block[i % 4 * 4 + i / 4] + 0x5A827999; break;
            default: mixed = (b ^ c ^ d) + block[THIRD_ROUND_ORDER[i]] + 0x6ED9EBA1;
        }
        // The new word takes the place of `b` and the others move along by one. The number of
        // steps is a multiple of four, so each word ends in its own place.
        words = {d, std::rotl(a + mixed, SHIFTS[step / 16][step % 4]), b, c};
    }
    return words;
}

// Works like `MixMd4`, with four rounds, a constant for each step, and `b` added after the
// rotation.
Words MixMd5(Words words, const Block& block) {
    constexpr int SHIFTS[4][4]{{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};
    for (int step = 0; step < 64; ++step) {
        const auto [a, b, c, d] = words;
        uint32_t mixed = 0;
        switch (step / 16) {
            case 0: mixed = Choose(b, c, d) + block[step]; break;
            // The block's words are taken in strides, wrapping at 16: step 16 takes word 1, step
            // 17 word 6.
            case 1: mixed = Choose(d, b, c) + block[(5 * step + 1) % 16]; break;
            case 2: mixed = (b ^ c ^ d) + block[(3 * step + 5) % 16]; break;
            default: mixed = (c ^ (b | ~d)) + block[7 * step % 16];
        }
        words = {d, b + std::rotl(a + mixed + MD5_SINES[step], SHIFTS[step / 16][step % 4]), b, c};
    }
    return words;
}

}  // namespace

MessageDigest MessageDigest::Md4() { return MessageDigest(MixMd4); }
MessageDigest MessageDigest::Md5() { return MessageDigest(MixMd5); }

MessageDigest& MessageDigest::add(Bytes data) {
    while (!data.empty()) {
        // The bytes already waiting in the block follow from the total length, so no separate
        // count is kept.
        const MutableBytes room = MutableBytesOf(block_).subspan(length_ % sizeof(Block));
        const std::size_t count = std::min(room.size(), data.size());
        std::ranges::copy(data.first(count), room.begin());
        data = data.subspan(count);
        length_ += count;
        // A block that is not full waits for the next call. Of 100 bytes added to a new digest, 64
        // are mixed and 36 stay.
        if (count < room.size()) break;
        const Words mixed = mixer_(state_, block_);
        for (std::size_t i = 0; i < state_.size(); ++i) state_[i] += mixed[i];
    }
    return *this;
}

Words MessageDigest::finish() const {
    constexpr std::array<uint8_t, sizeof(Block)> PADDING{0x80};
    const uint64_t bitLength = length_ * 8;
    // Between 1 and 64 bytes, so that padding and the 8-byte length end exactly on a block: 55
    // bytes of data need 1, 56 need 64.
    const std::size_t paddingLength = sizeof(Block) - (length_ + sizeof(bitLength)) % sizeof(Block);
    // Padding a copy leaves this digest as it was, so more data can still be added to it.
    return MessageDigest(*this).add(Bytes(PADDING).first(paddingLength)).add(BytesOf(bitLength)).state_;
}

// Empty data gives 0.
uint32_t Com_Crc32(Bytes data) {
    uint32_t crc = 0xFFFFFFFF;
    for (const uint8_t byte : data) crc = CRC_TABLE[(crc ^ byte) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

uint32_t Com_MD4Checksum32(Bytes data) {
    const auto [a, b, c, d] = MessageDigest::Md4().add(data).finish();
    return a ^ b ^ c ^ d;
}

FixedString<33> Com_MD5HexDigest(Bytes prefix, Bytes data) {
    const auto [a, b, c, d] = MessageDigest::Md5().add(prefix).add(data).finish();
    // The words are little-endian, so swapping makes the digits follow the digest's byte order:
    // 0xD98C1DD4 prints as D41D8CD9.
    return Formatted<33>("%08X%08X%08X%08X", Zx_Swap32(a), Zx_Swap32(b), Zx_Swap32(c), Zx_Swap32(d));
}

/*
 * Computes the checksum one byte at a time from a table built at compile time.
 */
#include "botlib/crc16.h"

#include <array>

namespace {

constexpr uint16_t POLYNOMIAL = 0x1021;

constexpr auto TABLE = [] {
    std::array<uint16_t, 256> table{};
    for (unsigned byte = 0; byte < table.size(); ++byte) {
        unsigned remainder = byte << 8;
        // Byte 1 reaches 0x8000 after seven shifts; the eighth gives 0x11021, which the cast below
        // cuts to 0x1021.
        for (int bit = 0; bit < 8; ++bit) remainder = (remainder << 1) ^ (remainder & 0x8000 ? POLYNOMIAL : 0);
        table[byte] = static_cast<uint16_t>(remainder);
    }
    return table;
}();

}  // namespace

// The index is at most 255, as `crc` has 16 bits.
void Crc16_AddByte(uint16_t& crc, uint8_t byte) { crc = static_cast<uint16_t>((crc << 8) ^ TABLE[(crc >> 8) ^ byte]); }

void Crc16_Continue(uint16_t& crc, Bytes data) {
    for (const uint8_t byte : data) Crc16_AddByte(crc, byte);
}

uint16_t Crc16_Block(Bytes data) {
    uint16_t crc = Crc16_Init();
    Crc16_Continue(crc, data);
    return Crc16_Value(crc);
}

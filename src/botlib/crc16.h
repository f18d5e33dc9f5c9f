// CRC-16/CCITT-FALSE, by which a route cache file knows its map.
#pragma once

#include <cstdint>

#include "base/bytes.h"

/// The CRC of a whole block.
uint16_t Crc16_Block(Bytes data);

/// The same in stages.
constexpr uint16_t Crc16_Init() { return 0xFFFF; }
void Crc16_AddByte(uint16_t& crc, uint8_t byte);
void Crc16_Continue(uint16_t& crc, Bytes data);
constexpr uint16_t Crc16_Value(uint16_t crc) { return crc; }

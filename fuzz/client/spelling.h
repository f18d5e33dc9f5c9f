// A server's message as an input spells it, before its Huffman coding. A byte stands for itself, but for the two below.
#pragma once

#include "client/fixtures/server_message.h"

constexpr uint8_t ODD_BITS = 0xFE;  // Then a width and a value.
constexpr uint8_t END_OF_MESSAGE = 0xFF;

inline void Spell(ByteReader& input, ServerMessage& message) {
    for (uint8_t byte; !input.atEnd() && (byte = input.u8()) != END_OF_MESSAGE;) {
        if (byte == ODD_BITS) {
            const int width = 1 + input.u8() % 16;
            message.bits(input.u16(), width);
        } else {
            message.bits(byte);
        }
    }
}

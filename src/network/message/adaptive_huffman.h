// The Huffman coder that learns a message as it goes, for the tail of a connectionless packet.
#pragma once

#include "network/message/message.h"

/// Replaces the bytes from `offset` on with their number, in 16 big-endian bits, and their codes.
/// When that does not fit, the message stays as it was but for `overflowed`.
void Huffman_CompressMessage(msg_t& msg, int offset);

/// The reverse. The result is cut to the buffer, and what the input is too short for becomes 0.
void Huffman_DecompressMessage(msg_t& msg, int offset);

// The adaptive decoder on any input, and both directions together on the same bytes.
#include "network/message/adaptive_huffman.h"

#include <vector>

#include "network/protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const Bytes input(data, std::min<std::size_t>(size, MAX_MSGLEN));
    std::vector<uint8_t> buffer(MAX_MSGLEN);
    msg_t msg;
    const auto receiveInput = [&] {
        MSG_InitByteMode(msg, buffer);
        MSG_WriteBytes(msg, input);
    };

    receiveInput();
    Huffman_DecompressMessage(msg, 0);

    receiveInput();
    Huffman_CompressMessage(msg, 0);
    if (!msg.overflowed) Huffman_DecompressMessage(msg, 0);
    if (!std::ranges::equal(msg.contents(), input)) __builtin_trap();
    return 0;
}

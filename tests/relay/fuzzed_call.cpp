/*
 * Turns raw fuzzer bytes into one system call whose arguments lean towards small numbers, module
 * addresses and the end of the data segment.
 */
#include "relay/fuzzed_call.h"

namespace {

enum ArgumentKind : uint8_t { SMALL, WORD, BYTES, SPECIAL, BUFFER, NEAR_END, KIND_COUNT };

constexpr int32_t BUFFER_BYTES = 2048;

int32_t ReadArgument(ByteReader& input, RelayedModule& module, FunctionRef<int32_t()> special) {
    switch (input.u8() % KIND_COUNT) {
        case SMALL: return input.i8();
        case WORD: return input.i32();
        case BYTES: return module.put(AsText(input.bytes(input.u8())));
        case SPECIAL: return special();
        case BUFFER: return module.reserve(BUFFER_BYTES);
        // Lands 0 to 2047 bytes before the last address, so that a buffer can run over the end.
        default: return static_cast<int32_t>(module.vm().dataMask) - input.u16() % BUFFER_BYTES;
    }
}

}  // namespace

SyscallValues ReadFuzzedCall(ByteReader& input, RelayedModule& module, FunctionRef<int32_t()> special) {
    SyscallValues values{input.u16()};
    // The remainder is at most size - 1, which keeps the last index inside the array.
    const std::size_t count = input.u8() % values.size();
    for (std::size_t index = 1; index <= count; ++index) values[index] = ReadArgument(input, module, special);
    return values;
}

// The entry point of a module built as bytecode, and the few library functions that a compiler takes for granted.
#include <cstddef>

#include "runtime/module.h"

namespace {

/// Bytecode reads and writes words at any address.
using UnalignedWord [[gnu::aligned(1), gnu::may_alias]] = uint32_t;

}  // namespace

extern "C" {

intptr_t vmMain(int32_t call, int32_t first, int32_t second, int32_t third) {
    return ModuleMain(call, first, second, third);
}

/// Copies upward, which `memmove` relies on.
void* memcpy(void* destination, const void* source, size_t count) {
    auto* to = static_cast<uint8_t*>(destination);
    const auto* from = static_cast<const uint8_t*>(source);
    for (; count >= 4; count -= 4, to += 4, from += 4) {
        *reinterpret_cast<UnalignedWord*>(to) = *reinterpret_cast<const UnalignedWord*>(from);
    }
    while (count-- > 0) *to++ = *from++;
    return destination;
}

void* memmove(void* destination, const void* source, size_t count) {
    if (destination <= source) return memcpy(destination, source, count);
    while (count-- > 0) static_cast<uint8_t*>(destination)[count] = static_cast<const uint8_t*>(source)[count];
    return destination;
}

void* memset(void* destination, int value, size_t count) {
    auto* to = static_cast<uint8_t*>(destination);
    const auto byte = static_cast<uint8_t>(value);
    for (; count >= 4; count -= 4, to += 4) *reinterpret_cast<UnalignedWord*>(to) = byte * 0x01010101u;
    while (count-- > 0) *to++ = byte;
    return destination;
}

int memcmp(const void* first, const void* second, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const int difference = static_cast<const uint8_t*>(first)[i] - static_cast<const uint8_t*>(second)[i];
        if (difference != 0) return difference;
    }
    return 0;
}

const void* memchr(const void* block, int value, size_t count) {
    for (const auto* byte = static_cast<const uint8_t*>(block); count-- > 0; ++byte) {
        if (*byte == static_cast<uint8_t>(value)) return byte;
    }
    return nullptr;
}

size_t strlen(const char* text) {
    size_t length = 0;
    while (text[length] != '\0') ++length;
    return length;
}

/// Ends the call with a drop error.
[[noreturn]] void abort() { __builtin_trap(); }

}  // extern "C"

// The library's memory, from the host's zone and hunk. A marker before each block says which of them it came from.
// The hunk is cleared behind the library's back at every map change, so whatever outlives a map belongs in the zone.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>

/// Blocks are aligned to 8 bytes. Null when the host has none, or for a size that is negative or beyond 2 GB.
void* BotMem_Alloc(int64_t size);
void* BotMem_AllocCleared(int64_t size);
void* BotMem_HunkAlloc(int64_t size);
void* BotMem_HunkAllocCleared(int64_t size);

/// Gives a zone block back; null and hunk blocks are ignored. It reads the marker: never pass an earlier map's block.
void BotMem_Free(void* block);

/// How much of the zone the library may still use.
int BotMem_Available();

/// What "showmemoryusage" and "memorydump" run. Blocks carry no labels; the engine's "meminfo" has their total.
inline void BotMem_ReportUsage() {}
inline void BotMem_DumpLabels() {}

/// `count` value-initialised records in the zone; empty when they cannot be had.
template <typename T>
std::span<T> BotMem_NewArray(int64_t count) {
    static_assert(std::is_trivially_destructible_v<T> && alignof(T) <= 8);
    if (count < 1 || count > INT32_MAX) return {};
    auto* records = static_cast<T*>(BotMem_Alloc(count * int64_t{sizeof(T)}));
    if (!records) return {};
    std::uninitialized_value_construct_n(records, count);
    return {records, static_cast<std::size_t>(count)};
}

/// Frees such an array, if there is one, and empties the span.
template <typename T>
void BotMem_FreeArray(std::span<T>& records) {
    BotMem_Free(records.data());
    records = {};
}

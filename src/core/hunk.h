// The hunk: one block, filled from one end with a level's data and from the other with temporary buffers.
// Sizes are wide and signed: one that is negative or does not fit is a drop error.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>

#include "api/services.h"
#include "base/function.h"

struct HunkHooks {
    /// Stops the three modules and the cinematics, whose data is about to go.
    Hook<void()> beforeClear;
    /// Forgets the module records.
    Hook<void()> afterClear;
};
inline HunkHooks hunkHooks;

/// Allocates the hunk afresh and clears it.
void Hunk_Init(int megabytes);

/// Cleared, aligned to 64 bytes, and lasting until the hunk is cleared. Size 0 gives the end's current address.
void* Hunk_Alloc(int64_t size, hunkPref_t preference);

/// Not cleared. Free such blocks newest first. Before the hunk exists they come from the zone.
void* Hunk_AllocateTempMemory(int64_t size);
void Hunk_FreeTempMemory(const void* block);

/// Drops all temporary blocks.
void Hunk_ResetTemp();

int Hunk_FreeSpace();

/// The server marks the end of its data, so that a client in the same process can drop only its own.
void Hunk_PlaceMark();
void Hunk_ResetToMark();
bool Hunk_HasMark();

/// Drops everything, after stopping its users.
void Hunk_Clear();

/// The hunk's half of "meminfo".
void Hunk_PrintReport();

/// `count` value-initialised records.
template <typename T>
std::span<T> Hunk_NewArray(int64_t count, hunkPref_t preference) {
    static_assert(std::is_trivially_destructible_v<T>);
    auto* records = static_cast<T*>(Hunk_Alloc(count > INT32_MAX ? count : count * int64_t{sizeof(T)}, preference));
    if constexpr (!std::is_trivial_v<T>) std::uninitialized_value_construct_n(records, count);
    return {records, static_cast<std::size_t>(count)};
}

struct HunkTempDeleter {
    void operator()(const void* block) const { Hunk_FreeTempMemory(block); }
};

/// Owns a temporary block. Scopes nest, so these are freed in the right order.
template <typename T>
using HunkTempPtr = std::unique_ptr<T, HunkTempDeleter>;

// The zone: lasting blocks of any size, each tagged with its owner and guarded at both ends.
// Sizes are wide and signed, so that a bad one from outside is refused and never wraps. Blocks are aligned to 8 bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <type_traits>

enum zoneTag_t : int32_t {
    TAG_FREE,
    TAG_GENERAL,
    TAG_PACK,
    TAG_SEARCH_PATH,
    TAG_SEARCH_PACK,
    TAG_SEARCH_DIR,
    TAG_BOTLIB,
    TAG_RENDERER,
    TAG_CLIENTS,
    TAG_SMALL,  // Lives in a zone of its own, which exists first.
    TAG_STATIC,
};

/// Each starts its zone afresh; blocks from before are gone.
void Z_InitSmallZone();
void Z_InitMainZone(int megabytes);

/// Not cleared. The zone grows when full; only a size that cannot be had is fatal.
void* Z_TagMalloc(int64_t size, zoneTag_t tag);
void* Z_SmallMalloc(int64_t size);

/// Cleared, with `TAG_GENERAL`.
void* Z_Malloc(int64_t size);

/// Null is a drop error; a damaged or freed block is fatal.
void Z_Free(const void* block);

/// Frees every block of the tag and returns how many there were.
int Z_FreeTags(zoneTag_t tag);

/// A terminated copy in the small zone, to give to `Z_Free`.
const char* Z_CopyString(std::string_view text);

/// What the bot library is told that it may still use.
constexpr int Z_AvailableMemory() { return 0x40000000; }

/// The bytes in all blocks of the tag, headers included.
int64_t Z_BytesInUse(zoneTag_t tag);

/// How many blocks both zones have handed out since the program started; shows an allocation where none should be.
int64_t Z_BlocksHandedOut();

/// Checks the main zone, which brings its pages in before play begins.
void Com_TouchMemory();

/// The zone's half of "meminfo". `listed` is "main", "small" or "all" to list those blocks.
void Z_PrintReport(std::string_view listed);

/// `count` value-initialised records, whose `data()` goes to `Z_Free`.
template <typename T>
std::span<T> Z_NewArray(int64_t count, zoneTag_t tag = TAG_GENERAL) {
    static_assert(std::is_trivially_destructible_v<T> && alignof(T) <= 8);
    auto* records = static_cast<T*>(Z_TagMalloc(count > INT32_MAX ? count : count * int64_t{sizeof(T)}, tag));
    std::uninitialized_value_construct_n(records, count);
    return {records, static_cast<std::size_t>(count)};
}

template <typename T>
T* Z_New(zoneTag_t tag = TAG_GENERAL) {
    return Z_NewArray<T>(1, tag).data();
}

struct ZoneDeleter {
    void operator()(const void* block) const { Z_Free(block); }
};

/// Owns a zone block. Not for static variables, which would outlive the zone.
template <typename T>
using ZonePtr = std::unique_ptr<T, ZoneDeleter>;

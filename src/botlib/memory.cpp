/*
 * Allocates from the host's zone or hunk, with a small header before each block whose marker tells
 * `BotMem_Free` which of the two it came from.
 */
#include "botlib/memory.h"

#include <algorithm>
#include <cstddef>

#include "botlib/host.h"

namespace {

constexpr uint32_t ZONE_MARKER = 0x12345678;
constexpr uint32_t HUNK_MARKER = 0x87654321;

struct BlockHeader {
    uint32_t padding;  // Keeps the host's alignment.
    uint32_t marker;
};

constexpr int64_t HEADER_SIZE = sizeof(BlockHeader);

void* Allocate(Hook<void*(int64_t)> source, uint32_t marker, int64_t size) {
    if (!IsRange(HEADER_SIZE, size, INT32_MAX)) return nullptr;
    auto* header = static_cast<BlockHeader*>(source(HEADER_SIZE + size));
    if (!header) return nullptr;
    *header = {.marker = marker};
    // The caller's block starts after the header: a request for 100 bytes takes 108 and returns
    // the address 8 bytes in.
    return header + 1;
}

void* Cleared(void* block, int64_t size) {
    // A failed allocation passes through as null.
    if (block) std::fill_n(static_cast<std::byte*>(block), size, std::byte{0});
    return block;
}

}  // namespace

void* BotMem_Alloc(int64_t size) { return Allocate(botHost.zoneAlloc, ZONE_MARKER, size); }
void* BotMem_AllocCleared(int64_t size) { return Cleared(BotMem_Alloc(size), size); }
void* BotMem_HunkAlloc(int64_t size) { return Allocate(botHost.hunkAlloc, HUNK_MARKER, size); }
void* BotMem_HunkAllocCleared(int64_t size) { return Cleared(BotMem_HunkAlloc(size), size); }

void BotMem_Free(void* block) {
    if (!block) return;
    BlockHeader* header = static_cast<BlockHeader*>(block) - 1;
    // A hunk block is left alone here; only zone memory goes back block by block.
    if (header->marker == ZONE_MARKER) botHost.zoneFree(header);
}

int BotMem_Available() { return botHost.zoneAvailable(); }

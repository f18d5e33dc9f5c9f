/*
 * Hands out memory from both ends of one block towards its middle: lasting data at one end, a
 * stack of temporary blocks at the other. Each end is described by distances from its own edge,
 * kept so that mark <= permanent <= temp. The ends may trade roles, but only while the temporary
 * one holds no temporary blocks, so these stay at a single end. Allocation unpoisons the bytes it
 * gives out, and shrinking an end poisons what it releases.
 */
#include "core/hunk.h"

#include <cstdlib>
#include <cstring>

#include "base/number.h"
#include "core/error.h"
#include "core/poison.h"
#include "core/zone.h"

namespace {

constexpr int64_t ALIGNMENT = 64;
constexpr int64_t TEMP_ALIGNMENT = 8;
constexpr uint32_t TEMP_MAGIC = 0x89537892;
constexpr uint32_t FREED_TEMP_MAGIC = 0x89537893;

struct TempHeader {
    uint32_t magic;
    int32_t size;  // With this header.
};

/// Distances from one end of the hunk.
struct End {
    int64_t mark = 0;
    int64_t permanent = 0;
    // Includes the permanent bytes, so it equals `permanent` when the end has no temporary blocks.
    int64_t temp = 0;
    // Raised by temporary allocations alone, so permanent data can outgrow it.
    int64_t tempHighwater = 0;
};

std::unique_ptr<void, void (*)(void*)> memory(nullptr, std::free);
uint8_t* base = nullptr;
int64_t total = 0;
End low;
End high;
End* permanentEnd = &low;
End* tempEnd = &high;

/// The start of the bytes between two distances from an end.
uint8_t* Address(const End& end, int64_t inner, int64_t outer) {
    // `inner` is the larger distance. With a total of 1000, the bytes between 200 and 300 start at
    // 200 for the low end and at 1000 - 300 = 700 for the high end.
    return &end == &low ? base + outer : base + total - inner;
}

void ShrinkTo(End& end, int64_t temp) {
    if (end.temp > temp) Poison(Address(end, end.temp, temp), end.temp - temp);
    end.temp = temp;
}

/// Permanent data goes where temporary data has already touched the pages, so that fewer are touched in all.
void SwapEndsIfBetter() {
    // Permanent data starts at `permanent`, so after a swap it would overwrite temporary blocks
    // still lying there.
    if (tempEnd->temp != tempEnd->permanent) return;
    if (tempEnd->tempHighwater - tempEnd->temp > permanentEnd->tempHighwater - permanentEnd->permanent) {
        std::swap(permanentEnd, tempEnd);
    }
}

bool Fits(int64_t size) { return size >= 0 && size <= total - low.temp - high.temp; }

/// Rounds a size that is small enough to round; any other is refused as it stands.
int64_t Padded(int64_t size, int64_t alignment, int64_t header) {
    // A temporary block of 13 bytes takes 16 + 8 = 24. A negative or huge size then fails in
    // `Fits`, because the total is at most INT32_MAX.
    return size >= 0 && size <= INT32_MAX ? RoundUp(size, alignment) + header : size;
}

void PrintEnd(const char* name, const End& end) {
    Com_Print("%8i %s mark\n", end.mark, name);
    Com_Print("%8i %s permanent\n", end.permanent, name);
    if (end.temp != end.permanent) Com_Print("%8i %s temp\n", end.temp, name);
    Com_Print("%8i %s tempHighwater\n\n", end.tempHighwater, name);
}

// The difference is negative where permanent data has outgrown the highwater.
int64_t UnusedHighwater(const End& end) { return std::max<int64_t>(end.tempHighwater - end.permanent, 0); }

}  // namespace

void Hunk_Init(int megabytes) {
    const int64_t size = int64_t{megabytes} << 20;
    if (size != total) {
        // The 63 spare bytes let the start move up to a multiple of 64. The largest size accepted
        // is 2047 megabytes, which keeps block sizes and the free space within 32 bits.
        void* const block = size > 0 && size <= INT32_MAX ? std::calloc(size + ALIGNMENT - 1, 1) : nullptr;
        if (!block) Com_RaiseError(ERR_FATAL, "Hunk data failed to allocate %i megs", megabytes);
        memory.reset(block);
        base = reinterpret_cast<uint8_t*>(RoundUp<uintptr_t>(reinterpret_cast<uintptr_t>(block), ALIGNMENT));
        total = size;
        low = high = {};
        Poison(base, total);
    }
    Hunk_Clear();
}

void* Hunk_Alloc(int64_t size, hunkPref_t preference) {
    if (!base) Com_RaiseError(ERR_FATAL, "Hunk_Alloc: Hunk memory system not initialized");
    // The preference is a hint: naming the other end permits a swap but does not force one.
    if (preference == HUNK_EITHER || preference == (permanentEnd == &low ? HUNK_HIGH : HUNK_LOW)) SwapEndsIfBetter();
    const int64_t padded = Padded(size, ALIGNMENT, 0);
    if (!Fits(padded)) Com_RaiseError(ERR_DROP, "Hunk_Alloc failed on %i", padded);

    End& end = *permanentEnd;
    uint8_t* const block = Address(end, end.permanent + padded, end.permanent);
    // Both move together, since this end has no temporary blocks. Steps in multiples of 64 keep
    // the next block aligned.
    end.temp = end.permanent += padded;
    Unpoison(block, padded);
    std::memset(block, 0, padded);
    Poison(block + size, padded - size);
    return block;
}

void* Hunk_AllocateTempMemory(int64_t size) {
    // The choice depends on whether the hunk exists at the time of the call, here and when
    // freeing, so a block must not be held across the hunk's creation.
    if (!base) return Z_Malloc(size);
    SwapEndsIfBetter();
    const int64_t padded = Padded(size, TEMP_ALIGNMENT, sizeof(TempHeader));
    if (!Fits(padded)) Com_RaiseError(ERR_DROP, "Hunk_AllocateTempMemory: failed on %i", padded);

    End& end = *tempEnd;
    auto* header = reinterpret_cast<TempHeader*>(Address(end, end.temp + padded, end.temp));
    end.temp += padded;
    end.tempHighwater = std::max(end.tempHighwater, end.temp);
    header->magic = TEMP_MAGIC;
    header->size = static_cast<int32_t>(padded);
    Unpoison(header + 1, size);
    return header + 1;
}

void Hunk_FreeTempMemory(const void* block) {
    if (!base) return Z_Free(block);
    TempHeader* const header = const_cast<TempHeader*>(static_cast<const TempHeader*>(block)) - 1;
    if (header->magic != TEMP_MAGIC) Com_RaiseError(ERR_FATAL, "Hunk_FreeTempMemory: bad magic");
    // A second free of the same block then fails the check above, as long as its header has not
    // been reused.
    header->magic = FREED_TEMP_MAGIC;

    End& end = *tempEnd;
    const int64_t before = end.temp - header->size;
    // Only the last block can be taken off. Any other stays counted until all temporary memory is
    // dropped.
    if (before >= end.permanent && reinterpret_cast<uint8_t*>(header) == Address(end, end.temp, before)) {
        ShrinkTo(end, before);
    } else {
        Com_Print("Hunk_FreeTempMemory: not the final block\n");
    }
}

void Hunk_ResetTemp() { ShrinkTo(*tempEnd, tempEnd->permanent); }

// The temporary distances already include the permanent bytes.
int Hunk_FreeSpace() { return static_cast<int>(total - low.temp - high.temp); }

void Hunk_PlaceMark() {
    for (End* end : {&low, &high}) end->mark = end->permanent;
}

void Hunk_ResetToMark() {
    // `permanent` is set back before the call, so everything beyond the mark goes, temporary
    // blocks included.
    for (End* end : {&low, &high}) ShrinkTo(*end, end->permanent = end->mark);
}

// A mark placed while the hunk held no permanent data counts as none.
bool Hunk_HasMark() { return low.mark != 0 || high.mark != 0; }

void Hunk_Clear() {
    // The users stop while their data is still in place.
    hunkHooks.beforeClear();
    for (End* end : {&low, &high}) {
        // Shrinking needs the old distance to know which bytes to poison, so it comes before the
        // reset.
        ShrinkTo(*end, 0);
        *end = {};
    }
    permanentEnd = &low;
    tempEnd = &high;
    Com_Print("Hunk_Clear: reset the hunk ok\n");
    hunkHooks.afterClear();
}

void Hunk_PrintReport() {
    Com_Print("%8i bytes total hunk\n\n", total);
    PrintEnd("low", low);
    PrintEnd("high", high);
    Com_Print("%8i total hunk in use\n", low.permanent + high.permanent);
    Com_Print("%8i unused highwater\n\n", UnusedHighwater(low) + UnusedHighwater(high));
}

/*
 * Hands out tagged blocks from two zones, each made of large segments. All blocks of a zone, used
 * or free, form one ring in which neighbours can be merged; free ones are also linked into three
 * lists by size. Allocation takes a listed block, splits off what is left over and writes the
 * guards; Z_Free checks those guards before the block is merged and listed again. No two free
 * blocks ever stand side by side, and the walks over the ring count on each header's size and
 * links being intact.
 */
#include "core/zone.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/number.h"
#include "base/text.h"
#include "core/error.h"
#include "core/poison.h"
#include "platform/system.h"

namespace {

constexpr uint32_t ZONEID = 0x1D4A11;
constexpr uint32_t SENTINEL_ID = 0xFFE2B5EF;
constexpr uint8_t FREED_FILL = 0xAA;
// Room for the 32-byte header, the 16-byte FreeLink that a block needs once freed and the 4-byte
// trailer: 52, rounded up to a multiple of 8.
constexpr int32_t MIN_BLOCK_SIZE = 56;
// A smaller remainder stays with the allocated block. It must not drop below MIN_BLOCK_SIZE, or a
// split could leave a block too small for its FreeLink.
constexpr int32_t minfragment = 64;
constexpr int64_t MEGABYTE = 1 << 20;
constexpr int64_t SMALL_ZONE_SIZE = MEGABYTE / 2;
constexpr int64_t SEGMENT_GRANULE = 2 * MEGABYTE;
// Leaves room for header, trailer and rounding up to a whole granule, so that every block size
// still fits in 32 bits.
constexpr int64_t MAX_REQUEST = INT32_MAX - 2 * SEGMENT_GRANULE;

int64_t blocksHandedOut = 0;

// Indexed by zoneTag_t, so the order must follow the enum.
constexpr std::array TAG_NAMES{"FREE",   "GENERAL",  "PACK",    "SEARCH-PATH", "SEARCH-PACK", "SEARCH-DIR",
                               "BOTLIB", "RENDERER", "CLIENTS", "SMALL",       "STATIC"};

/// A free block keeps this at the start of its data.
struct FreeLink {
    FreeLink* next;
    FreeLink* prev;
};

/// The header before a block's data. The block's last four bytes repeat the guard.
struct Block {
    Block* next;  // The chain runs in address order within a segment.
    Block* prev;
    int32_t size;  // With header and trailer; 0 in the sentinel that begins a segment.
    zoneTag_t tag;
    uint32_t guard;

    static Block* Of(const void* data) { return const_cast<Block*>(static_cast<const Block*>(data)) - 1; }
    void* data() { return this + 1; }
    Block* after(int32_t bytes) { return reinterpret_cast<Block*>(reinterpret_cast<uint8_t*>(this) + bytes); }
    // Found through `size`, so the size must be final before the guard is written here.
    uint32_t& trailer() { return reinterpret_cast<uint32_t*>(after(size))[-1]; }
    bool isFree() const { return tag == TAG_FREE; }
    bool isSentinel() const { return guard == SENTINEL_ID; }
};
static_assert(sizeof(Block) == 32);

class Zone {
public:
    explicit Zone(const char* name) : name_(name) {}

    /// False when the system refuses the memory.
    bool reset(int64_t size) {
        // Frees every old segment. The chain and the lists still point into that memory, so both
        // are rebuilt before anything is added.
        segments_.clear();
        size_ = 0;
        chain_ = {&chain_, &chain_, 0, TAG_GENERAL, SENTINEL_ID};
        for (FreeLink& list : freeLists_) list = {&list, &list};
        // The sentinel's 32 bytes come out of the given size: 524288 bytes give a first free block
        // of 524256.
        return size <= INT32_MAX && addSegment(size - int64_t{sizeof(Block)});
    }

    void* allocate(int64_t request, zoneTag_t tag) {
        if (request < 0 || request > MAX_REQUEST) failAllocation(request);
        // A request of 100 becomes 136 with header and trailer; one of 10 becomes 48 and is then
        // raised to 56. A request of 0 still gets a block of its own.
        const auto padded = static_cast<int32_t>(RoundUp<int64_t>(request + sizeof(Block) + sizeof(ZONEID), 8));
        const int32_t size = padded > MIN_BLOCK_SIZE ? padded : MIN_BLOCK_SIZE;

        Block* const block = takeFreeBlock(size);
        // For a size of 136, a free block of 200 is split into 136 and 64, while one of 192 is
        // handed out whole because only 56 would remain.
        if (block->size - size >= minfragment) split(*block, size);
        block->tag = tag;
        block->trailer() = ZONEID;
        // Padding, trailer and header stay poisoned, so the sanitizer reports a write just past
        // the requested bytes.
        Unpoison(block->data(), request);
        return block->data();
    }

    void release(Block* block) {
        const std::size_t dataSize = block->size - sizeof(Block);
        Unpoison(block->data(), dataSize);
        // The fill covers the trailer too. It must come before enlist, which keeps its links in
        // these same bytes.
        std::memset(block->data(), FREED_FILL, dataSize);
        Poison(block->data(), dataSize);
        // Set before merging, so that a header swallowed by its neighbour still reads as free and
        // a second Z_Free of it is caught while the memory is unused.
        block->tag = TAG_FREE;

        // One look each way is enough, since free blocks are never adjacent. Sentinels carry
        // TAG_GENERAL, which stops a merge at a segment's edge.
        if (block->prev->isFree()) {
            block = block->prev;
            // The neighbour leaves its list before it grows, because its size class may change: a
            // free 64 that absorbs a 56 becomes 120 and belongs in the second list.
            Unlist(*block);
            AbsorbNext(*block);
        }
        if (block->next->isFree()) {
            Unlist(*block->next);
            AbsorbNext(*block);
        }
        enlist(*block);
    }

    /// The chain, with the sentinel of every segment.
    Block* first() { return chain_.next; }
    const Block* end() const { return &chain_; }

    const char* name() const { return name_; }
    int64_t size() const { return size_; }

private:
    static std::size_t SizeClass(int32_t size) { return size <= 64 ? 0 : size <= 128 ? 1 : 2; }

    static void LinkAfter(Block& previous, Block& block) {
        block.prev = &previous;
        block.next = previous.next;
        block.next->prev = &block;
        previous.next = &block;
    }

    // The absorbed block must not be in a free list any more, or that list would lead into the
    // middle of this one.
    static void AbsorbNext(Block& block) {
        block.size += block.next->size;
        block.next = block.next->next;
        block.next->prev = &block;
    }

    static void Unlist(Block& block) {
        const auto* link = static_cast<FreeLink*>(block.data());
        link->prev->next = link->next;
        link->next->prev = link->prev;
    }

    /// The most recently freed block is tried first: it is the likeliest to be in the processor's cache.
    void enlist(Block& block) {
        FreeLink& list = freeLists_[SizeClass(block.size)];
        auto* link = static_cast<FreeLink*>(block.data());
        link->next = list.next;
        link->prev = &list;
        list.next->prev = link;
        list.next = link;
    }

    void addFreeBlock(Block& previous, Block& block, int32_t size) {
        block.size = size;
        block.tag = TAG_FREE;
        block.guard = ZONEID;
        LinkAfter(previous, block);
        enlist(block);
    }

    // Needs a block that is already off its list. Its right neighbour is in use, as it stood
    // beside a free block, so the remainder needs no merging.
    void split(Block& block, int32_t size) {
        addFreeBlock(block, *block.after(size), block.size - size);
        // Shrunk last, because the line above measures the remainder from the old size.
        block.size = size;
    }

    Block* takeFreeBlock(int32_t size) {
        // Starts at the list for this size, as the lists before it hold only smaller blocks. The
        // first block that fits is taken, not the tightest.
        for (FreeLink& list : std::span(freeLists_).subspan(SizeClass(size))) {
            for (FreeLink* link = list.next; link != &list; link = link->next) {
                Block* const block = Block::Of(link);
                if (block->size < size) continue;
                Unlist(*block);
                return block;
            }
        }
        // A block of 136 adds a segment of 2 MB, one of 3 MB adds 4 MB. The new free block is at
        // least `size`, so the call below finds it and recurses no further.
        const int64_t growth = RoundUp<int64_t>(size, SEGMENT_GRANULE);
        if (!addSegment(growth)) failAllocation(growth);
        return takeFreeBlock(size);
    }

    bool addSegment(int64_t freeSize) {
        const int64_t total = freeSize + int64_t{sizeof(Block)};
        auto* sentinel = static_cast<Block*>(std::calloc(total, 1));
        if (!sentinel) return false;
        // From here the vector owns the memory, and the next reset or the zone's destructor frees
        // it.
        segments_.emplace_back(sentinel, std::free);
        sentinel->tag = TAG_GENERAL;
        sentinel->guard = SENTINEL_ID;
        // The ring's last element is the one before chain_, so new segments go to the end of the
        // walk.
        LinkAfter(*chain_.prev, *sentinel);
        addFreeBlock(*sentinel, sentinel[1], static_cast<int32_t>(freeSize));
        Poison(sentinel, total);
        size_ += total;
        return true;
    }

    [[noreturn]] void failAllocation(int64_t size) const {
        Com_RaiseError(ERR_FATAL, "Z_Malloc: failed on allocation of %i bytes from the %s zone", size, name_);
    }

    const char* name_;
    int64_t size_ = 0;
    Block chain_{&chain_, &chain_, 0, TAG_GENERAL, SENTINEL_ID};
    // Null until reset points each list at itself, so reset must come before the first allocation.
    // The chain is a valid empty ring from the start.
    std::array<FreeLink, 3> freeLists_{};
    std::vector<std::unique_ptr<void, void (*)(void*)>> segments_;
};

Zone smallZone("small");
Zone mainZone("main");

/// The empty text and the ten digits are most variables' values, so they are shared and never freed.
struct StaticString {
    // Laid out like a zone block, so that Z_Free can read the tag in front of the text and leave
    // it alone.
    Block header{nullptr, nullptr, sizeof(Block) + 8, TAG_STATIC, ZONEID};
    std::array<char, 8> text{};
};

constexpr auto STATIC_STRINGS = [] {
    std::array<StaticString, 11> strings{};
    for (int digit = 0; digit < 10; ++digit) strings[digit].text[0] = static_cast<char>('0' + digit);
    return strings;
}();

Zone& ZoneFor(zoneTag_t tag) { return tag == TAG_SMALL ? smallZone : mainZone; }

/// What is wrong between `block` and its successor, if anything.
const char* ChainFault(Block& block) {
    // Sentinels are exempt: their size is 0, and the last block of a segment is followed by
    // another segment's sentinel or by chain_.
    if (!block.isSentinel() && !block.next->isSentinel() && block.after(block.size) != block.next) {
        return "block size does not touch the next block";
    }
    if (block.next->prev != &block) return "next block doesn't have proper back link";
    return block.isFree() && block.next->isFree() ? "two consecutive free blocks" : nullptr;
}

struct Census {
    int segments = 0;
    int usedBlocks = 0;
    int64_t usedBytes = 0;
    int freeBlocks = 0;
    int64_t freeBytes = 0;
    int32_t largestFree = 0;
    int32_t smallestFree = 0;

    void count(int32_t size, bool isFree) {
        ++(isFree ? freeBlocks : usedBlocks);
        (isFree ? freeBytes : usedBytes) += size;
        if (!isFree) return;
        largestFree = std::max(largestFree, size);
        // The first free block sets the minimum, which would otherwise stay at its initial 0.
        smallestFree = freeBlocks == 1 ? size : std::min(smallestFree, size);
    }
};

void ListBlock(const Block* address, int32_t size, zoneTag_t tag) {
    const std::string_view name = IsIndex(tag, std::ssize(TAG_NAMES)) ? TAG_NAMES[tag] : Com_FormatTemp("%i", tag);
    Com_Print("block:%p  size:%8i  tag: %s\n", address, size, name);
}

Census TakeCensus(Zone& zone, bool listBlocks) {
    Census census;
    for (Block* block = zone.first(); block != zone.end(); block = block->next) {
        // A fault is only printed here and the walk goes on; Com_TouchMemory makes the same fault
        // fatal.
        if (const char* fault = ChainFault(*block)) Com_Print("ERROR: %s\n", fault);
        if (!block->isSentinel()) {
            census.count(block->size, block->isFree());
            if (listBlocks) ListBlock(block, block->size, block->tag);
        } else if (++census.segments > 1) {
            census.usedBytes += sizeof(Block);  // The header that begins an added segment is the zone's overhead.
            if (listBlocks) Com_Print("---------- %s zone segment #%i ----------\n", zone.name(), census.segments);
        }
    }
    return census;
}

void PrintZone(Zone& zone, std::string_view listed) {
    const Census census = TakeCensus(zone, EqualsNoCase(listed, "all") || EqualsNoCase(listed, zone.name()));
    Com_Print("%8i bytes total %s zone\n\n", zone.size(), zone.name());
    Com_Print("%8i bytes in %i %s zone blocks%s\n", census.usedBytes, census.usedBlocks, zone.name(),
              census.segments > 1 ? Com_FormatTemp(" and %i segments", census.segments) : "");
    if (&zone == &mainZone) {
        const int64_t botlib = Z_BytesInUse(TAG_BOTLIB);
        const int64_t renderer = Z_BytesInUse(TAG_RENDERER);
        Com_Print("        %8i bytes in botlib\n", botlib);
        Com_Print("        %8i bytes in renderer\n", renderer);
        Com_Print("        %8i bytes in other\n", census.usedBytes - botlib - renderer);
    }
    Com_Print("        %8i bytes in %i free blocks\n", census.freeBytes, census.freeBlocks);
    Com_Print("        (largest: %i bytes, smallest: %i bytes)\n\n", census.largestFree, census.smallestFree);
}

void Z_InitZone(Zone& zone, int64_t size) {
    if (!zone.reset(size)) Com_RaiseError(ERR_FATAL, "Zone data failed to allocate %i megs", size / MEGABYTE);
}

}  // namespace

int64_t Z_BlocksHandedOut() { return blocksHandedOut; }

void Z_InitSmallZone() { Z_InitZone(smallZone, SMALL_ZONE_SIZE); }

void Z_InitMainZone(int megabytes) { Z_InitZone(mainZone, megabytes * MEGABYTE); }

void* Z_TagMalloc(int64_t size, zoneTag_t tag) {
    // A block handed out with this tag would look free, and releasing its neighbour would absorb
    // it.
    if (tag == TAG_FREE) Com_RaiseError(ERR_FATAL, "Z_TagMalloc: tried to use with TAG_FREE");
    ++blocksHandedOut;
    return ZoneFor(tag).allocate(size, tag);
}

void* Z_SmallMalloc(int64_t size) { return Z_TagMalloc(size, TAG_SMALL); }

void* Z_Malloc(int64_t size) {
    void* const block = Z_TagMalloc(size, TAG_GENERAL);
    // Reused memory still holds the freed fill, so it has to be cleared here.
    return std::memset(block, 0, size);
}

void Z_Free(const void* block) {
    if (!block) Com_RaiseError(ERR_DROP, "Z_Free: NULL pointer");
    Block* const header = Block::Of(block);
    // Checked first, since the other fields mean nothing unless this really is a block header.
    if (header->guard != ZONEID) Com_RaiseError(ERR_FATAL, "Z_Free: freed a pointer without ZONEID");
    // Comes before the trailer check: freeing overwrites the trailer, so a second free would
    // otherwise be reported as a write past the end.
    if (header->isFree()) Com_RaiseError(ERR_FATAL, "Z_Free: freed a freed pointer");
    // Static strings have no trailer guard and must return before it is checked.
    if (header->tag == TAG_STATIC) return;
    if (header->trailer() != ZONEID) Com_RaiseError(ERR_FATAL, "Z_Free: memory block wrote past end");
    ZoneFor(header->tag).release(header);
}

int Z_FreeTags(zoneTag_t tag) {
    if (tag == TAG_STATIC) Com_RaiseError(ERR_FATAL, "Z_FreeTags( TAG_STATIC )");
    Zone& zone = ZoneFor(tag);
    int count = 0;
    for (Block* block = zone.first(); block != zone.end(); block = block->next) {
        // Sentinels share TAG_GENERAL but have another guard, which Z_Free would treat as fatal.
        if (block->tag != tag || block->isSentinel()) continue;
        // When the block before is free, Z_Free merges this one into it and this header drops out
        // of the chain. The walk must go on from the header that remains.
        Block* const survivor = block->prev->isFree() ? block->prev : block;
        Z_Free(block->data());
        block = survivor;
        ++count;
    }
    return count;
}

const char* Z_CopyString(std::string_view text) {
    if (text.empty()) return STATIC_STRINGS.back().text.data();
    // Callers share this storage, so the result must not be written to.
    if (text.size() == 1 && IsDigit(text[0])) return STATIC_STRINGS[text[0] - '0'].text.data();
    auto* copy = static_cast<char*>(Z_SmallMalloc(std::ssize(text) + 1));
    Zx_strncpyz({copy, text.size() + 1}, text);
    return copy;
}

int64_t Z_BytesInUse(zoneTag_t tag) {
    Zone& zone = ZoneFor(tag);
    int64_t bytes = 0;
    for (Block* block = zone.first(); block != zone.end(); block = block->next) {
        // Sentinels tagged TAG_GENERAL add nothing, as their size is 0.
        if (block->tag == tag) bytes += block->size;
    }
    return bytes;
}

void Com_TouchMemory() {
    const int32_t start = Sys_ElapsedMsec();
    for (Block* block = mainZone.first(); block != mainZone.end(); block = block->next) {
        if (const char* fault = ChainFault(*block)) Com_RaiseError(ERR_FATAL, "Z_CheckHeap: %s", fault);
    }
    Com_Print("Com_TouchMemory: %i msec\n", WrappingSub(Sys_ElapsedMsec(), start));
}

void Z_PrintReport(std::string_view listed) {
    PrintZone(mainZone, listed);
    PrintZone(smallZone, listed);
}

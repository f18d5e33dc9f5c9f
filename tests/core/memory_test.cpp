#include <map>
#include <random>

#include "core/hunk.h"
#include "core/poison.h"
#include "core/zone.h"
#include "support/core_test.h"

namespace {

using testing::HasSubstr;
using MemoryTest = CoreTest;

/// Remembers the blocks that should be live, and fails when one overlaps another or loses its contents.
class ShadowMap {
public:
    void add(void* block, int size) {
        auto* start = static_cast<uint8_t*>(block);
        const auto next = blocks_.lower_bound(start);
        ASSERT_TRUE(next == blocks_.end() || start + size <= next->first);
        ASSERT_TRUE(next == blocks_.begin() || std::prev(next)->first + std::prev(next)->second <= start);
        std::fill_n(start, blocks_[start] = size, static_cast<uint8_t>(size));
    }

    void remove(void* block) {
        const auto entry = blocks_.extract(static_cast<uint8_t*>(block));
        const int size = entry.mapped();
        ASSERT_EQ(std::count(entry.key(), entry.key() + size, static_cast<uint8_t>(size)), size);
    }

private:
    std::map<uint8_t*, int> blocks_;
};

TEST_F(MemoryTest, ZoneAgreesWithAShadowMapAndMergesBackToWholeSegments) {
    std::mt19937 random(4);
    ShadowMap shadow;
    std::vector<void*> live;
    for (int i = 0; i < 20000; ++i) {
        if (live.empty() || random() % 5 < 3) {
            const int size = 1 + static_cast<int>(random() % (i % 50 == 0 ? 100000 : 200));
            live.push_back(Z_TagMalloc(size, i % 2 ? TAG_BOTLIB : TAG_RENDERER));
            shadow.add(live.back(), size);
        } else {
            std::swap(live[random() % live.size()], live.back());
            shadow.remove(live.back());
            Z_Free(live.back());
            live.pop_back();
        }
    }
    Com_TouchMemory();
    for (void* block : live) shadow.remove(block);
    EXPECT_EQ(Z_FreeTags(TAG_BOTLIB) + Z_FreeTags(TAG_RENDERER), std::ssize(live));

    Z_PrintReport("");
    EXPECT_THAT(TakeOutput(), AllOf(HasSubstr("      96 bytes in 0 main zone blocks and 4 segments"),
                                    HasSubstr("bytes in 4 free blocks"), Not(HasSubstr("ERROR"))));
}

TEST_F(MemoryTest, ZoneBlockSizesAndGrowth) {
    Z_TagMalloc(1, TAG_BOTLIB);
    Z_TagMalloc(100, TAG_CLIENTS);
    EXPECT_EQ(Z_BytesInUse(TAG_BOTLIB), 56);
    EXPECT_EQ(Z_BytesInUse(TAG_CLIENTS), 136);
    for (int i = 0; i < 20479; ++i) Z_CopyString("the name of a listed file");
    EXPECT_GT(Z_BytesInUse(TAG_SMALL), 1 << 20);

    Z_Malloc(2 << 20);
    Z_Malloc(3 << 20);  // The main zone of 4 MB is full, and grows by the request rounded up to 2 MB.
    Z_PrintReport("");
    EXPECT_THAT(TakeOutput(), AllOf(HasSubstr(std::to_string((8 << 20) + 32) + " bytes total main zone"),
                                    HasSubstr(" main zone blocks and 2 segments\n")));
}

TEST_F(MemoryTest, ZoneMisuseIsCaught) {
    Z_Free(Z_CopyString("7"));
    Z_Free(Z_CopyString(""));
    auto* block = static_cast<char*>(Z_Malloc(100));
    Unpoison(block, 101);
    const char guard = std::exchange(block[100], 0);
    EXPECT_EQ(ErrorFrom([&] { Z_Free(block); }), FatalError("Z_Free: memory block wrote past end"));
    EXPECT_EQ(ErrorFrom([&] { Z_Free(block + 64); }), FatalError("Z_Free: freed a pointer without ZONEID"));
    block[100] = guard;
    Z_Free(block);
    EXPECT_EQ(ErrorFrom([&] { Z_Free(block); }), FatalError("Z_Free: freed a freed pointer"));
    EXPECT_EQ(ErrorFrom([] { Z_Free(nullptr); }), DropError("Z_Free: NULL pointer"));
    for (const int64_t size : {int64_t{-1}, int64_t{INT32_MAX}, int64_t{1} << 32}) {
        EXPECT_EQ(ErrorFrom([&] { Z_Malloc(size); }), FatalError("Z_Malloc: failed on allocation of " +
                                                                 std::to_string(size) + " bytes from the main zone"));
    }
}

TEST_F(MemoryTest, HunkAgreesWithAShadowMap) {
    std::mt19937 random(5);
    ShadowMap shadow;
    std::vector<void*> permanent;
    std::vector<void*> temporary;
    const int room = Hunk_FreeSpace();
    int used = 0;
    for (int i = 0; i < 3000; ++i) {
        const int size = 1 + static_cast<int>(random() % 9000);
        if (random() % 4 == 0) {
            auto* block = static_cast<uint8_t*>(Hunk_Alloc(size, static_cast<hunkPref_t>(random() % 3)));
            ASSERT_EQ(reinterpret_cast<uintptr_t>(block) % 64, 0u);
            ASSERT_EQ(std::count(block, block + size, 0), size);
            shadow.add(permanent.emplace_back(block), size);
            used += (size + 63) / 64 * 64;
        } else if (temporary.empty() || random() % 5 < 2) {
            shadow.add(temporary.emplace_back(Hunk_AllocateTempMemory(size)), size);
        } else {
            shadow.remove(temporary.back());
            Hunk_FreeTempMemory(temporary.back());
            temporary.pop_back();
        }
    }
    Hunk_ResetTemp();
    for (void* block : permanent) shadow.remove(block);
    EXPECT_EQ(Hunk_FreeSpace(), room - used);
    EXPECT_EQ(TakeOutput(), "");
}

TEST_F(MemoryTest, HunkMarksOrderAndLimits) {
    auto* kept = static_cast<char*>(Hunk_Alloc(10, HUNK_LOW));
    EXPECT_EQ(Hunk_Alloc(0, HUNK_LOW), kept + 64);
    Hunk_PlaceMark();
    void* const dropped = Hunk_Alloc(1000, HUNK_LOW);
    Hunk_ResetToMark();
    EXPECT_EQ(Hunk_Alloc(1, HUNK_LOW), dropped);

    void* const first = Hunk_AllocateTempMemory(8);
    Hunk_AllocateTempMemory(8);
    Hunk_FreeTempMemory(first);
    EXPECT_EQ(TakeOutput(), "Hunk_FreeTempMemory: not the final block\n");
    EXPECT_EQ(ErrorFrom([&] { Hunk_FreeTempMemory(first); }), FatalError("Hunk_FreeTempMemory: bad magic"));

    EXPECT_EQ(ErrorFrom([] { Hunk_Alloc(-64, HUNK_LOW); }), DropError("Hunk_Alloc failed on -64"));
    EXPECT_EQ(ErrorFrom([] { Hunk_Alloc(INT32_MAX, HUNK_LOW); }), DropError("Hunk_Alloc failed on 2147483648"));
    EXPECT_EQ(ErrorFrom([] { Hunk_AllocateTempMemory(64 << 20); }),
              DropError("Hunk_AllocateTempMemory: failed on 67108872"));
}

#ifdef VEXOR_POISON_MEMORY
TEST_F(MemoryTest, TheSanitizerSeesOverrunsAndStaleBlocks) {
    for (void* block : {Z_Malloc(21), Hunk_Alloc(21, HUNK_LOW), Hunk_AllocateTempMemory(21)}) {
        EXPECT_EQ(__asan_region_is_poisoned(block, 22), static_cast<char*>(block) + 21);
    }
    void* const zoneBlock = Z_Malloc(8);
    void* const hunkBlock = Hunk_Alloc(8, HUNK_LOW);
    Z_Free(zoneBlock);
    Hunk_Clear();
    EXPECT_TRUE(__asan_address_is_poisoned(zoneBlock) && __asan_address_is_poisoned(hunkBlock));
}
#endif

}  // namespace

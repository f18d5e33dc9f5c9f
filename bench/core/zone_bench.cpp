// Small zone blocks against the C library's allocator, on the same pattern of requests.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>

#include "core/zone.h"
#include "support/core_fixture.h"

namespace {

template <typename Allocate, typename Free>
void Churn(benchmark::State& state, Allocate allocate, Free release) {
    std::array<void*, 256> live;
    for (void*& block : live) block = allocate(64);
    uint32_t random = 1;
    for ([[maybe_unused]] auto iteration : state) {
        random = random * 1664525 + 1013904223;
        // The top eight bits give a slot from 0 to 255, so the index always fits the 256 live
        // blocks.
        void*& block = live[random >> 24];
        release(block);
        // Sizes run from 8 to 127 bytes, as the remainder is 0 to 119. The new block fills the
        // slot just emptied, so 256 blocks are live after every round.
        block = allocate(8 + (random >> 16) % 120);
        benchmark::DoNotOptimize(block);
    }
    for (void* block : live) release(block);
}

void SmallBlocks_Zone(benchmark::State& state) {
    StartCore();
    Churn(state, Z_SmallMalloc, Z_Free);
}
BENCHMARK(SmallBlocks_Zone);

void SmallBlocks_Malloc(benchmark::State& state) { Churn(state, std::malloc, std::free); }
BENCHMARK(SmallBlocks_Malloc);

}  // namespace

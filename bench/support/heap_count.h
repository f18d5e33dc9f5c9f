// Counts what a benchmark program takes from the general heap and from the zone, so that a benchmark can show that its
// loop takes nothing. Only a program that links `heap_count` has the heap's counter.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/zone.h"

/// Calls of `operator new` so far.
extern int64_t heapAllocations;

/// What the program has taken so far.
struct Allocations {
    int64_t heap = heapAllocations;
    int64_t zone = Z_BlocksHandedOut();
};

/// Reports the allocations made since `before`, per iteration, and fails the benchmark when there were any.
inline void ReportAllocations(benchmark::State& state, const Allocations& before) {
    const Allocations now;
    const auto made = static_cast<double>(now.heap - before.heap + now.zone - before.zone);
    state.counters["allocations"] = benchmark::Counter(made, benchmark::Counter::kAvgIterations);
    if (made > 0) state.SkipWithError("the loop allocated");
}

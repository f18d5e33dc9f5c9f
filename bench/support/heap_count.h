// Counts what a benchmark program takes from the general heap, so that a benchmark can show that its loop takes
// nothing. Only a program that links `heap_count` has the counter.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

/// Calls of `operator new` so far.
extern int64_t heapAllocations;

/// Reports the allocations made since `before`, per iteration, and fails the benchmark when there were any.
inline void ReportAllocations(benchmark::State& state, int64_t before) {
    const auto made = static_cast<double>(heapAllocations - before);
    state.counters["allocations"] = benchmark::Counter(made, benchmark::Counter::kAvgIterations);
    if (made > 0) state.SkipWithError("the loop allocated");
}

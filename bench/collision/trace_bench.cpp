// Traces through maps of several sizes. None of them may take memory from the heap.
#include <benchmark/benchmark.h>

#include "collision/fixtures/test_maps.h"
#include "collision/trace.h"
#include "core/hunk.h"
#include "heap_count.h"
#include "support/core_fixture.h"

namespace {

/// Sweeps from random places near the ground in random directions.
void Sweep(benchmark::State& state, const char* map, const Bounds& box, float length, bool capsule = false) {
    StartCore();
    LoadTestMap(map);
    Bounds region = CM_GetModelBounds(CMH_WORLD);
    region.mins.z = 25;
    region.maxs.z = 128;

    Dice dice;
    std::vector<std::pair<Vec3, Vec3>> moves;
    while (moves.size() < 1 << 14) {
        const Vec3 start = dice.pointIn(region);
        if (CM_SweepBox(start, start, box, CMH_WORLD, CFLAG_SOLID, false).startSolid) continue;
        moves.emplace_back(start, start + length * Normalized(dice.pointWithin(1)));
    }
    // The first trace that meets a curve registers a debugging variable.
    for (const auto& [start, end] : moves) CM_SweepBox(start, end, box, CMH_WORLD, CFLAG_SOLID, capsule);

    std::size_t next = 0;
    const Allocations allocationsBefore;
    for (auto _ : state) {
        const auto& [start, end] = moves[next++ % moves.size()];
        benchmark::DoNotOptimize(CM_SweepBox(start, end, box, CMH_WORLD, CFLAG_SOLID, capsule));
    }
    ReportAllocations(state, allocationsBefore);
    CM_ResetMap();
}

// A step among a hundred times the brushes, as densely placed, should cost at most three times as much.
BENCHMARK_CAPTURE(Sweep, StepAmong100Brushes, "field10", PLAYER_BOX, 32);
BENCHMARK_CAPTURE(Sweep, StepAmong10000Brushes, "field100", PLAYER_BOX, 32);
BENCHMARK_CAPTURE(Sweep, StepInTheYard, "yard", PLAYER_BOX, 32);
BENCHMARK_CAPTURE(Sweep, CapsuleStepInTheYard, "yard", PLAYER_BOX, 32, true);
BENCHMARK_CAPTURE(Sweep, ShotAcrossTheYard, "yard", RAY, 8192);
BENCHMARK_CAPTURE(Sweep, StandingStill, "yard", PLAYER_BOX, 0);

void Load(benchmark::State& state, const char* map) {
    const std::vector<uint8_t> file = ReadTestMap(map);
    StartCore();
    for (auto _ : state) {
        CM_LoadMapFromBytes(map, file);
        CM_ResetMap();
        Hunk_Clear();
    }
}
BENCHMARK_CAPTURE(Load, Yard, "yard")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Load, 10000Brushes, "field100")->Unit(benchmark::kMillisecond);

}  // namespace

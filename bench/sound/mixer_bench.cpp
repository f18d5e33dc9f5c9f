// One update that mixes 96 channels at 48 kHz through its whole mix-ahead of 0.2 s, taking nothing from the heap.

#include <benchmark/benchmark.h>

#include "heap_count.h"
#include "sound/fixtures/sound_rig.h"
#include "support/core_fixture.h"

namespace {

void Update_96Channels(benchmark::State& state) {
    StartCore();
    SoundRig rig;
    rig.start({48000, 2, 2}, 16384);
    for (int entity = 0; entity < 96; ++entity) {
        const std::vector<int16_t> samples(48000 + entity, 100);
        SND_AddRealLoopingSound(entity, {}, {}, rig.add(std::to_string(entity) + ".wav", samples));
    }
    SND_SetListener(0, {}, Mat3_Identity());

    const Allocations before;
    for ([[maybe_unused]] auto iteration : state) {
        SoundRig::played += 384;
        SND_Update(8);
    }
    ReportAllocations(state, before);
    state.counters["times_real_time"] = benchmark::Counter(0.2, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(Update_96Channels)->Unit(benchmark::kMicrosecond);

}  // namespace

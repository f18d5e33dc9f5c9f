// Predicting a player's movement on the test course, as the movement code does every frame: a running jump that
// lands, and a run that watches the areas that it crosses. Neither may take anything from the heap or the zone.

#include <benchmark/benchmark.h>

#include <optional>
#include <stdexcept>

#include "botlib/aas/physics/prediction.h"
#include "botlib/fixtures/bot_map.h"
#include "heap_count.h"
#include "support/core_fixture.h"

namespace {

/// In the hall, which is level for thousands of units along +y.
constexpr Vec3 HALL{-192, 0, 24};

class Course {
public:
    Course() {
        StartCore();
        host_.api().BotLibInitialize();
        map_.emplace(host_, "course");
        if (!map_->load()) throw std::runtime_error("the course did not load");
    }
    ~Course() {
        map_.reset();
        host_.api().BotLibTeardown();
    }

private:
    FakeBotHost host_;
    std::optional<BotMap> map_;
};

MovementQuery Run(Vec3 command, int32_t stopEvents) {
    return {.entity = -1,
            .origin = HALL,
            .presenceType = PRESENCETYPE_NORMAL,
            .onGround = true,
            .commandMove = command,
            .commandFrames = 13,
            .maxFrames = 13,
            .frameTime = PREDICTION_FRAME_TIME,
            .stopEvents = stopEvents};
}

void Predict(benchmark::State& state, const MovementQuery& query) {
    Course course;
    aas_move_prediction_t prediction{};
    if (!AAS_ForecastMovement(prediction, query) || prediction.frames == 0) state.SkipWithError("no prediction");
    const Allocations before;
    for ([[maybe_unused]] auto iteration : state) {
        benchmark::DoNotOptimize(AAS_ForecastMovement(prediction, query));
        benchmark::DoNotOptimize(prediction);
    }
    ReportAllocations(state, before);
    state.counters["frames"] = prediction.frames;
}

void Prediction_RunningJump(benchmark::State& state) {
    MovementQuery jump = Run({0, 400, 270}, MOVESTOP_HIT_GROUND | MOVESTOP_ENTER_WATER | MOVESTOPS_HARMFUL);
    jump.commandFrames = 1;
    jump.velocity = {0, 300, 0};
    Predict(state, jump);
}
BENCHMARK(Prediction_RunningJump);

void Prediction_RunWatchingAreas(benchmark::State& state) {
    Predict(state,
            Run({0, 400, 0}, MOVESTOP_ENTER_AREA | MOVESTOP_TOUCH_JUMPPAD | MOVESTOP_TOUCH_TELEPORTER | MOVESTOP_GAP));
}
BENCHMARK(Prediction_RunWatchingAreas);

}  // namespace

// Travel times between random areas of a map of 5,296 areas in 64 clusters, and a plain search for the same. A warm
// query, a forecast and a trace must take nothing from the heap, which the host's zone comes from too.

#include <benchmark/benchmark.h>

#include <queue>
#include <random>

#include "botlib/aas/route/cache.h"
#include "botlib/aas/route/forecast.h"
#include "botlib/aas/route/routing.h"
#include "botlib/aas/trace.h"
#include "botlib/aas/world.h"
#include "botlib/fixtures/fake_host.h"
#include "botlib/fixtures/floor_plan.h"
#include "heap_count.h"

namespace {

struct Trip {
    int area;
    int goal;
};

/// The loaded map, and a thousand trips through it that repeat.
class Maze {
public:
    Maze() {
        static const std::string file = FloorPlan::Rooms(8, 9).file();
        host_.files["maps/maze.aas"] = file;
        host_.api().BotLibInitialize();
        host_.api().BotLoadMap("maze");
        host_.api().BotStartFrame(0);
        std::minstd_rand random(1);
        std::uniform_int_distribution<int> anyArea(1, aasworld.areas.size() - 1);
        for (Trip& trip : trips_) trip = {anyArea(random), anyArea(random)};
    }

    Trip nextTrip() { return trips_[next_++ % trips_.size()]; }

    void warmUp() const {
        for (const Trip trip : trips_) RoutedTime(trip);
    }

    static int RoutedTime(Trip trip, int travelFlags = TRAVELFLAGS_DEFAULT) {
        return AAS_AreaTravelTime(trip.area, aasworld.areas[trip.area].center, trip.goal, travelFlags);
    }

private:
    FakeBotHost host_;
    std::array<Trip, 1000> trips_{};
    std::size_t next_ = 0;
};

/// Dijkstra's search, which stops at the goal and does not even price the way across an area.
int SearchedTime(Trip trip) {
    using Arrival = std::pair<int, int>;
    std::vector<int> times(aasworld.areas.size(), INT32_MAX);
    std::priority_queue<Arrival, std::vector<Arrival>, std::greater<>> waiting;
    for (waiting.emplace(times[trip.area] = 0, trip.area); !waiting.empty();) {
        const auto [time, area] = waiting.top();
        waiting.pop();
        if (area == trip.goal) return time;
        for (const aas_reachability_t& reach : AAS_AreaReachabilities(area)) {
            const int arrival = time + reach.travelTime;
            if (arrival < times[reach.area]) waiting.emplace(times[reach.area] = arrival, reach.area);
        }
    }
    return 0;
}

void TravelTime_PlainSearch(benchmark::State& state) {
    Maze maze;
    for ([[maybe_unused]] auto iteration : state) benchmark::DoNotOptimize(SearchedTime(maze.nextTrip()));
}
BENCHMARK(TravelTime_PlainSearch);

void TravelTime_Warm(benchmark::State& state) {
    Maze maze;
    maze.warmUp();
    const Allocations before;
    for ([[maybe_unused]] auto iteration : state) benchmark::DoNotOptimize(Maze::RoutedTime(maze.nextTrip()));
    ReportAllocations(state, before);
}
BENCHMARK(TravelTime_Warm);

/// The whole way to the goal, area by area, once the caches that it needs are there.
void RouteForecast_Warm(benchmark::State& state) {
    Maze maze;
    const auto forecast = [](Trip trip) {
        aas_route_forecast_t result{};
        AAS_ForecastRoute(result, trip.area, aasworld.areas[trip.area].center, trip.goal, TRAVELFLAGS_DEFAULT, {});
        return result.time;
    };
    for (int i = 0; i < 1000; ++i) forecast(maze.nextTrip());
    const Allocations before;
    for ([[maybe_unused]] auto iteration : state) benchmark::DoNotOptimize(forecast(maze.nextTrip()));
    ReportAllocations(state, before);
}
BENCHMARK(RouteForecast_Warm);

/// Every goal in turn, with ever new sets of flags, so that nearly each query fills caches and releases others.
void TravelTime_CachesOverflowing(benchmark::State& state) {
    Maze maze;
    const int goals = aasworld.areas.size() - 1;
    int64_t mostBytes = 0;
    int query = 0;
    for ([[maybe_unused]] auto iteration : state) {
        const int travelFlags = TRAVELFLAGS_DEFAULT | (query / goals % 8) * TRAVELFLAG_ROCKETJUMP;
        benchmark::DoNotOptimize(Maze::RoutedTime({maze.nextTrip().area, 1 + query++ % goals}, travelFlags));
        mostBytes = std::max(mostBytes, AAS_CacheStats().bytes);
    }
    state.counters["share_of_bound"] = static_cast<double>(mostBytes) / MAX_ROUTING_CACHE_BYTES;
}
BENCHMARK(TravelTime_CachesOverflowing)->Iterations(40000);

void BoxTrace_TowardsAnotherArea(benchmark::State& state) {
    Maze maze;
    const Allocations before;
    for ([[maybe_unused]] auto iteration : state) {
        const Trip trip = maze.nextTrip();
        benchmark::DoNotOptimize(AAS_TraceBoundingBox(aasworld.areas[trip.area].center,
                                                      aasworld.areas[trip.goal].center, PRESENCETYPE_NORMAL, -1));
    }
    ReportAllocations(state, before);
}
BENCHMARK(BoxTrace_TowardsAnotherArea);

}  // namespace

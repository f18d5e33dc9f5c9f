// Any bytes as the route cache file of a small map. Whatever it holds, a route must begin in the area asked about.
#include <cstdlib>

#include "botlib/aas/route/cache.h"
#include "botlib/aas/route/cache_file.h"
#include "botlib/aas/route/routing.h"
#include "botlib/aas/world.h"
#include "botlib/fixtures/fake_host.h"
#include "botlib/fixtures/floor_plan.h"

namespace {

constexpr const char* CACHE_FILE = "maps/fuzz.rcd";

/// Where the header keeps the map's CRCs, which a fuzzer would seldom guess.
constexpr std::size_t CRC_OFFSET = 16;
constexpr std::size_t CRC_BYTES = 8;

// A result of 0 means no route. Otherwise it must index one of the area's own reachabilities: with
// firstReach 5 and reachCount 3, the values 5, 6 and 7 pass and 8 aborts.
void CheckRoute(const botlib_api_t& api, int area, int goal) {
    const aas_area_settings_t& settings = aasworld.settings[area];
    const int first = AAS_FirstReachToGoal(area, Vec3{}, goal, TRAVELFLAGS_DEFAULT);
    if (first != 0 && !IsIndex(first - settings.firstReach, settings.reachCount)) std::abort();
    aas_route_forecast_t forecast{};
    api.AAS_ForecastRoute(forecast, area, {}, goal, TRAVELFLAGS_DEFAULT, {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // Built once and kept, so every input meets the same map.
    static const std::string navFile = FloorPlan({"..D.D..#."}).file();
    FakeBotHost host;
    const botlib_api_t& api = host.api();
    host.files["maps/fuzz.aas"] = navFile;
    api.BotLibSetVar("maxentities", "1");
    api.BotLibSetVar("max_aaslinks", "2");
    api.BotLibInitialize();
    api.BotLoadMap("fuzz");
    api.BotStartFrame(0);

    // Writes a proper cache file first, only to borrow the CRCs of this map from it.
    AAS_WriteRouteCacheFile();
    std::string input(AsText({data, size}));
    // Bytes 16 to 23 are overwritten. An input under 24 bytes has no complete CRC field and is
    // used as it is.
    if (size >= CRC_OFFSET + CRC_BYTES)
        input.replace(CRC_OFFSET, CRC_BYTES, host.files[CACHE_FILE], CRC_OFFSET, CRC_BYTES);
    host.files[CACHE_FILE] = input;
    // A file that is refused must leave nothing in the cache, not even the entries read before the
    // error.
    if (!AAS_ReadRouteCacheFile() && AAS_CacheStats().bytes != 0) std::abort();

    // Starts at 1, leaving out area 0. These queries run on whatever the file has put into the
    // cache.
    for (int area = 1; area < aasworld.areas.size(); ++area) {
        for (int goal = 1; goal < aasworld.areas.size(); ++goal) CheckRoute(api, area, goal);
    }
    while (AAS_ReleaseOldestCache()) continue;
    api.BotLibTeardown();
    if (host.openFileCount() != 0 || host.zoneBlockCount() != 0) std::abort();
    return 0;
}

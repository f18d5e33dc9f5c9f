// Any bytes as a navigation file. One that loads is completed as far as need be, queried, and saved again.
#include <cstdlib>

#include "botlib/aas/debug/shapes.h"
#include "botlib/aas/file/nav_file.h"
#include "botlib/aas/route/destinations.h"
#include "botlib/aas/trace.h"
#include "botlib/aas/world.h"
#include "botlib/fixtures/fake_host.h"

namespace {

/// The work grows with the square of the number of areas.
constexpr int MAX_FRAMES = 40;
// Trips are tried between all pairs, so 10 areas already make 100 of them.
constexpr int MAX_QUERIED_AREAS = 10;

void QueryPlace(const botlib_api_t& api, int area) {
    const aas_area_t& record = aasworld.areas[area];
    // A solid box that fills the area. The area's number doubles as the entity's, which fits
    // because fewer than 10 areas are queried and maxentities is 16.
    const bot_entity_update_t entity = {.box = record.bounds, .traits = {.solidKind = BOT_SOLID_BOX}};
    api.BotUpdateEntity(area, &entity);
    // Four entries are few, so a box that touches more areas tests the limit on the result.
    std::array<int32_t, 4> areas{};
    api.AAS_AreasInBox(record.bounds, areas);
    api.AAS_ReachAreaOrdinal(record.center);
    AAS_DrawAreaEdges(area, false);
    AAS_DebugFloodFromPoint(record.center);
    AAS_PickRandomGoalArea(area, ~0);
    // Passes 0 for areas 0 and 5, and 1 to 4 for the others. This can change routing for the areas
    // that follow.
    api.AAS_EnableRoutingArea(area, area % 5);
}

// Area and goal may be the same, or be area 0; both must be tolerated.
void QueryTrip(const botlib_api_t& api, int area, int goal) {
    const Vec3 from = aasworld.areas[area].center;
    const Vec3 to = aasworld.areas[goal].center;
    std::array<int32_t, 4> areas{};
    api.AAS_TraceAreas(from, to, areas, {});
    AAS_TraceBoundingBox(from, to, PRESENCETYPE_NORMAL, 0);
    aas_route_forecast_t forecast{};
    api.AAS_ForecastRoute(forecast, area, from, goal, ~0, {.stopEvents = ~0, .stopContents = AREACONT_LAVA});
    std::array<aas_altroute_goal_t, 2> goals{};
    api.AAS_AltRouteGoals(from, area, to, goal, ~0, goals, ALTROUTE_ANY_AREA);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    FakeBotHost host;
    const botlib_api_t& api = host.api();
    host.files["maps/fuzz.aas"] = AsText({data, size});
    api.BotLibSetVar("maxentities", "16");
    api.BotLibSetVar("max_aaslinks", "32");
    api.BotLibInitialize();
    // Refusing the file is an ordinary outcome and ends the run.
    if (api.BotLoadMap("fuzz") != BOTERR_NONE) return 0;
    // Initialization is spread over frames. After 40 the queries run anyway, perhaps on a map that
    // is not complete, but only a completed one is saved below.
    for (int frame = 0; frame < MAX_FRAMES && !api.AAS_IsInitialized(); ++frame) api.BotStartFrame(0);

    const int areas = std::min(aasworld.areas.size(), MAX_QUERIED_AREAS);
    for (int area = 0; area < areas; ++area) {
        for (int goal = 0; goal < areas; ++goal) QueryTrip(api, area, goal);
        QueryPlace(api, area);
    }

    // The library must accept whatever it writes itself.
    if (api.AAS_IsInitialized() && (!AAS_WriteNavFile("maps/fuzz.aas") || api.BotLoadMap("fuzz"))) std::abort();
    // Has to precede the count of zone blocks, since the loaded map is held until the library
    // shuts down.
    api.BotLibTeardown();
    if (host.openFileCount() != 0 || host.zoneBlockCount() != 0) std::abort();
    return 0;
}
